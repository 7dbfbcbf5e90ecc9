#pragma once
// A printer device context: an information context knows the page and measures; a job context writes
// its document as a PDF into a job output between startDocument and endDocument, and the output then
// keeps it (a print file) or hands it to the print system (a queue).
#include <memory>
#include <mutex>

#include "platform/gui/PrintDevices.h"

class QIODevice;
class QPainter;
class QPdfWriter;

// Where a job's PDF goes. open and finish run in the job's thread; abandon may come from any thread
// at any time, and never waits.
class JobOutput {
public:
    virtual ~JobOutput() = default;
    // The device the PDF is written into, open for writing; null when there is none (the failure says
    // why).
    virtual QIODevice* open() = 0;
    // Once the whole document is written: keeps it or sends it on. False when it was not printed.
    virtual bool finish(const IString& title) = 0;
    // Nothing more is printed: a job the print system has is cancelled, what was written is removed.
    virtual void abandon() = 0;
    // Why the job failed, `where` always saying whether it is a print file or a queue; the reason is
    // meaningful once open or finish has failed.
    virtual JobFailure failure() const = 0;
};

class PrintDevice {
public:
    // Information only, for a page of these settings.
    explicit PrintDevice(const JobProperties& page);
    // A job whose document goes to `output` on a page of these settings.
    PrintDevice(const JobProperties& page, std::unique_ptr<JobOutput> output);
    // Ends a document still open.
    ~PrintDevice();
    PrintDevice(const PrintDevice&) = delete;
    PrintDevice& operator=(const PrintDevice&) = delete;

    bool isJob() const { return output_ != nullptr; }
    // The paper in 0.1 mm, orientation applied.
    LONG pageWidth() const { return pageWidth_; }
    LONG pageHeight() const { return pageHeight_; }

    // False for an information context, a document already started, or an output that cannot be
    // opened (a print file that is no regular file or cannot be written ...).
    bool startDocument(const IString& name);
    // Finishes the document and keeps or sends it; false when none was started or it was not printed.
    bool endDocument();
    // The painter of the started document in 0.1 mm with y downwards from the paper's upper left
    // corner; null outside a document.
    QPainter* painter() { return painter_.get(); }

    // Any thread: the job prints nothing more (see JobOutput::abandon).
    void abandon();
    bool abandoned() const;
    JobFailure failure() const;

private:
    JobProperties page_;
    std::unique_ptr<JobOutput> output_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    IString documentName_;
    LONG pageWidth_ = 0, pageHeight_ = 0;
    mutable std::mutex stateMutex_;
    bool abandoned_ = false;
    JobFailure failure_;
};
