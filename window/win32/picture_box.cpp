/*
 * Holds a picture control that reloads its bitmap for each resolution, and the panel window that
 * carries a page's controls. The picture owns the bitmap it last loaded and frees it when it is
 * replaced or destroyed. The panel's window class must be registered before the first panel is
 * created, and its procedure forwards control messages to the parent window.
 */
#include "window/win32/picture_box.h"

namespace stowbin::window::win32 {
namespace {

constexpr wchar_t kPageClass[] = L"StowbinPage";

// A page passes on what its controls tell their parent, so that the window
// handles every control alike, whichever page it is on.
LRESULT CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLOREDIT:
        case WM_DRAWITEM:
            // The parent's result is returned as well, since the colour messages answer with the
            // brush to paint with.
            return SendMessageW(GetParent(page), message, wParam, lParam);
        default:
            return DefWindowProcW(page, message, wParam, lParam);
    }
}

}  // namespace

PictureBox::PictureBox(HWND parent, int id, int bitmapResource)
    : Win32Control(MakeChild(parent, L"STATIC", SS_BITMAP, id)), m_resource(bitmapResource) {}

PictureBox::~PictureBox() {
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}

// The resource is loaded once at its own size just to measure it, then again stretched: 100 pixels
// wide at 144 dpi becomes 150. If the first load fails, the present picture stays.
void PictureBox::scaleTo(int dpi) {
    HBITMAP original = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_resource), IMAGE_BITMAP, 0, 0, 0));
    if (original == nullptr) return;
    BITMAP size{};
    GetObjectW(original, sizeof size, &size);
    DeleteObject(original);
    HBITMAP scaled = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_resource), IMAGE_BITMAP,
                   MulDiv(size.bmWidth, dpi, 96), MulDiv(size.bmHeight, dpi, 96), 0));
    SendMessageW(handle(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(scaled));
    // The old bitmap goes only after the control has been given the new one, so it is not deleted
    // while still being shown.
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    m_bitmap = scaled;
}

void PagePanel::registerClass() {
    WNDCLASSEXW page{};
    page.cbSize = sizeof page;
    page.lpfnWndProc = PageProc;
    page.hInstance = GetModuleHandleW(nullptr);
    page.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour used as a class brush is passed as its index plus one.
    page.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    page.lpszClassName = kPageClass;
    RegisterClassExW(&page);
}

PagePanel::PagePanel(HWND parent)
    : Win32Control(CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD, 0, 0, 0, 0,
                                   parent, nullptr, GetModuleHandleW(nullptr), nullptr)) {}

}  // namespace stowbin::window::win32
