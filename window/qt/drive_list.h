// A drive list: one entry per drive of the drive table, "c: [/home/ann]".
// Change is raised whenever the selected drive changes, whether the user
// chose it or the program set Drive, and never for the drive already shown.
#pragma once

#include <QComboBox>
#include <string>

#include "platform/drives.h"
#include "window/form/controls.h"
#include "window/qt/control.h"

namespace stowbin::window::qt {

class DriveList : public QComboBox, public QtControl<DriveList, form::DriveList> {
    Q_OBJECT
public:
    explicit DriveList(const platform::DriveTable& drives, QWidget* parent = nullptr);

    // The whole entry text of the selected drive; empty while none is.
    std::string Drive() const override;
    // Selects the drive named by the first character; a text that names no
    // drive of the table leaves the selection as it is.
    void setDrive(const std::string& text) override;

signals:
    void Change();

private:
    const platform::DriveTable& m_drives;
};

}  // namespace stowbin::window::qt
