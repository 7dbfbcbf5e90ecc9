/*
 * Checks what all picture-object classes share: the kind name each loads from the string
 * resources, cloning, the selected flag, the marker TeX line of the base classes, hit tests
 * against the bounding rectangle, the two-point setters, and how editProperties reaches an
 * installed PropertyEditor. kKinds holds one value-constructed object per class with the resource
 * id its kindName() must match, and three tests loop over it. Property editing goes through an
 * editor installed with installPropertyEditor and read back by propertyEditor(); the fixture
 * installs a fake and removes it again, and WithoutAnEditorNothingHappens asserts that none is
 * left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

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
#include "model/PropertyEditor.h"
#include "model/QuarterOval.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "model/VectorObject.h"
#include "platform/core/ResourceLibrary.h"

namespace {

// One class under test: a label for failure messages, the string id of its kind name, and a
// factory for a fresh object.
struct Kind {
    const char* name;
    unsigned long kindNameId;
    std::function<std::unique_ptr<PictureObject>()> make;  // a value-constructed object
};

// Classes listed with the same id must load the same name, as the four oval classes do.
const Kind kKinds[] = {
    {"PictureObject", 4300, [] { return std::make_unique<PictureObject>(); }},
    {"TwoPointObject", 4300, [] { return std::make_unique<TwoPointObject>(IPoint(1, 2), IPoint(30, 40)); }},
    {"LineObject", 4301, [] { return std::make_unique<LineObject>(IPoint(1, 2), 2, 1, 200); }},
    {"VectorObject", 4302, [] { return std::make_unique<VectorObject>(IPoint(1, 2), -3, 1, 300); }},
    {"BoxObject", 4303, [] { return std::make_unique<BoxObject>(IPoint(1, 2), 300, 100, 20); }},
    {"TextBoxBase", 4300,
     [] { return std::make_unique<TextBoxBase>(IPoint(1, 2), IPoint(30, 40), "Label", "tl"); }},
    {"TextBoxObject", 4304,
     [] { return std::make_unique<TextBoxObject>(IPoint(1, 2), 300, 100, 0, "Label", "br"); }},
    {"CircleObject", 4305, [] { return std::make_unique<CircleObject>(IPoint(1, 2), 60); }},
    {"DiskObject", 4306, [] { return std::make_unique<DiskObject>(IPoint(1, 2), 60); }},
    {"OvalObject", 4307, [] { return std::make_unique<OvalObject>(IPoint(1, 2), 201, 100, "t"); }},
    {"HalfOvalLR", 4307, [] { return std::make_unique<HalfOvalLR>(IPoint(1, 2), 200, 100, "l"); }},
    {"HalfOvalTB", 4307, [] { return std::make_unique<HalfOvalTB>(IPoint(1, 2), 200, 100, "b"); }},
    {"QuarterOval", 4307, [] { return std::make_unique<QuarterOval>(IPoint(1, 2), 200, 100, "tr"); }},
    {"BezierCurve", 4311,
     [] { return std::make_unique<BezierCurve>(IPoint(1, 2), IPoint(100, 200), IPoint(200, 0), 40); }},
    {"TextObject", 4300, [] { return std::make_unique<TextObject>(IPoint(1, 2), "Hello"); }},
    {"FramedText", 4300, [] { return std::make_unique<FramedText>(IPoint(1, 2), "Hello"); }},
};

}  // namespace

TEST(PictureObject, EveryClassCarriesItsKindName) {
    for (const Kind& kind : kKinds) {
        auto object = kind.make();
        // loadString with the listed id gives the expected name, so the check is on the pairing of
        // class and id, not on the text.
        EXPECT_EQ(object->kindName(), loadString(kind.kindNameId)) << kind.name;
    }
    // The default constructors load the same names as the value constructors.
    EXPECT_EQ(LineObject().kindName(), loadString(4301));
    EXPECT_EQ(VectorObject().kindName(), loadString(4302));
    EXPECT_EQ(BoxObject().kindName(), loadString(4303));
    EXPECT_EQ(TextBoxObject().kindName(), loadString(4304));
    EXPECT_EQ(CircleObject().kindName(), loadString(4305));
    EXPECT_EQ(DiskObject().kindName(), loadString(4306));
    EXPECT_EQ(QuarterOval().kindName(), loadString(4307));
    EXPECT_EQ(BezierCurve().kindName(), loadString(4311));
    EXPECT_EQ(FramedText().kindName(), loadString(4300));
}

TEST(PictureObject, CloneIsOfTheSameClassWithTheSameValuesAndNotSelected) {
    for (const Kind& kind : kKinds) {
        auto object = kind.make();
        object->moveBy(IPoint(0, 0));  // settles fields a value constructor may leave uneven
        object->select();
        auto copy = object->clone();
        ASSERT_TRUE(copy) << kind.name;
        EXPECT_EQ(classOf(*copy), classOf(*object)) << kind.name;
        EXPECT_FALSE(copy->isSelected()) << kind.name;
        EXPECT_TRUE(object->isSelected()) << kind.name << ": the original stays selected";
        // The TeX line, kind name and rectangle are compared as the observable values of each
        // class.
        EXPECT_EQ(texLine(*copy), texLine(*object)) << kind.name;
        EXPECT_EQ(copy->kindName(), object->kindName()) << kind.name;
        EXPECT_EQ(copy->boundingRect(), object->boundingRect()) << kind.name;
        // The clone shares nothing: changing it leaves the original as it was.
        const IRectangle before = object->boundingRect();
        // A move this far off the original's rectangle would show in the original if any geometry
        // were shared.
        copy->moveBy(IPoint(1000, 1000));
        EXPECT_EQ(object->boundingRect(), before) << kind.name;
    }
}

TEST(PictureObject, SelectedFlagFollowsSelectAndDeselect) {
    PictureObject object;
    EXPECT_FALSE(object.isSelected());
    object.select();
    // A second select changes nothing, and one deselect clears the flag.
    object.select();
    EXPECT_TRUE(object.isSelected());
    object.deselect();
    EXPECT_FALSE(object.isSelected());
}

TEST(PictureObject, AbstractClassesWriteTheMarkerLine) {
    const char* marker = "# Abstract Base Class shouldn't appear here\n";
    EXPECT_EQ(texLine(PictureObject(), IPoint(5, 5)), marker);
    EXPECT_EQ(texLine(TwoPointObject(IPoint(1, 2), IPoint(3, 4))), marker);
    EXPECT_EQ(texLine(TextBoxBase(IPoint(1, 2), IPoint(3, 4), "x", "t")), marker);
}

TEST(PictureObject, PlainObjectIsHarmless) {
    PictureObject object;
    EXPECT_TRUE(drawn(object).empty());
    object.moveBy(IPoint(10, 10));
    // Moving or recalculating leaves the base rectangle at (0, 0, 0, 0).
    object.recalc();
    EXPECT_EQ(object.boundingRect(), IRectangle(0, 0, 0, 0));
    EXPECT_EQ(classOf(*object.clone()), typeid(PictureObject));
}

// Hit tests on a plain object, whose rectangle is (0, 0, 0, 0).
TEST(PictureObject, HitTestsOnTheEmptyRectangle) {
    PictureObject object;
    // contains is false for every point, (0, 0) included, because the rectangle has no area under
    // the half-open rule.
    for (IPoint p : {IPoint(0, 0), IPoint(-1, -1), IPoint(1, 1)}) EXPECT_FALSE(object.contains(p)) << p;

    struct Case {
        IRectangle area;
        bool inside, intersects;
    } cases[] = {
        {{0, 0, 0, 0}, true, false},   {{-5, -5, 5, 5}, true, true}, {{0, -5, 5, 5}, true, false},
        {{-5, -5, 0, 0}, true, false}, {{1, 1, 5, 5}, false, false}, {{-5, -5, -1, 5}, false, false},
        {{-1, -1, 1, 1}, true, true},  {{-5, 0, 5, 5}, true, false},
    };
    // isInside holds when the area's sides reach or pass 0 on each axis, as (0, -5, 5, 5) does;
    // intersects needs the area to extend strictly past 0 on both sides of each axis, so that area
    // fails it while (-1, -1, 1, 1) passes.
    for (const Case& c : cases) {
        EXPECT_EQ(object.isInside(c.area), c.inside) << c.area;
        EXPECT_EQ(object.intersects(c.area), c.intersects) << c.area;
    }
}

// A two-point object whose points coincide at (10, 20): rectangle (8, 18, 12, 22).
TEST(PictureObject, ContainsTakesLowerAndLeftEdgesOnly) {
    // The rectangle is the span of the points grown by two on every side.
    TwoPointObject object(IPoint(10, 20), IPoint(10, 20));
    ASSERT_EQ(object.boundingRect(), IRectangle(8, 18, 12, 22));
    struct Case {
        IPoint p;
        bool contained;
    } cases[] = {
        {{8, 18}, true},  {{11, 21}, true},  {{10, 20}, true},  {{12, 20}, false}, {{10, 22}, false},
        {{7, 20}, false}, {{10, 17}, false}, {{12, 22}, false}, {{8, 21}, true},   {{11, 18}, true},
    };
    // contains is half-open: the edges x = 8 and y = 18 are in, the edges x = 12 and y = 22 are
    // out.
    for (const Case& c : cases) EXPECT_EQ(object.contains(c.p), c.contained) << c.p;
}

TEST(PictureObject, InsideAndIntersectOnTheEdges) {
    TwoPointObject object(IPoint(100, 50), IPoint(40, 80));  // rectangle (38, 48, 102, 82)
    struct Case {
        IRectangle area;
        bool inside, intersects;
    } cases[] = {
        {{38, 48, 102, 82}, true, true},     // the rectangle itself
        {{39, 48, 102, 82}, false, true},    // one unit short on the left
        {{38, 48, 101, 82}, false, true},    // one unit short on the right
        {{0, 0, 38, 100}, false, false},     // x2 on the object's x1: touching only
        {{0, 0, 39, 100}, false, true},      // one unit of overlap
        {{102, 0, 200, 100}, false, false},  // x1 on the object's x2
        {{0, 82, 200, 100}, false, false},   // y1 on the object's y2
        {{0, 0, 200, 48}, false, false},     // y2 on the object's y1
        {{-1000, -1000, 1000, 1000}, true, true},
    };
    // isInside needs the area to cover the rectangle fully; intersects needs an overlap of at
    // least one unit, so areas sharing only an edge do not intersect.
    for (const Case& c : cases) {
        EXPECT_EQ(object.isInside(c.area), c.inside) << c.area;
        EXPECT_EQ(object.intersects(c.area), c.intersects) << c.area;
    }
}

TEST(PictureObject, HitTestsUseTheKindsOwnRectangle) {
    // A circle's square is not grown and does not depend on the second point.
    CircleObject circle(IPoint(1000, 1000), 80);
    // 80 spans 960 to 1040 around 1000, half-open like the other rectangles, so x = 1040 falls
    // outside.
    EXPECT_TRUE(circle.contains(IPoint(960, 960)));
    EXPECT_FALSE(circle.contains(IPoint(1040, 1000)));
    EXPECT_TRUE(circle.isInside(IRectangle(960, 960, 1040, 1040)));
    // A text read from a file and not drawn yet covers its placeholder square.
    TextObject text(IPoint(5000, 5000), "x");
    // The square here runs from 0 to 10000 on each axis around (5000, 5000).
    EXPECT_TRUE(text.contains(IPoint(0, 0)));
    EXPECT_TRUE(text.contains(IPoint(9999, 9999)));
    EXPECT_FALSE(text.contains(IPoint(10000, 0)));
    EXPECT_TRUE(text.intersects(IRectangle(9999, 9999, 20000, 20000)));
}

TEST(PictureObject, TwoPointSettersKeepThePointsAsGiven) {
    TwoPointObject object;
    EXPECT_EQ(object.firstPoint(), IPoint(0, 0));
    EXPECT_EQ(object.secondPoint(), IPoint(0, 0));
    // setPoints keeps the points unsorted: the first may lie above and right of the second.
    object.setPoints(IPoint(50, 60), IPoint(10, 20));
    EXPECT_EQ(object.firstPoint(), IPoint(50, 60));
    EXPECT_EQ(object.secondPoint(), IPoint(10, 20));
    object.setFirstPoint(IPoint(-5, -6));
    object.setSecondPoint(IPoint(7, 8));
    // moveBy shifts both points: (-5, -6) + (10, 100) = (5, 94) and (7, 8) + (10, 100) = (17,
    // 108).
    object.moveBy(IPoint(10, 100));
    EXPECT_EQ(object.firstPoint(), IPoint(5, 94));
    EXPECT_EQ(object.secondPoint(), IPoint(17, 108));
}

namespace {

// Answers each edit call with answer and records which dialog was asked for, on which object and
// owner; showNoProperties also keeps the kind name it was shown.
class FakeEditor : public PropertyEditor {
public:
    bool editBox(BoxObject& box, IWindow* owner) override { return note("box", box, owner); }
    bool editTextBox(TextBoxObject& textBox, IWindow* owner) override {
        return note("textBox", textBox, owner);
    }
    bool editText(TextObject& text, IWindow* owner) override { return note("text", text, owner); }
    bool editBezier(BezierCurve& curve, IWindow* owner) override { return note("bezier", curve, owner); }
    void showNoProperties(const PictureObject& object, IWindow* owner) override {
        note("none", object, owner);
        title = object.kindName();
    }

    bool answer = true;
    // Tags are appended, so after clearing it shows exactly the calls made by one editProperties.
    std::string called;
    const PictureObject* object = nullptr;
    IWindow* owner = nullptr;
    IString title;

private:
    // Shared by every override: records the call and returns the preset answer, which
    // showNoProperties discards.
    bool note(const char* what, const PictureObject& o, IWindow* w) {
        called += what;
        object = &o;
        owner = w;
        return answer;
    }
};

class EditorInstalled : public ::testing::Test {
protected:
    // The editor is installed for each test and removed in TearDown, so tests outside this fixture
    // see none.
    void SetUp() override { installPropertyEditor(&editor); }
    void TearDown() override { installPropertyEditor(nullptr); }
    FakeEditor editor;
};

}  // namespace

TEST_F(EditorInstalled, EachKindReachesItsDialog) {
    struct Case {
        const char* kind;
        const char* dialog;
    } cases[] = {
        {"PictureObject", "none"},    {"TwoPointObject", "none"}, {"LineObject", "none"},
        {"VectorObject", "none"},     {"BoxObject", "box"},       {"TextBoxBase", "none"},
        {"TextBoxObject", "textBox"}, {"CircleObject", "none"},   {"DiskObject", "none"},
        {"OvalObject", "none"},       {"HalfOvalLR", "none"},     {"HalfOvalTB", "none"},
        {"QuarterOval", "none"},      {"BezierCurve", "bezier"},  {"TextObject", "text"},
        {"FramedText", "text"},
    };
    // An owner value compared only by identity: the fake stores it and the test checks that it
    // came through.
    auto* owner = reinterpret_cast<IWindow*>(0x1234);
    for (const Case& c : cases) {
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds)
            if (std::string(k.name) == c.kind) kind = &k;
        ASSERT_NE(kind, nullptr) << c.kind;
        auto object = kind->make();
        const bool hasDialog = std::string(c.dialog) != "none";
        // Both answers are tried on the same object.
        for (bool answer : {true, false}) {
            editor.called.clear();
            editor.answer = answer;
            const bool result = object->editProperties(owner);
            EXPECT_EQ(editor.called, c.dialog) << c.kind;
            EXPECT_EQ(editor.object, object.get()) << c.kind;
            EXPECT_EQ(editor.owner, owner) << c.kind;
            // Without a dialog nothing can change: always false. A dialog's answer is passed on.
            EXPECT_EQ(result, hasDialog && answer) << c.kind;
        }
        if (!hasDialog) {
            // Classes without a dialog pass their own kind name to showNoProperties.
            EXPECT_EQ(editor.title, object->kindName()) << c.kind;
        }
    }
}

TEST(PropertyEditing, WithoutAnEditorNothingHappens) {
    // No editor may be left installed, or the false results below would come from it.
    ASSERT_EQ(propertyEditor(), nullptr);
    BoxObject box(IPoint(0, 0), 10, 10, 25);
    TextObject text(IPoint(0, 0), "x");
    BezierCurve curve(IPoint(0, 0), IPoint(5, 5), IPoint(10, 0), 7);
    LineObject line(IPoint(0, 0), 1, 1, 10);
    EXPECT_FALSE(box.editProperties(nullptr));
    EXPECT_FALSE(text.editProperties(nullptr));
    EXPECT_FALSE(curve.editProperties(nullptr));
    EXPECT_FALSE(line.editProperties(nullptr));
    // The values given at construction, dash length 25 and point count 7, are untouched.
    EXPECT_EQ(box.dashLength(), 25);
    EXPECT_EQ(curve.pointCount(), 7);
}

TEST(PositionedText, DefaultIsTheDefaultTextCentred) {
    PositionedText label;
    // The default text comes from the string resources and the position is empty.
    EXPECT_EQ(label.text(), loadString(4312));
    EXPECT_EQ(label.position(), "");
    // The copy is independent: changing it leaves the original's text and position.
    PositionedText copy = label;
    copy.setText("changed");
    copy.setPosition("tl");
    EXPECT_EQ(label.text(), loadString(4312));
    EXPECT_EQ(copy.text(), "changed");
    EXPECT_EQ(copy.position(), "tl");
}
