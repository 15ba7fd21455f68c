// A control given a window procedure of its own in front of the system's,
// its object in GWLP_USERDATA. Not SetWindowSubclass: that finds its data
// with GetPropW at every message, which Wine asks its server for, 57 us a
// message, and filling or scrolling a list of many rows sends many.
#pragma once

#include <windows.h>

namespace stowbin::window::win32 {

// Puts procedure in front of the control's window procedure, with owner
// beside it; gives back the procedure it replaced, for every message that
// procedure leaves to the control.
inline WNDPROC TakeWindowProcedure(HWND control, void* owner, WNDPROC procedure) {
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

// The owner TakeWindowProcedure put beside the control.
template <class Owner>
Owner* ProcedureOwner(HWND control) {
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

}  // namespace stowbin::window::win32
