// A picture box: a borderless area that draws its picture from the
// top-left corner, scaled as the window's resolution scales everything; and
// the panel of a page, which holds the page's controls.
#pragma once

#include "window/form/controls.h"
#include "window/win32/control.h"

namespace stowbin::window::win32 {

class PictureBox : public Win32Control<form::Control> {
public:
    // A picture: one of the program's bitmap resources.
    PictureBox(HWND parent, int id, int bitmapResource);
    ~PictureBox();
    PictureBox(const PictureBox&) = delete;
    PictureBox& operator=(const PictureBox&) = delete;

    // Loads the picture again at the size the resolution asks for.
    void scaleTo(int dpi);

private:
    int m_resource;
    HBITMAP m_bitmap = nullptr;
};

// A page: a container the keyboard moves into, whose controls' notifications
// go on to the window.
class PagePanel : public Win32Control<form::Control> {
public:
    explicit PagePanel(HWND parent);
    static void registerClass();
};

}  // namespace stowbin::window::win32
