#pragma once
// What runs beside a window and keeps it from closing at once: prints, and the read or save of a picture
// file. Print threads and file threads count themselves in here for as long as they work, so that
// closing can name what still runs, wait for it, or abandon it when the user quits now.
//
// Work is counted in by the command that gives it, on the window's thread, before its thread starts: so
// abandoning reaches every piece the user gave before quitting, however late its thread gets going.
//
// Abandoning sets the work's flag, which its thread looks at between steps and then stops without
// delivering anything more (what a print's job leaves to undo, abandonPrintJobs undoes). Work counted in
// after its window's work was abandoned starts abandoned. The process ends right after; a thread that
// hangs in the print system or in a read is not waited for.
#include <memory>
#include <vector>

#include "platform/core/IString.h"

class MainWindow;

enum class WorkKind { print, printToFile, read, save };

struct WorkItem {
    WorkKind kind;
    // The queue, the print file or the picture file; empty while not known yet.
    IString target;
};

class WorkInFlight {
public:
    // Abandoned from the start when the window's work was abandoned (abandonWorkInFlight) and not taken
    // up again since (keepNewWorkInFlight).
    WorkInFlight(const MainWindow* window, WorkKind kind, const IString& target);
    // Counts the work out; a window waiting to close looks again.
    ~WorkInFlight();
    WorkInFlight(const WorkInFlight&) = delete;
    WorkInFlight& operator=(const WorkInFlight&) = delete;

    // A print learns where it goes once the printer setup may be read.
    void setTarget(WorkKind kind, const IString& target);
    // True once the user has quit with this work running: the thread delivers nothing more.
    bool abandoned() const;

    struct Entry;

private:
    std::shared_ptr<Entry> entry_;
};

// Whether the work that the calling thread has taken as its own (takeAsThisThreads) was abandoned.
bool thisThreadsWorkAbandoned();
// The calling thread's work from now on; null when it has none any more.
void takeAsThisThreads(WorkInFlight* work);
// The work the calling thread has taken as its own; null when none.
WorkInFlight* thisThreadsWork();

// The window's work that has not been abandoned, in the order it started.
std::vector<WorkItem> workInFlight(const MainWindow* window);
// Marks every piece of the window's work abandoned, and so the work it gives from now on; except a save: it holds the changes the user asked to keep, so it goes on, stays
// counted in, and closing waits for it. User-interface thread.
void abandonWorkInFlight(const MainWindow* window);
// The window's work from now on is its own again: a closing that abandoned work did not close after all,
// or the window goes. What was abandoned stays abandoned.
void keepNewWorkInFlight(const MainWindow* window);
