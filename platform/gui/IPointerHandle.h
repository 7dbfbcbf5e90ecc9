#pragma once
// Mouse pointers. A handle is shared by reference count: copies add a reference, destroying a copy
// drops it. The null handle is valid and hides the pointer.
#include <cstdint>
#include <memory>

#include "platform/gui/WindowHandle.h"

using HMODULE = unsigned long;
inline constexpr unsigned long NULLHANDLE = 0;

inline constexpr std::int32_t SPTR_ARROW = 1;
inline constexpr std::int32_t SPTR_WAIT = 3;

class IPointerHandle {
public:
    IPointerHandle() = default;
    bool isNull() const { return !pointer_; }
    explicit operator bool() const { return !isNull(); }
    // The system pointer it shows; 0 for the null handle.
    std::int32_t systemPointer() const { return pointer_ ? *pointer_ : 0; }
    friend bool operator==(const IPointerHandle& a, const IPointerHandle& b) {
        return a.systemPointer() == b.systemPointer();
    }

private:
    friend IPointerHandle WinQuerySysPointer(HWND, std::int32_t, bool);
    explicit IPointerHandle(std::int32_t systemPointer)
        : pointer_(std::make_shared<const std::int32_t>(systemPointer)) {}
    std::shared_ptr<const std::int32_t> pointer_;
};

// Shows the pointer over the window the mouse is in (the one whose mouse message is being handled, or
// last was); other windows keep their own pointers. The null handle hides it there.
bool WinSetPointer(HWND desktop, const IPointerHandle& pointer);
// SPTR_ARROW or SPTR_WAIT; any other id gives the null handle. The copy flag changes nothing: handles
// are shared anyway.
IPointerHandle WinQuerySysPointer(HWND desktop, std::int32_t id, bool copy);
// The program's own module holds no pointers, so loading one from it gives the null handle.
IPointerHandle WinLoadPointer(HWND desktop, HMODULE module, unsigned long id);

// Platform side: the window whose mouse message is being handled.
void setPointerWindow(IWindow* window);
