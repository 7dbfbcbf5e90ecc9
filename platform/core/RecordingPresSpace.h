#pragma once
// A presentation space for tests: it draws nothing and logs every primitive in device units, with the
// colour, mix and line type it was drawn in.
//
// Text metrics are fixed so that tests can compute placements by hand: every character advances 10, the
// text box reaches 20 above the baseline and 5 below it
// (bottom left (0, -5), bottom right (10 n, -5), top left (0, 20), top right (10 n, 20), concat (10 n, 0)),
// whatever the font. Texts are measured in model units, so these are model units at every transform.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/PresSpace.h"

class RecordingPresSpace : public PresSpace {
public:
    enum class Kind { Line, Box, Ellipse, Arc, Polygon, Text, FillRect };
    struct Primitive {
        Kind kind = Kind::Line;
        std::vector<IPoint> points;         // Line: from, to. Box: two corners. Ellipse/Arc: centre.
                                            // Polygon: vertices. Text: baseline start. FillRect: x1y1, x2y2.
        std::int32_t rx = 0, ry = 0;        // Ellipse and Arc radii
        double startDeg = 0, sweepDeg = 0;  // Arc
        bool fill = false;                  // Box, Ellipse
        IString text;                       // Text
        LONG color = CLR_DEFAULT, mix = FM_DEFAULT, lineType = LINETYPE_DEFAULT;
        std::optional<IRectangle> clip;     // the clip rectangle in force, device units
        friend bool operator==(const Primitive&, const Primitive&) = default;
    };

    const std::vector<Primitive>& primitives() const { return log_; }
    void clear() { log_.clear(); }
    // One line per primitive, e.g. "line (0, 0) (10, 10)", "arc (5, 5) r=5,5 0+90", for readable failures.
    std::string describe() const;

    static constexpr std::int32_t kCharWidth = 10;
    static constexpr std::int32_t kAscent = 20;
    static constexpr std::int32_t kDescent = 5;

protected:
    void devLine(const IPoint& from, const IPoint& to) override;
    void devBox(const IPoint& a, const IPoint& b, bool fill) override;
    void devEllipse(const IPoint& centre, std::int32_t rx, std::int32_t ry, bool fill) override;
    void devArc(const IPoint& centre, std::int32_t rx, std::int32_t ry, double startDeg,
                double sweepDeg) override;
    void devPolygon(const std::vector<IPoint>& points) override;
    void devText(const IPoint& baselineStart, const IString& text) override;
    DeviceTextBox devTextBox(const IString& text, std::int32_t pixelSize) override;
    void devFillRect(const IRectangle& devicePixels, LONG colour) override;

private:
    Primitive make(Kind kind) const;
    std::vector<Primitive> log_;
};
