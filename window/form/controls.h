// The controls as the form's handlers see them: only the properties and
// methods the handlers use, with one implementation per toolkit. Their names
// are the form's own, so that the four every control has (SetEnabled,
// SetVisible, SetFocus, takesFocus) never stand beside a toolkit's own of
// the same meaning. Events are not part of them: each toolkit calls the handler of
// an event itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stowbin::window::form {

class Control {
public:
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetFocus() = 0;
    // Whether the keyboard can reach it now: shown, on a page shown, and
    // enabled.
    virtual bool takesFocus() const = 0;

protected:
    ~Control() = default;
};

class CommandButton : public Control {
public:
    virtual void setCaption(const std::string& caption) = 0;

protected:
    ~CommandButton() = default;
};

class Label : public Control {
public:
    // Stores the caption at once and paints it at applyCaption(): a run
    // changes the progress captions far more often than anyone could see.
    virtual void storeCaption(std::string_view caption) = 0;
    virtual void applyCaption() = 0;

protected:
    ~Label() = default;
};

class TextBox : public Control {
public:
    virtual std::string Text() const = 0;

protected:
    ~TextBox() = default;
};

// Entries "c: [root]" of the drive table; Change is raised whenever the
// selected drive changes, and never for the drive already shown.
class DriveList : public Control {
public:
    // The whole entry text of the selected drive; empty while none is.
    virtual std::string Drive() const = 0;
    // Selects the drive named by the first character; a text that names no
    // drive leaves the selection as it is.
    virtual void setDrive(const std::string& text) = 0;

protected:
    ~DriveList() = default;
};

// The open folder with the folders above and inside it.
class FolderList : public Control {
public:
    virtual const std::string& Path() const = 0;
    // A drive that cannot be read raises ControlError 68, a folder that
    // cannot be listed the listing's error; the list then stays as it was.
    virtual void setPath(const std::string& path) = 0;
    virtual void setListIndex(std::int16_t index) = 0;
    virtual void Clear() = 0;

protected:
    ~FolderList() = default;
};

// The regular files of one folder, with extended selection.
class FileList : public Control {
public:
    virtual void setPath(const std::string& path) = 0;
    virtual void Clear() = 0;
    virtual std::int16_t ListCount() const = 0;
    virtual std::string List(std::int16_t index) const = 0;
    virtual std::int16_t ListIndex() const = 0;
    virtual bool Selected(std::int16_t index) const = 0;

protected:
    ~FileList() = default;
};

// Entries kept in alphabetical order without regard to case.
class SortedListBox : public Control {
public:
    virtual std::int16_t ListCount() const = 0;
    // An index outside the list gives the empty text.
    virtual const std::string& List(std::int16_t index) const = 0;
    // True if some entry is exactly the text, bytes and length.
    virtual bool Contains(const std::string& text) const = 0;
    virtual std::int16_t ListIndex() const = 0;
    virtual bool Selected(std::int16_t index) const = 0;
    // A full list takes no more entries and answers false.
    virtual bool AddItem(const std::string& entry) = 0;
    // Puts entries at their places at once: entries in the list's order,
    // none of them listed yet, and no more than the list has room for. The
    // selected rows and the caret stay on their entries.
    virtual void AddItems(const std::vector<std::string>& sorted) = 0;
    virtual void RemoveItem(std::int16_t index) = 0;

protected:
    ~SortedListBox() = default;
};

// The run's log: read-only, written whole or appended to.
class StatusPane : public Control {
public:
    virtual void setText(std::string_view text) = 0;
    virtual void appendText(std::string_view text) = 0;
    virtual void setSelStart(std::int32_t position) = 0;
    virtual void Refresh() = 0;

protected:
    ~StatusPane() = default;
};

}  // namespace stowbin::window::form
