#pragma once
// One dragged object: its types (a text naming one type or several, "Plain Text" for a text file), the
// directory it lies in (its container name, ending in "/") and its file name (its source name).
//
// Items are values: the drop-target handling copies each dropped item into the program's own item class
// (IDMItemProviderFor) and calls targetDrop on the copy.
#include "platform/core/IString.h"

class IDMTargetDropEvent;

class IDMItem {
public:
    IDMItem(IString types, IString containerName, IString sourceName);
    IDMItem(const IDMItem&) = default;
    IDMItem& operator=(const IDMItem&) = default;
    virtual ~IDMItem() = default;

    const IString& types() const { return types_; }
    const IString& containerName() const { return containerName_; }
    const IString& sourceName() const { return sourceName_; }

    // Called on each item dropped on a target window, in the user-interface thread. True when the item
    // took the drop; the plain item takes nothing.
    virtual bool targetDrop(IDMTargetDropEvent& event);

private:
    IString types_;
    IString containerName_;
    IString sourceName_;
};
