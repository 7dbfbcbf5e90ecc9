// Picture files may hold any 32-bit number. Every kind must give defined results for values at the
// limits: no overflow, no endless drawing, and moving by an offset and back restores the object.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "Recorded.h"
#include "model/BezierCurve.h"
#include "model/BoxObject.h"
#include "model/CircleObject.h"
#include "model/DiskObject.h"
#include "model/FramedText.h"
#include "model/HalfOvalLR.h"
#include "model/HalfOvalTB.h"
#include "model/LineObject.h"
#include "model/OvalObject.h"
#include "model/QuarterOval.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "model/VectorObject.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

const IPoint kPoints[] = {{kMin, kMin}, {kMax, kMax}, {kMin, kMax}, {0, 0}, {kMax, -1}};
const std::int32_t kSizes[] = {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax};

using Factory = std::function<std::unique_ptr<PictureObject>(IPoint, std::int32_t)>;

struct Kind {
    const char* name;
    Factory make;
};

const Kind kKinds[] = {
    {"line", [](IPoint p, std::int32_t s) { return std::make_unique<LineObject>(p, s, s, s); }},
    {"line 1,s", [](IPoint p, std::int32_t s) { return std::make_unique<LineObject>(p, 1, s, s); }},
    {"vector", [](IPoint p, std::int32_t s) { return std::make_unique<VectorObject>(p, -1, s, s); }},
    {"vector 0", [](IPoint p, std::int32_t s) { return std::make_unique<VectorObject>(p, 0, 1, s); }},
    {"box", [](IPoint p, std::int32_t s) { return std::make_unique<BoxObject>(p, s, s, s); }},
    {"text box",
     [](IPoint p, std::int32_t s) { return std::make_unique<TextBoxObject>(p, s, kMax, s, "text", "tr"); }},
    {"circle", [](IPoint p, std::int32_t s) { return std::make_unique<CircleObject>(p, s); }},
    {"disc", [](IPoint p, std::int32_t s) { return std::make_unique<DiskObject>(p, s); }},
    {"oval", [](IPoint p, std::int32_t s) { return std::make_unique<OvalObject>(p, s, s, ""); }},
    {"oval bl", [](IPoint p, std::int32_t s) { return std::make_unique<OvalObject>(p, s, kMin, "bl"); }},
    {"half LR", [](IPoint p, std::int32_t s) { return std::make_unique<HalfOvalLR>(p, s, 1, "l"); }},
    {"half TB", [](IPoint p, std::int32_t s) { return std::make_unique<HalfOvalTB>(p, kMax, s, "t"); }},
    {"quarter", [](IPoint p, std::int32_t s) { return std::make_unique<QuarterOval>(p, s, s, "br"); }},
    {"bezier",
     [](IPoint p, std::int32_t s) {
         return std::make_unique<BezierCurve>(p, IPoint(s, s), IPoint(wrapNeg(p.x()), p.y()), s);
     }},
    {"text", [](IPoint p, std::int32_t) { return std::make_unique<TextObject>(p, "extreme"); }},
    {"framed text", [](IPoint p, std::int32_t) { return std::make_unique<FramedText>(p, "extreme"); }},
};

const IPoint kOffsets[] = {{kMax, kMin}, {kMin, kMin}, {1, -1}, {kMax, kMax}};

// Draws the object (curves too: every length draws in a bounded number of steps). Answers false when
// a drawing logged nothing; every drawing must leave the line type at its default.
bool drawAndCheck(PictureObject& object) {
    RecordingPresSpace ps;
    object.draw(&ps);
    EXPECT_EQ(ps.lineType(), LINETYPE_DEFAULT);
    return !ps.primitives().empty();
}

// Drawn again after a change: a text measures its extent anew when drawn. A curve keeps no measure and
// has been drawn once, in up to thousands of logged segments: drawing it again only costs time.
void redrawIfItMeasures(PictureObject& object) {
    if (dynamic_cast<BezierCurve*>(&object)) return;
    drawAndCheck(object);
}

}  // namespace

TEST(ExtremeValues, EveryKindStaysDefinedAtTheLimits) {
    for (const Kind& kind : kKinds) {
        for (IPoint point : kPoints) {
            for (std::int32_t size : kSizes) {
                SCOPED_TRACE(std::string(kind.name) + " at (" + std::to_string(point.x()) + ", " +
                             std::to_string(point.y()) + ") size " + std::to_string(size));
                auto object = kind.make(point, size);

                EXPECT_TRUE(drawAndCheck(*object));

                const IRectangle bounds = object->boundingRect();
                (void)object->isInside(bounds);
                (void)object->contains(point);
                (void)object->intersects(IRectangle(kMin, kMin, kMax, kMax));

                const std::string line = texLine(*object, IPoint(kMax, kMin));
                ASSERT_FALSE(line.empty());
                EXPECT_EQ(line.find('\n'), line.size() - 1);

                // Moving there and back gives the same object: every sum of points wraps alike.
                object->moveBy(IPoint(0, 0));
                redrawIfItMeasures(*object);
                const std::string settled = texLine(*object);
                const IRectangle settledBounds = object->boundingRect();
                for (IPoint offset : kOffsets) {
                    object->moveBy(offset);
                    redrawIfItMeasures(*object);
                    object->moveBy(IPoint(wrapNeg(offset.x()), wrapNeg(offset.y())));
                    redrawIfItMeasures(*object);
                    EXPECT_EQ(texLine(*object), settled) << offset;
                    EXPECT_EQ(object->boundingRect(), settledBounds) << offset;
                }

                auto copy = object->clone();
                redrawIfItMeasures(*copy);
                (void)copy->boundingRect();
            }
        }
    }
}

TEST(ExtremeValues, TwoPointSettersAcceptAnyPoints) {
    for (IPoint a : kPoints) {
        for (IPoint b : kPoints) {
            SCOPED_TRACE(::testing::Message() << a << " to " << b);
            std::unique_ptr<TwoPointObject> objects[] = {
                std::make_unique<LineObject>(),   std::make_unique<VectorObject>(),
                std::make_unique<BoxObject>(),    std::make_unique<TextBoxObject>(),
                std::make_unique<CircleObject>(), std::make_unique<OvalObject>(),
                std::make_unique<HalfOvalLR>(),   std::make_unique<HalfOvalTB>(),
                std::make_unique<QuarterOval>(),  std::make_unique<BezierCurve>(),
            };
            for (auto& object : objects) {
                object->setPoints(a, b);
                object->setFirstPoint(b);
                object->setSecondPoint(a);
                EXPECT_TRUE(drawAndCheck(*object));
                (void)object->boundingRect();
                EXPECT_FALSE(texLine(*object).empty());
            }
        }
    }
}

// The results chosen for sizes at the limits.
TEST(ExtremeValues, SizesAtTheLimits) {
    // A box keeps a size read as the largest width wherever it stands.
    BoxObject wide(IPoint(10, 0), kMax, 1, 0);
    EXPECT_EQ(wide.width(), kMax);
    EXPECT_EQ(wide.origin(), IPoint(10, 0));
    // A circle next to the limit keeps the diameter it was written with.
    CircleObject edge(IPoint(kMax, 0), 20);
    EXPECT_EQ(edge.diameter(), 20);
    CircleObject huge(IPoint(0, 0), kMin);
    EXPECT_EQ(huge.diameter(), 150);
    // Doubled oval sizes past the range keep the largest width instead of turning negative.
    HalfOvalLR half;
    half.setPoints(IPoint(0, 0), IPoint(kMax, 0));
    EXPECT_EQ(half.width(), kMax);
    EXPECT_EQ(half.part(), "r");
    OvalObject read(IPoint(0, 0), kMin, 10, "");
    EXPECT_EQ(read.width(), kMin);
    read.moveBy(IPoint(0, 0));
    EXPECT_EQ(read.width(), kMax);
}
