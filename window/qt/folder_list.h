// A folder list: the open folder with the folders above it and the folders
// inside it. ListIndex -1 is the open folder, -2, -3, ... the folders above,
// 0, 1, ... the folders inside. A click selects; a double-click, or Enter on
// the selected entry, opens.
#pragma once

#include <QListWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "window/form/controls.h"
#include "window/form/folder_chain.h"
#include "window/qt/control.h"

namespace stowbin::window::qt {

class FolderList : public QListWidget, public QtControl<FolderList, form::FolderList> {
    Q_OBJECT
public:
    explicit FolderList(const platform::DriveTable& drives, QWidget* parent = nullptr);

    const std::string& Path() const override { return m_open.path(); }
    // Opens the folder. A drive that cannot be read raises form::ControlError 68,
    // a folder that cannot be listed raises the listing's error; either way
    // the list stays as it was.
    void setPath(const std::string& path) override;

    std::int16_t ListIndex() const;
    void setListIndex(std::int16_t index) override;
    void Clear() override { clear(); }

    // The folder an entry stands for.
    std::string entryPath(int row) const;

signals:
    void Change();
    void tooManyEntries();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openEntry(const QModelIndex& index);
    void showFolder(const std::string& path, const std::vector<std::string>& folders);

    const platform::DriveTable& m_drives;
    form::OpenFolder m_open;
    int m_chainCount = 0;  // rows from the drive root down to the open folder
};

}  // namespace stowbin::window::qt
