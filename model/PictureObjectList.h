#pragma once
// The picture: an ordered list of objects that owns them. The order of adding is the drawing order
// (later objects over earlier ones) and the order of the picture file. An object added belongs to the
// list; one removed by removeAll or removeAllMatching is deleted; releaseAll hands them all back instead.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "model/PictureObject.h"

class PictureObjectList {
public:
    // A position in one list. It runs off either end into the invalid state; asking the list for the
    // element at an invalid cursor, or at a cursor of another list, raises IException.
    class Cursor {
    public:
        explicit Cursor(const PictureObjectList& list) : list_(&list) {}
        // Each answers isValid() after the move.
        bool setToFirst();
        bool setToNext();
        bool setToLast();
        bool setToPrevious();
        bool isValid() const { return valid_ && index_ < list_->objects_.size(); }

    private:
        friend class PictureObjectList;
        const PictureObjectList* list_;
        std::size_t index_ = 0;
        bool valid_ = false;
    };

    // The hint is the number of elements expected; the list grows past it as needed.
    explicit PictureObjectList(std::size_t expectedElements = 100);
    PictureObjectList(const PictureObjectList&) = delete;
    PictureObjectList& operator=(const PictureObjectList&) = delete;

    // Takes the object over.
    void addAsLast(std::unique_ptr<PictureObject> object);
    // Deletes every object.
    void removeAll();
    // Removes and deletes, in list order, every object the predicate is true for; the others keep their
    // order. Answers the number removed.
    template <typename Argument>
    std::size_t removeAllMatching(bool (*predicate)(PictureObject&, Argument),
                                  std::type_identity_t<Argument> argument);
    std::size_t removeAllMatching(bool (*predicate)(PictureObject&));
    // Calls the applicator for each object from first to last and stops at the first that answers
    // false. True when every object was visited.
    template <typename Argument>
    bool allElementsDo(bool (*applicator)(PictureObject&, Argument), std::type_identity_t<Argument> argument);
    bool allElementsDo(bool (*applicator)(PictureObject&));
    // Puts the object in the place of the one at the cursor, which it hands back; the cursor stays valid.
    std::unique_ptr<PictureObject> replaceAt(const Cursor& cursor, std::unique_ptr<PictureObject> object);
    // Empties the list without deleting: the caller owns the objects afterwards, in list order.
    std::vector<std::unique_ptr<PictureObject>> releaseAll();

    bool isEmpty() const { return objects_.empty(); }
    std::size_t numberOfElements() const { return objects_.size(); }
    // Goes up on every removeAll and whenever objects leave the list through removeAllMatching,
    // replaceAt or releaseAll; adding leaves it alone. A pointer to an element or a cursor position kept from one
    // generation is to be trusted only while the generation is unchanged.
    std::uint64_t generation() const { return generation_; }
    PictureObject& elementAt(const Cursor& cursor);
    const PictureObject& elementAt(const Cursor& cursor) const;

private:
    template <typename Predicate>
    std::size_t removeMatching(Predicate&& predicate);
    std::size_t checkedIndex(const Cursor& cursor) const;

    std::vector<std::unique_ptr<PictureObject>> objects_;
    std::uint64_t generation_ = 0;
};

template <typename Predicate>
std::size_t PictureObjectList::removeMatching(Predicate&& predicate) {
    // One pass: the objects kept close up in order, the matching ones are deleted as they are found.
    std::size_t kept = 0;
    std::size_t i = 0;
    try {
        for (; i < objects_.size(); ++i) {
            if (predicate(*objects_[i])) {
                objects_[i].reset();
            } else {
                if (kept != i) objects_[kept] = std::move(objects_[i]);
                ++kept;
            }
        }
    } catch (...) {
        // Objects not yet tested stay in the list behind the ones kept.
        for (; i < objects_.size(); ++i) {
            if (!objects_[i]) continue;
            if (kept != i) objects_[kept] = std::move(objects_[i]);
            ++kept;
        }
        if (kept != objects_.size()) ++generation_;
        objects_.resize(kept);
        throw;
    }
    const std::size_t removed = objects_.size() - kept;
    if (removed != 0) ++generation_;
    objects_.resize(kept);
    return removed;
}

template <typename Argument>
std::size_t PictureObjectList::removeAllMatching(bool (*predicate)(PictureObject&, Argument),
                                                 std::type_identity_t<Argument> argument) {
    return removeMatching([&](PictureObject& object) { return predicate(object, argument); });
}

inline std::size_t PictureObjectList::removeAllMatching(bool (*predicate)(PictureObject&)) {
    return removeMatching(predicate);
}

template <typename Argument>
bool PictureObjectList::allElementsDo(bool (*applicator)(PictureObject&, Argument),
                                      std::type_identity_t<Argument> argument) {
    // By index: an applicator that adds to this list must not invalidate the walk.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (!applicator(*objects_[i], argument)) return false;
    return true;
}

inline bool PictureObjectList::allElementsDo(bool (*applicator)(PictureObject&)) {
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (!applicator(*objects_[i])) return false;
    return true;
}
