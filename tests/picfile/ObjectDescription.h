/*
 * Turns a picture object into a one-line string naming its class and the fields a picture file
 * stores for it, and describeAll does the same for each element of a list in cursor order. The
 * class is found by a chain of dynamic_cast tests where the first that succeeds chooses the
 * wording, so tables of read results can be compared as plain strings.
 */
#pragma once
// A one-line description of a picture object: its class and the fields the file carries, so that
// tables of cases can say what a line must read as.
#include <sstream>
#include <string>

#include "model/BezierCurve.h"
#include "model/BoxObject.h"
#include "model/CircleObject.h"
#include "model/DiskObject.h"
#include "model/FramedText.h"
#include "model/HalfOvalLR.h"
#include "model/HalfOvalTB.h"
#include "model/LineObject.h"
#include "model/OvalObject.h"
#include "model/PictureObjectList.h"
#include "model/QuarterOval.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "model/VectorObject.h"

inline std::string describe(const PictureObject& o) {
    std::ostringstream s;
    // An object that converts to two of the listed classes is described by whichever is tested
    // first, so this order decides its label.
    if (auto* v = dynamic_cast<const VectorObject*>(&o)) {
        s << "vector " << v->firstPoint() << " slope " << v->slopeX() << ',' << v->slopeY() << " len "
          << v->lineLength();
    } else if (auto* l = dynamic_cast<const LineObject*>(&o)) {
        s << "line " << l->firstPoint() << " slope " << l->slopeX() << ',' << l->slopeY() << " len "
          << l->lineLength();
    } else if (auto* t = dynamic_cast<const TextBoxObject*>(&o)) {
        s << "textbox p1 " << t->firstPoint() << " origin " << t->origin() << " size " << t->width() << 'x'
          << t->height() << " dash " << t->dashLength() << " [" << t->label().position().str() << "] {"
          << t->label().text().str() << '}';
    } else if (auto* b = dynamic_cast<const BoxObject*>(&o)) {
        s << "box p1 " << b->firstPoint() << " origin " << b->origin() << " size " << b->width() << 'x'
          << b->height() << " dash " << b->dashLength();
    } else if (auto* d = dynamic_cast<const DiskObject*>(&o)) {
        s << "disc " << d->firstPoint() << " d " << d->diameter();
    } else if (auto* c = dynamic_cast<const CircleObject*>(&o)) {
        s << "circle " << c->firstPoint() << " d " << c->diameter();
    } else if (auto* ov = dynamic_cast<const OvalObject*>(&o)) {
        // The partial ovals share the oval's fields and differ only in the label, so one branch
        // prints them all after choosing it.
        const char* kind = dynamic_cast<const HalfOvalLR*>(&o)    ? "halfovalLR"
                           : dynamic_cast<const HalfOvalTB*>(&o)  ? "halfovalTB"
                           : dynamic_cast<const QuarterOval*>(&o) ? "quarteroval"
                                                                  : "oval";
        s << kind << ' ' << ov->center() << " size " << ov->width() << 'x' << ov->height() << " ["
          << ov->part().str() << ']';
    } else if (auto* bz = dynamic_cast<const BezierCurve*>(&o)) {
        s << "bezier " << bz->firstPoint() << ' ' << bz->controlPoint() << ' ' << bz->secondPoint() << " N "
          << bz->pointCount();
    } else if (auto* f = dynamic_cast<const FramedText*>(&o)) {
        s << "frame " << f->anchor() << " {" << f->label().text().str() << '}';
    } else if (auto* tx = dynamic_cast<const TextObject*>(&o)) {
        s << "text " << tx->anchor() << " {" << tx->label().text().str() << '}';
    } else {
        // A class not listed prints as other, so an unexpected kind still shows up as a mismatch.
        s << "other";
    }
    return s.str();
}

inline std::vector<std::string> describeAll(const PictureObjectList& list) {
    std::vector<std::string> out;
    PictureObjectList::Cursor cursor(list);
    // Elements come out in cursor order, so a comparison also checks the order the objects were
    // read in.
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        out.push_back(describe(list.elementAt(cursor)));
    return out;
}
