// The drive and folder lists of pages 1 and 2, and the recovery from a drive
// that cannot be read.
#include <cctype>

#include "platform/folder_listing.h"
#include "window/form/control_error.h"
#include "window/form/frm_main_form.h"

namespace stowbin::window::form {

// The drive-change handler, for the source and the destination chain.
void FrmMainForm::driveChange(DriveChain& chain) {
    int error = 0;
    try {
        const std::string drive = chain.drive->Drive();
        if (drive.empty()) throw ControlError(platform::kErrorDeviceUnavailable);
        const std::string root = platform::DriveRoot(drive[0]);
        chain.folders->setPath(root);
        if (chain.files != nullptr) chain.files->setPath(root);
        chain.lastGood = drive;
        return;
    } catch (const ControlError& failure) {
        error = failure.number();
    }
    recoverDrive(chain, error);
}

// Setting the last good drive back is itself a change, so the handler runs
// again for it and opens its root. If that drive has failed meanwhile too,
// the list already shows it and the recovery ends there.
void FrmMainForm::recoverDrive(DriveChain& chain, int error) {
    if (chain.fallingBack) return;  // a stand-in drive that fails is passed over quietly
    if (error == platform::kErrorDeviceUnavailable) {
        message("The device is unavailable.", "Error", MessageIcon::Exclamation);
    }
    if (!chain.lastGood.empty()) {
        chain.drive->setDrive(chain.lastGood);
        return;
    }

    // No change of this list has worked yet, so there is no drive to return
    // to: the first drive that can be read stands in, without a message.
    const std::string failed = chain.drive->Drive();
    const char failedLetter =
        failed.empty() ? '\0'
                       : static_cast<char>(std::tolower(static_cast<unsigned char>(failed[0])));
    chain.fallingBack = true;
    for (const platform::Drive& drive : m_drives.drives()) {
        if (!chain.lastGood.empty()) break;
        if (drive.letter != failedLetter) chain.drive->setDrive(platform::DriveListText(drive));
    }
    if (chain.lastGood.empty()) {
        // Not one drive can be read: the list shows the drive that was asked
        // for, and the lists below it show nothing.
        chain.drive->setDrive(failed);
        chain.folders->Clear();
        if (chain.files != nullptr) chain.files->Clear();
    }
    chain.fallingBack = false;
}

void FrmMainForm::dirDirectoriesChange() {
    ui.fleFiles->setPath(ui.dirDirectories->Path());
}

}  // namespace stowbin::window::form
