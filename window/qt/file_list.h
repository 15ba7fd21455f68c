// A file list: the names of the regular files in one folder, hidden ones
// included, with extended selection. A folder that cannot be listed shows
// no files.
#pragma once

#include <QListWidget>
#include <cstdint>
#include <string>

#include "platform/drives.h"
#include "window/form/controls.h"
#include "window/form/folder_chain.h"
#include "window/qt/control.h"

namespace stowbin::window::qt {

class FileList : public QListWidget, public QtControl<FileList, form::FileList> {
    Q_OBJECT
public:
    explicit FileList(const platform::DriveTable& drives, QWidget* parent = nullptr);

    const std::string& Path() const { return m_path; }
    void setPath(const std::string& path) override;
    void Clear() override { clear(); }

    std::int16_t ListCount() const override { return static_cast<std::int16_t>(count()); }
    std::string List(std::int16_t index) const override;
    std::int16_t ListIndex() const override { return static_cast<std::int16_t>(currentRow()); }
    bool Selected(std::int16_t index) const override;

signals:
    void DblClick();
    // The folder holds more files than a list can; only the first are shown.
    void tooManyEntries();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    const platform::DriveTable& m_drives;
    std::string m_path;
    form::TooManyFiles m_tooMany;
};

}  // namespace stowbin::window::qt
