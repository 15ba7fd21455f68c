// A list box that keeps its entries in alphabetical order without regard to
// case, with extended selection. The entries fill one column as wide as the
// list and continue in further columns to its right, reached by scrolling
// horizontally.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "window/form/controls.h"
#include "window/form/sorted_entries.h"
#include "window/win32/control.h"

namespace stowbin::window::win32 {

class SortedListBox : public Win32Control<form::SortedListBox>, public CommandTarget {
public:
    SortedListBox(HWND parent, int id);

    std::int16_t ListCount() const override { return m_entries.count(); }
    const std::string& List(std::int16_t index) const override { return m_entries.at(index); }
    bool Contains(const std::string& text) const override { return m_entries.contains(text); }
    std::int16_t ListIndex() const override;
    bool Selected(std::int16_t index) const override;
    bool AddItem(const std::string& entry) override;
    // The rows are made again from the entries, in one go, and drawn once.
    void AddItems(const std::vector<std::string>& sorted) override;
    void RemoveItem(std::int16_t index) override;
    void command(WORD code) override;
    // One column as wide as the list, after the list's size changed.
    void fitColumns();

    // Takes the files dropped on it from Explorer (WM_DROPFILES).
    void acceptFileDrops();

    std::function<void()> DblClick;
    // Files or folders dropped on the list, by their native paths.
    std::function<void(const std::vector<std::string>& nativePaths)> FilesDropped;

private:
    static LRESULT CALLBACK takesDrops(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC m_listProc = nullptr;  // the list's own, once it takes drops
    // The entries' bytes beside the rows that show them.
    form::SortedEntries m_entries;
};

}  // namespace stowbin::window::win32
