#pragma once

#include "Display.h"
#include "GdiInternal.h"
#include "User.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace user {

struct WindowClass;

// What a HWND refers to.
struct Window {
    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    std::u16string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // null for a top-level window
    HWND owner = nullptr; // top-level windows only
    std::vector<HWND> children; // z-order, topmost first
    LONG_PTR id = 0; // child id; for a top-level window its menu is in `menu`
    HMENU menu = nullptr;
    LONG_PTR userData = 0;
    RECT rect {0, 0, 0, 0}; // in the parent's client coordinates; screen coordinates for top-level
    bool minimized = false;
    bool destroying = false;
    bool messageOnly = false; // its parent is HWND_MESSAGE: it is never visible and never activated
    std::vector<std::byte> extra; // the class's window extra bytes, read and written by Get/SetWindowLongPtr

    // Painting: the update region in client coordinates, whether it wants erasing, and whether the
    // non-client area needs drawing.
    gdi::Region update;
    bool erasePending = false;
    bool nonClientDirty = false;
    bool inPaint = false;

    // Top-level windows own a native window and the surface it shows; a popup menu on a display that
    // cannot place windows has none and is shown over its owner's window instead.
    display::WindowId native = 0;
    std::unique_ptr<gdi::Surface> surface;
    gdi::Region dirty; // surface coordinates changed since the last present
    bool overOwner = false;
    std::vector<gdi::Pixel> composed; // what is presented while windows are shown over this one

    bool isChild() const { return (style & WS_CHILD) != 0; }
    bool visibleFlag() const { return (style & WS_VISIBLE) != 0; }
    bool enabledFlag() const { return (style & WS_DISABLED) == 0; }
};

} // namespace user
