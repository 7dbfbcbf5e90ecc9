/*
 * Tests PictureObjectList: it owns the objects added with addAsLast and deletes them on removal,
 * on removeAll and on its own destruction, while releaseAll and replaceAt hand ownership back.
 * Tracked records its id in a vector when destroyed, so tests see which objects died and in what
 * order. Cursors are bound to one list and read through that list's elementAt, which throws
 * IException for an invalid or foreign cursor. Applicator functions are passed to allElementsDo
 * and removeAllMatching, with an optional extra argument, and generation() changes when an object
 * leaves the list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Recorded.h"
#include "model/Applicators.h"
#include "model/BoxObject.h"
#include "model/CircleObject.h"
#include "model/PictureObjectList.h"
#include "platform/core/IException.h"

namespace {

// An object that says who it is and when it is destroyed.
class Tracked : public TwoPointObject {
public:
    // Both points sit at the given point, so the rectangle is that point grown by two on each
    // side, which the area-selection test relies on.
    Tracked(int id, std::vector<int>* destroyed, IPoint at = IPoint())
        : TwoPointObject(at, at), id(id), destroyed_(destroyed) {}
    // A null vector means the destruction is not recorded; objects whose end is not checked are
    // built with nullptr.
    ~Tracked() override {
        if (destroyed_) destroyed_->push_back(id);
    }
    // Draws at (id, id); in the applicator test each call counts as one recorded primitive, so
    // primitive counts equal objects drawn.
    void draw(IPresSpaceHandle hps) override {
        const IPoint p(id, id);
        GpiMove(hps, &p);
        GpiLine(hps, &p);
    }
    int id;

private:
    // Not owned: the vector outlives the list by the fixture's declaration order.
    std::vector<int>* destroyed_;
};

class ListTest : public ::testing::Test {
protected:
    // Adds objects 1..n, object i at (10 i, 10 i).
    void fill(int n) {
        for (int i = 1; i <= n; ++i)
            list.addAsLast(std::make_unique<Tracked>(i, &destroyed, IPoint(10 * i, 10 * i)));
    }
    // Ids in forward cursor order, the usual check of the list's contents.
    std::vector<int> idsForwards() {
        std::vector<int> ids;
        PictureObjectList::Cursor cursor(list);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            ids.push_back(static_cast<Tracked&>(list.elementAt(cursor)).id);
        return ids;
    }

    std::vector<int> destroyed;  // declared before the list: the list dies first
    PictureObjectList list{10};
};

// Returning true keeps allElementsDo walking.
bool countVisit(PictureObject&, int* visits) {
    ++*visits;
    return true;
}

// Records each visit and returns false on id 3, which stops the walk right after that object.
bool stopAtThird(PictureObject& object, std::vector<int>* seen) {
    seen->push_back(static_cast<Tracked&>(object).id);
    return static_cast<Tracked&>(object).id != 3;
}

bool hasEvenId(PictureObject& object) { return static_cast<Tracked&>(object).id % 2 == 0; }

// The limit is the extra argument passed through removeAllMatching.
bool idAbove(PictureObject& object, int limit) { return static_cast<Tracked&>(object).id > limit; }

}  // namespace

TEST_F(ListTest, EmptyList) {
    // On an empty list allElementsDo visits nothing and still reports true, removal returns zero,
    // and no cursor position exists.
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.numberOfElements(), 0u);
    int visits = 0;
    EXPECT_TRUE(list.allElementsDo(countVisit, &visits));
    EXPECT_EQ(visits, 0);
    EXPECT_EQ(list.removeAllMatching(objectIsSelected), 0u);
    PictureObjectList::Cursor cursor(list);
    EXPECT_FALSE(cursor.setToFirst());
    EXPECT_FALSE(cursor.setToLast());
    EXPECT_FALSE(cursor.isValid());
    EXPECT_THROW(list.elementAt(cursor), IException);
}

TEST_F(ListTest, CursorsWalkBothWaysAndRunOffTheEnds) {
    fill(3);
    EXPECT_EQ(idsForwards(), (std::vector<int>{1, 2, 3}));
    std::vector<int> backwards;
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToLast(); cursor.isValid(); cursor.setToPrevious())
        backwards.push_back(static_cast<Tracked&>(list.elementAt(cursor)).id);
    EXPECT_EQ(backwards, (std::vector<int>{3, 2, 1}));
    // Off the front, an invalid cursor stays invalid whichever way it is moved.
    EXPECT_FALSE(cursor.isValid());
    EXPECT_FALSE(cursor.setToNext());
    EXPECT_FALSE(cursor.setToPrevious());
    EXPECT_THROW(list.elementAt(cursor), IException);
    // Only setToFirst or setToLast brings the cursor back; from the first element setToPrevious
    // fails.
    EXPECT_TRUE(cursor.setToFirst());
    EXPECT_FALSE(cursor.setToPrevious());
}

TEST_F(ListTest, CursorOfAnotherListIsRefused) {
    fill(2);
    PictureObjectList other;
    other.addAsLast(std::make_unique<PictureObject>());
    PictureObjectList::Cursor foreign(other);
    ASSERT_TRUE(foreign.setToFirst());
    // A cursor made on another list is refused even though it is valid there, through the const
    // overload as well.
    EXPECT_THROW(list.elementAt(foreign), IException);
    const PictureObjectList& constList = list;
    EXPECT_THROW(constList.elementAt(foreign), IException);
}

TEST_F(ListTest, CursorBecomesInvalidWhenItsElementIsGone) {
    fill(3);
    PictureObjectList::Cursor cursor(list);
    cursor.setToLast();
    // The cursor sits on object 3, which survives; removing object 2 still leaves it invalid, so a
    // removal invalidates cursors on kept elements too.
    list.removeAllMatching(hasEvenId);
    EXPECT_FALSE(cursor.isValid());
    EXPECT_THROW(list.elementAt(cursor), IException);
}

TEST_F(ListTest, AllElementsDoStopsAtTheFirstFalse) {
    fill(5);
    std::vector<int> seen;
    // The walk stops after object 3 and allElementsDo returns that false.
    EXPECT_FALSE(list.allElementsDo(stopAtThird, &seen));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(ListTest, RemoveAllMatchingDeletesInOrderAndKeepsTheRest) {
    fill(6);
    EXPECT_EQ(list.removeAllMatching(hasEvenId), 3u);
    // Removed objects are deleted in list order.
    EXPECT_EQ(destroyed, (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(idsForwards(), (std::vector<int>{1, 3, 5}));
    // With the extra argument 2, objects 3 and 5 go and object 1 stays.
    EXPECT_EQ(list.removeAllMatching(idAbove, 2), 2u);
    EXPECT_EQ(idsForwards(), (std::vector<int>{1}));
    EXPECT_EQ(list.numberOfElements(), 1u);
}

TEST_F(ListTest, RemoveAllDeletesEverything) {
    fill(3);
    list.removeAll();
    EXPECT_TRUE(list.isEmpty());
    // removeAll deletes front to back.
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));
}

TEST(PictureObjectList, DestroyingTheListDeletesItsObjects) {
    std::vector<int> destroyed;
    {
        PictureObjectList list;
        list.addAsLast(std::make_unique<Tracked>(1, &destroyed));
        list.addAsLast(std::make_unique<Tracked>(2, &destroyed));
    }
    EXPECT_EQ(destroyed.size(), 2u);
}

TEST_F(ListTest, ReleasedObjectsLiveOnInTheTargetList) {
    fill(3);
    PictureObjectList picture(100);
    picture.addAsLast(std::make_unique<Tracked>(9, &destroyed));
    // releaseAll hands out the owners and empties the list; appendObject moves each after object
    // 9, and nothing is deleted on the way.
    for (auto& object : list.releaseAll()) EXPECT_TRUE(appendObject(std::move(object), picture));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(destroyed.empty());
    std::vector<int> ids;
    PictureObjectList::Cursor cursor(picture);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        ids.push_back(static_cast<Tracked&>(picture.elementAt(cursor)).id);
    EXPECT_EQ(ids, (std::vector<int>{9, 1, 2, 3}));
    picture.removeAll();
    // Deletion now happens in the target list, in its order.
    EXPECT_EQ(destroyed, (std::vector<int>{9, 1, 2, 3}));
}

TEST_F(ListTest, NullIsNotAnObject) {
    // A null pointer throws and leaves the list as it was.
    EXPECT_THROW(list.addAsLast(nullptr), IException);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(ListTest, ReplacingKeepsThePlaceAndHandsTheOldObjectBack) {
    fill(3);
    PictureObjectList::Cursor cursor(list);
    cursor.setToFirst();
    cursor.setToNext();
    // The cursor is on object 2; replaceAt puts 9 in its place and returns 2's owner instead of
    // deleting it.
    std::unique_ptr<PictureObject> old = list.replaceAt(cursor, std::make_unique<Tracked>(9, &destroyed));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(static_cast<Tracked&>(*old).id, 2);
    EXPECT_TRUE(destroyed.empty());
    // The cursor stays valid and now reads the replacement.
    ASSERT_TRUE(cursor.isValid());
    EXPECT_EQ(static_cast<Tracked&>(list.elementAt(cursor)).id, 9);
    EXPECT_EQ(idsForwards(), (std::vector<int>{1, 9, 3}));
    // A null replacement throws and object 9 stays.
    EXPECT_THROW(list.replaceAt(cursor, nullptr), IException);
    cursor.setToNext();
    cursor.setToNext();
    // Two steps from 9 pass 3 and leave the cursor invalid, so replaceAt throws and the list is
    // unchanged.
    EXPECT_THROW(list.replaceAt(cursor, std::make_unique<Tracked>(8, nullptr)), IException);
    EXPECT_EQ(idsForwards(), (std::vector<int>{1, 9, 3}));
}

// The walks the program makes over large pictures: one pass, in linear time.
TEST(PictureObjectList, LargePicturesAreWalkedAndThinnedInOnePass) {
    // Even x values are selected, so removal leaves x = 1, 3, ..., 199999; the walk checks each in
    // order and ends with expected at 200001.
    constexpr int kCount = 200000;
    PictureObjectList list(100);
    for (int i = 0; i < kCount; ++i) {
        auto circle = std::make_unique<CircleObject>(IPoint(i, 0), 10);
        if (i % 2 == 0) circle->select();
        list.addAsLast(std::move(circle));
    }
    EXPECT_EQ(list.removeAllMatching(objectIsSelected), static_cast<std::size_t>(kCount / 2));
    PictureObjectList::Cursor cursor(list);
    int expected = 1;
    bool inOrder = true;
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext(), expected += 2)
        inOrder = inOrder && static_cast<CircleObject&>(list.elementAt(cursor)).firstPoint().x() == expected;
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, kCount + 1);
}

TEST_F(ListTest, ApplicatorsSelectDeselectMoveAndDraw) {
    fill(4);
    RecordingPresSpace ps;
    // Everything is selected and removed, then a fresh 1..4 is filled for the drawing checks.
    EXPECT_TRUE(list.allElementsDo(selectObject));
    EXPECT_EQ(list.removeAllMatching(objectIsSelected), 4u);

    fill(4);
    // Nothing is selected yet, so drawIfSelected records nothing.
    EXPECT_TRUE(list.allElementsDo(drawIfSelected, IPresSpaceHandle(&ps)));
    EXPECT_TRUE(ps.primitives().empty());
    EXPECT_TRUE(list.allElementsDo(drawObject, IPresSpaceHandle(&ps)));
    EXPECT_EQ(ps.primitives().size(), 4u);

    // Area selection: objects 2 and 3 (rectangles (18, 18, 22, 22) and (28, 28, 32, 32)) lie inside.
    ps.clear();
    // Select, then deselect every object, so area selection starts from none.
    list.allElementsDo(selectObject);
    list.allElementsDo(deselectObject);
    std::vector<PictureObject*> newlySelected;
    // selectIfInside selects the objects whose rectangle lies inside the area and appends only
    // those it newly selected, in list order.
    EXPECT_TRUE(list.allElementsDo(selectIfInside, SelectionArea{IRectangle(18, 18, 32, 32), &newlySelected}));
    const auto ids = [](const std::vector<PictureObject*>& objects) {
        std::vector<int> v;
        for (PictureObject* o : objects) v.push_back(static_cast<Tracked*>(o)->id);
        return v;
    };
    EXPECT_EQ(ids(newlySelected), (std::vector<int>{2, 3}));
    std::vector<int> selected;
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        if (objectIsSelected(list.elementAt(cursor)))
            selected.push_back(static_cast<Tracked&>(list.elementAt(cursor)).id);
    EXPECT_EQ(selected, (std::vector<int>{2, 3}));

    ps.clear();
    EXPECT_TRUE(list.allElementsDo(drawIfSelected, IPresSpaceHandle(&ps)));
    EXPECT_EQ(ps.primitives().size(), 2u);

    // Area selection never deselects: a larger area adds object 1, object 2 stays selected and is not
    // new.
    newlySelected.clear();
    // Object 1's rectangle (8, 8, 12, 12) now fits as well.
    list.allElementsDo(selectIfInside, SelectionArea{IRectangle(0, 0, 22, 22), &newlySelected});
    EXPECT_EQ(ids(newlySelected), (std::vector<int>{1}));
    EXPECT_EQ(list.removeAllMatching(objectIsSelected), 3u);
    EXPECT_EQ(idsForwards(), (std::vector<int>{4}));

    EXPECT_TRUE(list.allElementsDo(moveObject, IPoint(5, -5)));
    cursor.setToFirst();
    // Object 4 at (40, 40) moved by (5, -5).
    EXPECT_EQ(static_cast<Tracked&>(list.elementAt(cursor)).firstPoint(), IPoint(45, 35));
}

TEST_F(ListTest, GenerationCountsEveryDepartureButNoArrival) {
    const struct {
        const char* what;
        void (*change)(PictureObjectList&);
        bool departs;
    } cases[] = {
        {"add", [](PictureObjectList& l) { l.addAsLast(std::make_unique<Tracked>(5, nullptr)); }, false},
        {"remove none", [](PictureObjectList& l) { l.removeAllMatching(objectIsSelected); }, false},
        {"remove some", [](PictureObjectList& l) { l.removeAllMatching(hasEvenId); }, true},
        {"replace", [](PictureObjectList& l) {
             PictureObjectList::Cursor at(l);
             at.setToFirst();
             l.replaceAt(at, std::make_unique<Tracked>(7, nullptr));
         }, true},
        {"release", [](PictureObjectList& l) { l.releaseAll(); }, true},
        {"release empty", [](PictureObjectList& l) { l.releaseAll(); }, false},
        {"add again", [](PictureObjectList& l) { l.addAsLast(std::make_unique<Tracked>(6, nullptr)); },
         false},
        // Emptying begins a new picture even when the old one held nothing.
        {"remove all", [](PictureObjectList& l) { l.removeAll(); }, true},
        {"remove all empty", [](PictureObjectList& l) { l.removeAll(); }, true},
    };
    fill(4);
    // The cases run in order on one list, each on what the previous one left: release empty
    // follows release, and remove all empty follows remove all. remove none finds nothing to
    // remove because fill selects nothing.
    for (const auto& c : cases) {
        const std::uint64_t before = list.generation();
        c.change(list);
        EXPECT_EQ(list.generation() != before, c.departs) << c.what;
    }
}

TEST_F(ListTest, SelectedObjectsAreClonedInOrder) {
    fill(4);
    PictureObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        if (hasEvenId(list.elementAt(cursor))) list.elementAt(cursor).select();
    PictureObjectList dragList(10);
    // Objects 2 and 4 are selected; collectSelectedClones appends an unselected clone of each to
    // dragList, in list order.
    EXPECT_TRUE(list.allElementsDo(collectSelectedClones, dragList));
    std::vector<IPoint> cloned;
    PictureObjectList::Cursor dragged(dragList);
    for (dragged.setToFirst(); dragged.isValid(); dragged.setToNext()) {
        const auto& clone = static_cast<const TwoPointObject&>(dragList.elementAt(dragged));
        EXPECT_FALSE(clone.isSelected());
        cloned.push_back(clone.firstPoint());
    }
    // Tracked clones as a plain TwoPointObject; the sources stay in the list, still selected.
    EXPECT_EQ(cloned, (std::vector<IPoint>{{20, 20}, {40, 40}}));
    EXPECT_EQ(list.numberOfElements(), 4u);
    EXPECT_EQ(list.removeAllMatching(objectIsSelected), 2u);
}
