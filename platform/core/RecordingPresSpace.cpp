/*
 * Each device-level drawing override records one Primitive in log_ instead of drawing. It gets the
 * entry from make, which stamps it with the colour, mix, line type and clip rectangle then in
 * force, adds the shape's own fields, and appends it. devFillRect builds its entry by hand because
 * it takes its colour as an argument. describe walks the log in drawing order and renders it as
 * text, and devTextBox answers with fixed metrics so that placements can be checked by hand.
 */
#include "platform/core/RecordingPresSpace.h"

#include <sstream>

// Copies the current attributes by value, so an entry keeps the state it was drawn in even after
// the colour, mix or clip changes.
RecordingPresSpace::Primitive RecordingPresSpace::make(Kind kind) const {
    Primitive p;
    p.kind = kind;
    p.color = color();
    p.mix = mix();
    p.lineType = lineType();
    p.clip = clipRect();
    return p;
}

void RecordingPresSpace::devLine(const IPoint& from, const IPoint& to) {
    // Device points are stored exactly as given, with no normalising of their order.
    Primitive p = make(Kind::Line);
    p.points = {from, to};
    log_.push_back(std::move(p));
}

void RecordingPresSpace::devBox(const IPoint& a, const IPoint& b, bool fill) {
    Primitive p = make(Kind::Box);
    p.points = {a, b};
    p.fill = fill;
    log_.push_back(std::move(p));
}

void RecordingPresSpace::devEllipse(const IPoint& centre, std::int32_t rx, std::int32_t ry, bool fill) {
    Primitive p = make(Kind::Ellipse);
    p.points = {centre};
    p.rx = rx;
    p.ry = ry;
    p.fill = fill;
    log_.push_back(std::move(p));
}

void RecordingPresSpace::devArc(const IPoint& centre, std::int32_t rx, std::int32_t ry, double startDeg,
                                double sweepDeg) {
    Primitive p = make(Kind::Arc);
    p.points = {centre};
    p.rx = rx;
    p.ry = ry;
    p.startDeg = startDeg;
    p.sweepDeg = sweepDeg;
    log_.push_back(std::move(p));
}

void RecordingPresSpace::devPolygon(const std::vector<IPoint>& points) {
    Primitive p = make(Kind::Polygon);
    // The whole vertex list is copied, so the log does not depend on the caller's vector.
    p.points = points;
    log_.push_back(std::move(p));
}

void RecordingPresSpace::devText(const IPoint& baselineStart, const IString& text) {
    Primitive p = make(Kind::Text);
    p.points = {baselineStart};
    p.text = text;
    log_.push_back(std::move(p));
}

RecordingPresSpace::DeviceTextBox RecordingPresSpace::devTextBox(const IString& text, std::int32_t) {
    // Texts longer than 2^31 / 10 characters do not occur; the width saturates rather than wrap.
    const long long w = static_cast<long long>(text.length()) * kCharWidth;
    const std::int32_t width = w > 2147483647LL ? 2147483647 : static_cast<std::int32_t>(w);
    return DeviceTextBox::upright(width, kAscent, kDescent);
}

void RecordingPresSpace::devFillRect(const IRectangle& devicePixels, LONG colour) {
    // The fill ignores the mix and the line type, so it is logged as plain painting in its own colour.
    Primitive p;
    p.kind = Kind::FillRect;
    // The rectangle is stored as its two corners, so describe prints a fill like a box.
    p.points = {devicePixels.minXMinY(), devicePixels.maxXMaxY()};
    p.color = colour;
    // Mix and line type keep their defaults, so describe never prints them for a fill.
    p.clip = clipRect();
    log_.push_back(std::move(p));
}

std::string RecordingPresSpace::describe() const {
    std::ostringstream os;
    for (const Primitive& p : log_) {
        // Every Kind has a case, so each line starts with a name.
        switch (p.kind) {
            case Kind::Line:
                os << "line";
                break;
            case Kind::Box:
                os << "box";
                break;
            case Kind::Ellipse:
                os << "ellipse";
                break;
            case Kind::Arc:
                os << "arc";
                break;
            case Kind::Polygon:
                os << "polygon";
                break;
            case Kind::Text:
                os << "text";
                break;
            case Kind::FillRect:
                os << "fillrect";
                break;
        }
        // The points come in stored order, for example the centre alone for an ellipse.
        for (const IPoint& pt : p.points) os << ' ' << pt;
        // Line, Polygon and FillRect have nothing beyond their points, so they fall to the empty
        // default.
        switch (p.kind) {
            case Kind::Box:
                os << (p.fill ? " fill" : " outline");
                break;
            case Kind::Ellipse:
                os << " r=" << p.rx << ',' << p.ry << (p.fill ? " fill" : " outline");
                break;
            case Kind::Arc:
                os << " r=" << p.rx << ',' << p.ry << ' ' << p.startDeg << '+' << p.sweepDeg;
                break;
            case Kind::Text:
                os << " \"" << p.text.str() << '"';
                break;
            default:
                break;
        }
        // Attributes are printed only when they differ from their defaults, so drawing in the
        // default state gives short lines.
        if (p.color != CLR_DEFAULT) os << " color=" << p.color;
        if (p.mix != FM_DEFAULT) os << " mix=" << p.mix;
        if (p.lineType != LINETYPE_DEFAULT) os << " linetype=" << p.lineType;
        // The clip is printed only when one was in force.
        if (p.clip) os << " clip=" << *p.clip;
        os << '\n';
    }
    return os.str();
}
