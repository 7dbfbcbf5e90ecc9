#pragma once
// A printer device context: an information context knows the page and measures; a job context owns a
// Qt printer and paints a document on it between startDocument and endDocument.
#include <memory>

#include "platform/gui/PrintDevices.h"

class QPainter;
class QPrinter;

class PrintDevice {
public:
    // Information only, for a page of these settings.
    explicit PrintDevice(const JobProperties& page);
    // A job on `printer`, whose settings are final.
    explicit PrintDevice(std::unique_ptr<QPrinter> printer);
    // Ends a document still open; the printer is destroyed in the user-interface thread.
    ~PrintDevice();
    PrintDevice(const PrintDevice&) = delete;
    PrintDevice& operator=(const PrintDevice&) = delete;

    bool isJob() const { return printer_ != nullptr; }
    // The paper in 0.1 mm, orientation applied.
    LONG pageWidth() const { return pageWidth_; }
    LONG pageHeight() const { return pageHeight_; }

    // False for an information context, a document already started, or a printer that cannot begin
    // (a print file that cannot be written ...).
    bool startDocument(const IString& name);
    // Sends the document (or writes the file); false when none was started or the printer failed.
    bool endDocument();
    // The painter of the started document in 0.1 mm with y downwards from the paper's upper left
    // corner; null outside a document.
    QPainter* painter() { return painter_.get(); }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    LONG pageWidth_ = 0, pageHeight_ = 0;
};
