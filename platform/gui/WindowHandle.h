#pragma once
// Window handles: a window is named by its object. The desktop is the null handle.
class IWindow;
using HWND = IWindow*;
inline constexpr HWND HWND_DESKTOP = nullptr;
