#pragma once
// A CUPS queue of the test's own, made like the shared queue PDF that scripts/start-cups.sh sets up (the
// cups-pdf backend) and removed again at the end. A test that waits for its job to complete waits on
// it, so that whatever others print on the shared queue at the same time can neither hold the test up
// nor be taken for its job. Making a queue needs the rights of a CUPS administrator, as the script does.
#include <unistd.h>

#include <QString>
#include <QStringList>
#include <atomic>
#include <string>

#include "common/RunProgram.h"

class OwnCupsQueue {
public:
    OwnCupsQueue() : name_(uniqueName()) {
        runProgram("lpadmin", {"-p", name(), "-v", "cups-pdf:/", "-P",
                               "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd", "-D", description(), "-E"});
    }
    OwnCupsQueue(const OwnCupsQueue&) = delete;
    OwnCupsQueue& operator=(const OwnCupsQueue&) = delete;
    ~OwnCupsQueue() { runProgram("lpadmin", {"-x", name()}); }

    QString name() const { return QString::fromStdString(name_); }
    // What the printer dialog lists it by.
    QString description() const { return "Pictavo test queue " + name(); }
    // True once CUPS lists the queue and takes jobs for it.
    bool exists() const { return runProgram("lpstat", {"-a", name()}).contains("accepting"); }
    // The jobs that CUPS has completed on it.
    int completedJobs() const {
        return static_cast<int>(runProgram("lpstat", {"-W", "completed", "-o", name()}).count('\n'));
    }

private:
    static std::string uniqueName() {
        static std::atomic<int> made{0};
        return "PVO-TEST-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
    }
    std::string name_;
};
