/*
 * Builds the primitives a test expects from a RecordingPresSpace, prints them for gtest failure
 * messages, and wraps the three ways tests look at a PictureObject: what one draw logs, its
 * dynamic type and its picture file line. Each builder sets only the kind, the points and the
 * fields that kind uses, leaving color, mix and line type at Primitive's defaults so equality
 * checks compare against those defaults.
 */
#pragma once
// Expected primitives of the recording surface, written the way the tests read them.
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "model/PictureObject.h"
#include "platform/core/RecordingPresSpace.h"

using Primitive = RecordingPresSpace::Primitive;
using PrimitiveKind = RecordingPresSpace::Kind;

inline void PrintTo(const Primitive& p, std::ostream* os) {
    // Indexed by the kind's integer value, so the names must stay in the order of Kind's
    // enumerators.
    static const char* names[] = {"line", "box", "ellipse", "arc", "polygon", "text", "fillrect"};
    *os << names[static_cast<int>(p.kind)];
    for (const IPoint& pt : p.points) *os << ' ' << pt;
    // Only arcs and ellipses carry radii, and only boxes and ellipses a fill flag, so other kinds
    // print just the fields they use.
    if (p.kind == PrimitiveKind::Arc || p.kind == PrimitiveKind::Ellipse) *os << " r=" << p.rx << ',' << p.ry;
    if (p.kind == PrimitiveKind::Arc) *os << ' ' << p.startDeg << '+' << p.sweepDeg;
    if (p.kind == PrimitiveKind::Box || p.kind == PrimitiveKind::Ellipse)
        *os << (p.fill ? " fill" : " outline");
    if (p.kind == PrimitiveKind::Text) *os << " \"" << p.text.str() << '"';
    *os << " color=" << p.color << " mix=" << p.mix << " linetype=" << p.lineType;
}

inline Primitive linePrim(IPoint from, IPoint to) {
    Primitive p;
    p.kind = PrimitiveKind::Line;
    p.points = {from, to};
    return p;
}

inline Primitive boxPrim(IPoint a, IPoint b, LONG lineType = LINETYPE_DEFAULT) {
    Primitive p;
    p.kind = PrimitiveKind::Box;
    p.points = {a, b};
    p.lineType = lineType;
    return p;
}

// One radius sets both rx and ry, so only circular ellipses can be built here.
inline Primitive ellipsePrim(IPoint centre, std::int32_t r, bool fill) {
    Primitive p;
    p.kind = PrimitiveKind::Ellipse;
    p.points = {centre};
    p.rx = p.ry = r;
    p.fill = fill;
    return p;
}

inline Primitive arcPrim(IPoint centre, std::int32_t r, double startDeg, double sweepDeg) {
    Primitive p;
    p.kind = PrimitiveKind::Arc;
    p.points = {centre};
    p.rx = p.ry = r;
    p.startDeg = startDeg;
    p.sweepDeg = sweepDeg;
    return p;
}

inline Primitive polygonPrim(std::initializer_list<IPoint> points) {
    Primitive p;
    p.kind = PrimitiveKind::Polygon;
    p.points = points;
    return p;
}

inline Primitive textPrim(IPoint baselineStart, const IString& text) {
    Primitive p;
    p.kind = PrimitiveKind::Text;
    p.points = {baselineStart};
    p.text = text;
    return p;
}

// What one drawing of the object logs on a fresh recording surface.
inline std::vector<Primitive> drawn(PictureObject& object) {
    // A new surface per call, so the result holds only this draw's primitives; the draw can still
    // change the object, as a text object's stored extent shows.
    RecordingPresSpace ps;
    object.draw(&ps);
    return ps.primitives();
}

// The object's dynamic class.
inline const std::type_info& classOf(const PictureObject& object) { return typeid(object); }

// The object's picture file line.
inline std::string texLine(const PictureObject& object, IPoint origin = IPoint()) {
    std::ostringstream out;
    object.writeTeX(out, origin);
    return out.str();
}
