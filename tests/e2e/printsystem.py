"""A print system of the test's own: an IPP server over HTTP on the loopback interface that names one
queue as CUPS does (CUPS-Get-Printers, CUPS-Get-Default, Get-Printer-Attributes and the queue's PPD) and
takes or fails the jobs sent to it as it is told. CUPS_SERVER=<address> in a program's environment makes
libcups, and the print support over it, talk to it.

What it does with a job (its `failure`, which may change between jobs):
    none        takes the job and its document
    close       closes the connection when the document comes
    garbage     answers the document with bytes that are no HTTP
    http500     answers the document with HTTP 500
    ipp-error   answers the document with an IPP error status
    refuse      refuses the job (Create-Job answered with an IPP error)
    headers-close  answers the document with HTTP headers only and closes the connection
    broken-length  answers the document with an attribute whose length runs past the answer's end
    empty       answers the document with HTTP 200 and an empty body
    version-9.9 answers the document with success, in IPP version 9.9
    other-id    answers the document with success, for another request id
    endless     answers the document with valid attributes that never end
    hang        takes the job and never answers its document, until release()

silence() makes it stop answering altogether, as a print system that hangs part-way: every request that
comes afterwards waits, like a held document, until release(). stop() ends every connection, which ends
a wait for an answer it never gave.

SilentServer is the other kind: it never answers at all, or answers through a real print system until
it goes silent.
"""
import socket
import struct
import threading

CREATE_JOB, SEND_DOCUMENT, CANCEL_JOB = 0x0005, 0x0006, 0x0008
GET_PRINTER_ATTRIBUTES, CUPS_GET_DEFAULT, CUPS_GET_PRINTERS = 0x000B, 0x4001, 0x4002

PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"

FAILURES = ("none", "close", "garbage", "http500", "ipp-error", "refuse", "headers-close", "broken-length",
            "empty", "version-9.9", "other-id", "endless", "hang")


def _attribute(tag, name, value):
    if isinstance(value, str):
        value = value.encode()
    name = name.encode()
    return bytes([tag]) + struct.pack(">H", len(name)) + name + struct.pack(">H", len(value)) + value


def _status(code, request_id):
    return struct.pack(">BBHI", 2, 0, code, request_id)


def _operation_group(message=""):
    group = b"\x01" + _attribute(0x47, "attributes-charset", "utf-8") + \
        _attribute(0x48, "attributes-natural-language", "en")
    if message:
        group += _attribute(0x41, "status-message", message)
    return group


def _http(status, content_type, body):
    return ("HTTP/1.1 %s\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n" %
            (status, content_type, len(body))).encode() + body


class _Connection:
    """The bytes of one connection as they come; None once it has ended."""

    def __init__(self, sock):
        self.sock = sock
        self.buffer = b""

    def _more(self):
        try:
            block = self.sock.recv(16384)
        except OSError:
            return False
        if not block:
            return False
        self.buffer += block
        return True

    def line(self):
        while b"\r\n" not in self.buffer:
            if not self._more():
                return None
        text, self.buffer = self.buffer.split(b"\r\n", 1)
        return text

    def bytes(self, n):
        while len(self.buffer) < n:
            if not self._more():
                return None
        text, self.buffer = self.buffer[:n], self.buffer[n:]
        return text

    def send(self, data):
        """False once the other end is gone."""
        try:
            self.sock.sendall(data)
            return True
        except OSError:
            return False


class StandInPrintSystem:
    def __init__(self, queue="STANDIN", failure="none"):
        assert failure in FAILURES, failure
        self.queue = queue
        self.failure = failure
        try:
            with open(PPD, "rb") as f:
                self.ppd = f.read()
        except OSError:
            self.ppd = None
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(64)
        self.port = self.listener.getsockname()[1]
        self.address = "127.0.0.1:%d" % self.port
        self.lock = threading.Lock()
        self.operations = {}
        self.waiting = 0          # requests held unanswered now
        self.open = []
        self.silent = False
        self.released = threading.Event()
        self.stopped = False
        threading.Thread(target=self._take, daemon=True).start()

    # --- what the test asks of it ---

    def has_ppd(self):
        return self.ppd is not None

    def requests(self, operation):
        """How many IPP requests of that operation it has had."""
        with self.lock:
            return self.operations.get(operation, 0)

    def held(self):
        """How many requests wait for their answer now."""
        with self.lock:
            return self.waiting

    def silence(self):
        """From now on no request is answered until release()."""
        with self.lock:
            self.silent = True

    def release(self):
        """Answers the requests held so far, and those that come, as if nothing had been wrong."""
        with self.lock:
            self.silent = False
            self.failure = "none"
        self.released.set()

    def stop(self):
        with self.lock:
            self.stopped = True
            connections, self.open = self.open, []
        self.released.set()
        # Shut down first: that wakes the thread waiting in accept(), which closing alone does not.
        for end in (lambda: self.listener.shutdown(socket.SHUT_RDWR), self.listener.close):
            try:
                end()
            except OSError:
                pass
        for sock in connections:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    # --- serving ---

    def _take(self):
        while True:
            try:
                sock, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                if self.stopped:
                    sock.close()
                    return
                self.open.append(sock)
            threading.Thread(target=self._serve, args=(sock,), daemon=True).start()

    def _read_request(self, connection):
        first = connection.line()
        if first is None:
            return None
        words = first.decode(errors="replace").split()
        method, path = (words + ["", ""])[:2]
        headers = {}
        while True:
            header = connection.line()
            if header is None:
                return None
            if not header:
                break
            name, sep, value = header.decode(errors="replace").partition(":")
            if sep:
                headers[name.strip().lower()] = value.strip()
        if "expect" in headers:
            connection.send(b"HTTP/1.1 100 Continue\r\n\r\n")
        body = b""
        if headers.get("transfer-encoding", "").lower() == "chunked":
            while True:
                size = connection.line()
                if size is None:
                    return None
                n = int(size.split(b";")[0].strip() or b"0", 16)
                if n == 0:
                    connection.line()
                    break
                chunk = connection.bytes(n)
                if chunk is None or connection.line() is None:
                    return None
                body += chunk
        elif "content-length" in headers:
            body = connection.bytes(int(headers["content-length"]))
            if body is None:
                return None
        return method, path, body

    def _hold(self):
        """Waits until release() or stop(); False when stopped."""
        with self.lock:
            self.waiting += 1
        self.released.wait()
        with self.lock:
            self.waiting -= 1
            return not self.stopped

    def _serve(self, sock):
        connection = _Connection(sock)
        try:
            while True:
                request = self._read_request(connection)
                if request is None:
                    break
                method, path, body = request
                with self.lock:
                    silent = self.silent
                if silent and not self._hold():
                    break
                if method == "GET":
                    if path == "/printers/%s.ppd" % self.queue and self.ppd is not None:
                        connection.send(_http("200 OK", "text/plain", self.ppd))
                    else:
                        connection.send(_http("404 Not Found", "text/plain", b""))
                    continue
                if len(body) < 8:
                    connection.send(_http("400 Bad Request", "text/plain", b""))
                    continue
                operation, request_id = struct.unpack(">HI", body[2:8])
                with self.lock:
                    self.operations[operation] = self.operations.get(operation, 0) + 1
                if not self._answer(connection, operation, request_id):
                    break
        finally:
            with self.lock:
                if sock in self.open:
                    self.open.remove(sock)
            try:
                sock.close()
            except OSError:
                pass

    def _answer(self, connection, operation, request_id):
        """Answers one IPP request; False: the connection ends here."""
        failure = self.failure
        if operation in (CUPS_GET_PRINTERS, CUPS_GET_DEFAULT, GET_PRINTER_ATTRIBUTES):
            ipp = _status(0x0000, request_id) + _operation_group() + self._printer_group() + b"\x03"
        elif operation == CREATE_JOB:
            if failure == "refuse":
                ipp = _status(0x0506, request_id) + \
                    _operation_group("The stand-in queue is not accepting jobs") + b"\x03"
            else:
                ipp = _status(0x0000, request_id) + _operation_group() + self._job_group() + b"\x03"
        elif operation == SEND_DOCUMENT:
            if failure == "hang":
                if not self._hold():
                    return False
                failure = self.failure
            if failure == "close":
                return False
            if failure == "garbage":
                connection.send(b"\x01\x02 no answer a print system would give \xff\xfe\r\n\r\n")
                return False
            if failure == "http500":
                connection.send(_http("500 Internal Server Error", "text/plain", b"broken"))
                return False
            if failure == "headers-close":
                connection.send(b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 400\r\n\r\n")
                return False
            if failure == "broken-length":
                name = b"attributes-charset"
                broken = _status(0x0000, request_id) + b"\x01\x47" + struct.pack(">H", len(name)) + name + \
                    struct.pack(">H", 0xFFF0) + b"utf-8\x03"
                connection.send(_http("200 OK", "application/ipp", broken))
                return False
            if failure == "empty":
                connection.send(_http("200 OK", "application/ipp", b""))
                return False
            if failure == "endless":
                self._send_endless(connection, request_id)
                return False
            if failure == "ipp-error":
                ipp = _status(0x0500, request_id) + _operation_group("The stand-in failed the document") + b"\x03"
            elif failure == "version-9.9":
                ipp = struct.pack(">BBHI", 9, 9, 0, request_id) + _operation_group() + self._job_group() + b"\x03"
            elif failure == "other-id":
                ipp = _status(0x0000, request_id + 1) + _operation_group() + self._job_group() + b"\x03"
            else:
                ipp = _status(0x0000, request_id) + _operation_group() + self._job_group() + b"\x03"
        elif operation == CANCEL_JOB:
            ipp = _status(0x0000, request_id) + _operation_group() + b"\x03"
        else:
            ipp = _status(0x0501, request_id) + _operation_group() + b"\x03"
        connection.send(_http("200 OK", "application/ipp", ipp))
        return True

    def _send_endless(self, connection, request_id):
        """A valid answer whose job attributes go on until the client stops reading or the server stops."""
        def chunk(data):
            return b"%x\r\n" % len(data) + data + b"\r\n"
        block = b"\x02"
        while len(block) < 60000:
            block += _attribute(0x41, "job-printer-state-message", "x" * 200)
        connection.send(b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nTransfer-Encoding: chunked\r\n\r\n" +
                        chunk(_status(0x0000, request_id) + _operation_group()))
        more = chunk(block)
        while not self.stopped:
            if not connection.send(more):
                return

    def _printer_uri(self):
        return "ipp://127.0.0.1:%d/printers/%s" % (self.port, self.queue)

    def _printer_group(self):
        return (b"\x04" + _attribute(0x42, "printer-name", self.queue) +
                _attribute(0x45, "printer-uri-supported", self._printer_uri()) +
                _attribute(0x45, "device-uri", "file:///dev/null") +
                _attribute(0x41, "printer-info", "Stand-in printer") +
                _attribute(0x41, "printer-location", "") +
                _attribute(0x41, "printer-make-and-model", "Stand-in PDF") +
                _attribute(0x23, "printer-state", struct.pack(">I", 3)) +
                _attribute(0x44, "printer-state-reasons", "none") +
                _attribute(0x23, "printer-type", struct.pack(">I", 0)) +
                _attribute(0x22, "printer-is-accepting-jobs", b"\x01") +
                _attribute(0x22, "printer-is-shared", b"\x00"))

    def _job_group(self):
        return (b"\x02" + _attribute(0x21, "job-id", struct.pack(">I", 7)) +
                _attribute(0x45, "job-uri", "ipp://127.0.0.1:%d/jobs/7" % self.port) +
                _attribute(0x23, "job-state", struct.pack(">I", 3)))


class SilentServer:
    """A print system that accepts connections and never answers: CUPS_SERVER=address points libcups at it.
    The connections it took stay open until the test ends.

    Made with the port of a real print system on the loopback interface, it first passes every
    connection through to it, so that the print system names its queues, and stops answering at
    silence(): from then on nothing more is passed either way, on the connections already open too, as
    a print system that hangs part-way."""

    def __init__(self, pass_through_port=None):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(64)
        self.address = "127.0.0.1:%d" % self.listener.getsockname()[1]
        self.taken = []
        self.pass_through_port = pass_through_port
        self.silent = threading.Event()
        if pass_through_port is None:
            self.silent.set()
        threading.Thread(target=self._take, daemon=True).start()

    def silence(self):
        self.silent.set()

    def _take(self):
        while True:
            try:
                client = self.listener.accept()[0]
            except OSError:
                return
            self.taken.append(client)
            if not self.silent.is_set():
                server = socket.create_connection(("127.0.0.1", self.pass_through_port))
                self.taken.append(server)
                for source, sink in ((client, server), (server, client)):
                    threading.Thread(target=self._pass, args=(source, sink), daemon=True).start()

    def _pass(self, source, sink):
        try:
            while True:
                data = source.recv(65536)
                if not data or self.silent.is_set():
                    break
                sink.sendall(data)
            if not self.silent.is_set():
                sink.shutdown(socket.SHUT_WR)
        except OSError:
            pass
