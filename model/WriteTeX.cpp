// The picture file line of every kind, in one place so that the file format reads as a whole.
// Coordinates are reduced by the origin in 32 bits, as points are moved, so that every number of a file
// is one the reader reads exactly: the writer chooses an origin under which none wraps. Sizes, slopes,
// lengths, dash lengths and diameters are written as they stand. Texts go out byte for byte, unescaped.
#include <cstdint>
#include <ostream>

#include "model/BezierCurve.h"
#include "model/BoxObject.h"
#include "model/CircleBase.h"
#include "model/FramedText.h"
#include "model/LineObject.h"
#include "model/OvalObject.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "model/VectorObject.h"
#include "platform/core/Int32Math.h"

namespace {

void writeCoordinates(std::ostream& out, const IPoint& point, const IPoint& origin) {
    out << '(' << wrapSub(point.x(), origin.x()) << ',' << wrapSub(point.y(), origin.y()) << ')';
}

void writePut(std::ostream& out, const IPoint& point, const IPoint& origin) {
    out << "\\put";
    writeCoordinates(out, point, origin);
}

void writeFrameCommand(std::ostream& out, std::int32_t dashLength, std::int32_t width, std::int32_t height) {
    if (dashLength == 0)
        out << "\\framebox";
    else
        out << "\\dashbox{" << dashLength << '}';
    out << '(' << width << ',' << height << ')';
}

void writeLine(std::ostream& out, const char* command, const LineObject& line, const IPoint& origin) {
    writePut(out, line.firstPoint(), origin);
    out << '{' << command << '(' << line.slopeX() << ',' << line.slopeY() << "){" << line.lineLength()
        << "}}\n";
}

}  // namespace

void LineObject::writeTeX(std::ostream& out, const IPoint& origin) const {
    writeLine(out, "\\line", *this, origin);
}

void VectorObject::writeTeX(std::ostream& out, const IPoint& origin) const {
    writeLine(out, "\\vector", *this, origin);
}

void BoxObject::writeTeX(std::ostream& out, const IPoint& origin) const {
    writePut(out, origin_, origin);
    out << '{';
    writeFrameCommand(out, dashLength_, width_, height_);
    out << "[]{}}\n";
}

void TextBoxObject::writeTeX(std::ostream& out, const IPoint& origin) const {
    writePut(out, origin_, origin);
    out << '{';
    writeFrameCommand(out, dashLength_, width_, height_);
    out << '[' << label_.position().str() << "]{" << label_.text().str() << "}}\n";
}

void CircleBase::writeTeX(std::ostream& out, const IPoint& origin) const {
    writePut(out, p1_, origin);
    out << "{\\circle";
    if (filled_ != 0) out << '*';
    out << '{' << diameter_ << "}}\n";
}

void OvalObject::writeTeX(std::ostream& out, const IPoint& origin) const {
    writePut(out, center_, origin);
    out << "{\\oval(" << width_ << ',' << height_ << ')';
    if (!part_.isEmpty()) out << '[' << part_.str() << ']';
    out << "}\n";
}

void BezierCurve::writeTeX(std::ostream& out, const IPoint& origin) const {
    // LaTeX stops with an arithmetic overflow on a count of 0 and typesets nothing: such a count, from a
    // file or an older version's three clicks at one point, is written as one point.
    out << "\\bezier{" << (plotPoints_ == 0 ? 1 : plotPoints_) << '}';
    // LaTeX measures the control point from the first point written: from the end when only that is
    // near enough. A curve out of reach either way (only a file can hold one) goes out as it came.
    const bool reversed = latexOrder() == LatexOrder::reversed;
    writeCoordinates(out, reversed ? p2_ : p1_, origin);
    writeCoordinates(out, control_, origin);
    writeCoordinates(out, reversed ? p1_ : p2_, origin);
    out << '\n';
}

void TextObject::writeTeX(std::ostream& out, const IPoint& origin) const {
    writePut(out, anchor_, origin);
    out << '{' << label_.text().str() << "}\n";
}

void FramedText::writeTeX(std::ostream& out, const IPoint& origin) const {
    writePut(out, anchor_, origin);
    out << "{\\frame{" << label_.text().str() << "}}\n";
}
