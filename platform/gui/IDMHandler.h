#pragma once
// Makes windows targets of drag and drop. Dragged local files become items (IDMItem): "Plain Text" as
// the types when the file's content is text (its MIME type is or inherits text/plain, whatever its name
// says), else the MIME type's name; the directory with its trailing "/" as container name; the file
// name as source name. A drag without local files is refused.
//
// The default drop-target handling of an enabled window: when a drag enters, the registered provider's
// checkDragEnter judges it (a window without a provider refuses every drag); an accepted drag shows the
// usual drop indication, a refused one cannot be dropped. On the drop, the provider makes a target item
// for each dropped item and targetDrop is called on it, in the order of the items.
#include <memory>

#include "platform/gui/IDMItemProvider.h"

class IWindow;

class IDMHandler {
public:
    IDMHandler() = delete;

    static void enableDropOn(IWindow* window);
    // The window keeps the provider, replacing an earlier one, until its widget is destroyed.
    static void setItemProvider(IWindow* window, std::unique_ptr<IDMItemProvider> provider);
};
