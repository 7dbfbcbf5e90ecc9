/*
 * Moves cursors over the list by index and checks each access through checkedIndex, which rejects
 * a cursor of another list or one that has run off an end. Each change that takes objects out
 * raises generation_. A cursor keeps an index, not an object, so after a removal it may name a
 * different object or lie past the end.
 */
#include "model/PictureObjectList.h"

#include <utility>

#include "platform/core/IException.h"

bool PictureObjectList::Cursor::setToFirst() {
    index_ = 0;
    valid_ = !list_->objects_.empty();
    return valid_;
}

bool PictureObjectList::Cursor::setToNext() {
    if (isValid()) ++index_;
    // isValid also compares the index with the current size, so stepping past the last object, or
    // over a list that has shrunk, leaves the cursor invalid.
    valid_ = isValid();
    return valid_;
}

bool PictureObjectList::Cursor::setToLast() {
    valid_ = !list_->objects_.empty();
    // With three objects the cursor goes to index 2; an empty list leaves it invalid at 0.
    index_ = valid_ ? list_->objects_.size() - 1 : 0;
    return valid_;
}

bool PictureObjectList::Cursor::setToPrevious() {
    // Stepping back from index 0 makes the cursor invalid instead of wrapping round.
    if (isValid() && index_ > 0) {
        --index_;
    } else {
        valid_ = false;
    }
    return valid_;
}

PictureObjectList::PictureObjectList(std::size_t expectedElements) { objects_.reserve(expectedElements); }

void PictureObjectList::addAsLast(std::unique_ptr<PictureObject> object) {
    if (!object) throw IException("A picture object list holds objects, not null", "PictureObjectList");
    objects_.push_back(std::move(object));
}

void PictureObjectList::removeAll() {
    // Also when empty: this is how a picture is replaced, and a new one begins a new generation.
    ++generation_;
    objects_.clear();
}

std::unique_ptr<PictureObject> PictureObjectList::replaceAt(const Cursor& cursor,
                                                          std::unique_ptr<PictureObject> object) {
    const std::size_t index = checkedIndex(cursor);
    if (!object) throw IException("No object to put in the list", "PictureObjectList");
    ++generation_;
    return std::exchange(objects_[index], std::move(object));
}

std::vector<std::unique_ptr<PictureObject>> PictureObjectList::releaseAll() {
    std::vector<std::unique_ptr<PictureObject>> released;
    // Releasing an empty list hands nothing back, so the generation stays the same.
    if (!objects_.empty()) ++generation_;
    released.swap(objects_);
    return released;
}

std::size_t PictureObjectList::checkedIndex(const Cursor& cursor) const {
    if (cursor.list_ != this) throw IException("The cursor belongs to another list", "PictureObjectList");
    if (!cursor.isValid()) throw IException("The cursor is not valid", "PictureObjectList");
    return cursor.index_;
}

PictureObject& PictureObjectList::elementAt(const Cursor& cursor) { return *objects_[checkedIndex(cursor)]; }

const PictureObject& PictureObjectList::elementAt(const Cursor& cursor) const {
    return *objects_[checkedIndex(cursor)];
}
