#!/usr/bin/env bash
# Makes sure a CUPS scheduler runs with a PDF queue (cups-pdf backend) as the system's default
# destination, for the printing tests. Safe to run again: what is already there is kept.
# Jobs printed as root land as PDF files in /root/PDF/ (Out ${HOME}/PDF in /etc/cups/cups-pdf.conf).
set -euo pipefail

# A scheduler of this machine's own, reached through its local socket: a root that shares the network of
# another machine's scheduler would otherwise talk to that one over localhost, as no administrator.
running() { [ -S /run/cups/cups.sock ] && lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

if ! running; then
  mkdir -p /run/cups
  cupsd
  for _ in $(seq 1 100); do
    running && break
    sleep 0.1
  done
  if ! running; then
    echo "start-cups.sh: the CUPS scheduler did not start" >&2
    exit 1
  fi
fi

if ! lpstat -p PDF >/dev/null 2>&1; then
  lpadmin -p PDF -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E
fi
if ! lpstat -d 2>/dev/null | grep -q "system default destination: PDF$"; then
  lpadmin -d PDF
fi
lpstat -d
