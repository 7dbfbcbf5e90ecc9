#pragma once
// A presentation space on a printer device context: device units are 0.1 mm on the paper, origin at the
// page's lower left, y upwards. It paints with the job's painter while a document is open and does
// nothing otherwise; texts are measured whether or not it can paint (an information context only
// measures).
//
// Lines are 0.1 mm wide; points are positions on the paper, not pixels, so a line or outline is
// centred on them and a filled box reaches half a unit past its corners, covering what its outline
// would. Paper has no mixes: FM_XOR and FM_INVERT paint what they would leave on white paper.
#include <memory>

#include "platform/core/PresSpace.h"

class PrintDevice;
class QColor;
class QPainter;
class QPen;
class QPointF;

class PrinterPresSpace : public PresSpace {
public:
    explicit PrinterPresSpace(PrintDevice* device);
    ~PrinterPresSpace() override;
    PrinterPresSpace(const PrinterPresSpace&) = delete;
    PrinterPresSpace& operator=(const PrinterPresSpace&) = delete;

    PrintDevice* device() const { return device_; }
    void associate(PrintDevice* device) { device_ = device; }

protected:
    void devLine(const IPoint& from, const IPoint& to) override;
    void devBox(const IPoint& a, const IPoint& b, bool fill) override;
    void devEllipse(const IPoint& centre, std::int32_t rx, std::int32_t ry, bool fill) override;
    void devArc(const IPoint& centre, std::int32_t rx, std::int32_t ry, double startDeg,
                double sweepDeg) override;
    void devPolygon(const std::vector<IPoint>& points) override;
    void devText(const IPoint& baselineStart, const IString& text) override;
    DeviceTextBox devTextBox(const IString& text, std::int32_t pixelSize) override;
    DeviceTextBox unitTextBox(const IString& text, std::int32_t unitSize) override;
    void devFillRect(const IRectangle& devicePixels, LONG colour) override;

private:
    struct Fonts;
    // The painter in use, pen and brush unset; null when nothing can be painted.
    QPainter* painter();
    QColor paint() const;
    QPen pen() const;
    // A device point on the painter, whose y runs downwards from the paper's top.
    QPointF onPaper(double x, double y) const;

    PrintDevice* device_;
    std::unique_ptr<Fonts> fonts_;
};
