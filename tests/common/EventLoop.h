#pragma once
// Running the Qt event loop in widget tests without hanging: every wait has a time limit.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <functional>

// Runs the event loop until cond holds or timeoutMs have passed; returns cond(). The default limit only
// ends a hang: under a thread sanitizer on a loaded machine a report alone can stall the loop for seconds.
inline bool processEventsUntil(const std::function<bool()>& cond, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!cond()) {
        if (timer.elapsed() > timeoutMs) return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

inline void processEventsFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
    }
}
