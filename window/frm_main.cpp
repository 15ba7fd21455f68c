// The window: its events wired to their handlers, and the Load event.
#include "window/frm_main.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <cstdlib>

#include "window/controls/control_error.h"

namespace stowbin::window {
namespace {

// Brings the window up ready for use: the constructor creates the controls, points the two drive
// chains at them, connects the signals and then runs Form_Load(), which sets both drive lists to c
// and shows page 0. After that, control enters through the connected handlers, and they speak to
// the user through message().
constexpr std::string_view kAppCaption = "Varnek & Dorsk's Stowbin";

}  // namespace

// The total is the literal "2", not a count of the pages, so a further page needs it changed here.
// Page 0 or a negative page gives the bare caption.
std::string PageCaption(std::int16_t page) {
    std::string caption(kAppCaption);
    if (page > 0) caption += " - Step " + std::to_string(page) + " of " + "2";
    return caption;
}

frmMain::frmMain(platform::DriveTable drives, MessageService& messages, QWidget* parent)
    : QWidget(parent),
      m_drives(std::move(drives)),
      m_messages(messages),
      m_endProgram([](int status) { std::_Exit(status); }),
      m_pump([this] { applyProgressCaptions(); }),
      m_sourceChain{nullptr, nullptr, nullptr, LastSourceDrive},
      m_backupChain{nullptr, nullptr, nullptr, LastBackupDrive} {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromUtf8(kAppCaption.data(), kAppCaption.size()));
    setAccessibleName(QStringLiteral("Stowbin backup wizard"));
    ui.setupUi(this, m_drives);
    // The chains start with null pointers because the controls exist only once setupUi() has run.
    // The backup chain's files stays null, since page 2 has no file list.
    m_sourceChain.drive = ui.drvDrives;
    m_sourceChain.folders = ui.dirDirectories;
    m_sourceChain.files = ui.fleFiles;
    m_backupChain.drive = ui.drvBackupDrives;
    m_backupChain.folders = ui.dirBackupDirectories;
    connectEvents();
    // Comes after connectEvents(), so that a Change raised while the drives are being set reaches
    // driveChange().
    Form_Load();
}

frmMain::~frmMain() = default;

void frmMain::connectEvents() {
    connect(ui.cmdNext, &QPushButton::clicked, this, &frmMain::cmdNextClick);
    connect(ui.cmdBack, &QPushButton::clicked, this, &frmMain::cmdBackClick);
    connect(ui.cmdExit, &QPushButton::clicked, this, &frmMain::cmdExitClick);
    connect(ui.drvDrives, &DriveList::Change, this, [this] { driveChange(m_sourceChain); });
    connect(ui.drvBackupDrives, &DriveList::Change, this, [this] { driveChange(m_backupChain); });
    connect(ui.dirDirectories, &FolderList::Change, this, &frmMain::dirDirectoriesChange);
    connect(ui.cmdAdd, &QPushButton::clicked, this, &frmMain::cmdAddClick);
    connect(ui.fleFiles, &FileList::DblClick, this, &frmMain::fleFilesDblClick);
    connect(ui.cmdRemove, &QPushButton::clicked, this, &frmMain::cmdRemoveClick);
    connect(ui.lstFiles, &SortedListBox::DblClick, this, &frmMain::lstFilesDblClick);

    // 32767 is the largest std::int16_t, the type that list rows are counted in.
    auto tooManyFolders = [this] {
        message("This folder holds more than 32767 folders. Only the first 32767 are listed.",
                "Too many folders", MessageIcon::Exclamation);
    };
    connect(ui.dirDirectories, &FolderList::tooManyEntries, this, tooManyFolders);
    connect(ui.dirBackupDirectories, &FolderList::tooManyEntries, this, tooManyFolders);
    connect(ui.fleFiles, &FileList::tooManyEntries, this, [this] {
        message("This folder holds more than 32767 files. Only the first 32767 are listed.",
                "Too many files", MessageIcon::Exclamation);
    });
}

void frmMain::Form_Load() {
    setWindowTitle(QString::fromUtf8(kAppCaption.data(), kAppCaption.size()));
    ui.cmdBack->setEnabled(false);
    // showPage() hides conMain[CurrentPage] before it shows another panel, so this number must
    // match the one panel shown here; setupUi() left all three hidden.
    m_mod.CurrentPage = 0;
    ui.conMain[0]->show();
    // A drive c that cannot be read has been reported and replaced by the
    // drive-change handler already; the lists then stay on that drive.
    ui.drvDrives->setDrive("c");
    // A throw skips the rest of the block: if the folder list cannot go to the root of c, the file
    // list is not sent there either.
    try {
        ui.dirDirectories->setPath("c:\\");
        ui.dirDirectories->setListIndex(-1);
        ui.fleFiles->setPath("c:\\");
    } catch (const ControlError&) {
    }
    ui.drvBackupDrives->setDrive("c");
    try {
        ui.dirBackupDirectories->setPath("c:\\");
        ui.dirBackupDirectories->setListIndex(-1);
    } catch (const ControlError&) {
    }
    ui.txtStatus->setText("");
    // As long as this is false, the exit button and closing the window both ask for confirmation.
    m_mod.BackupTaken = false;
}

void frmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing moves the focus; a later one leaves it alone.
    if (!m_shownOnce) {
        m_shownOnce = true;
        ui.cmdNext->setFocus(Qt::OtherFocusReason);
    }
}

MessageAnswer frmMain::message(std::string_view prompt, std::string_view title, MessageIcon icon,
                               MessageButtons buttons) {
    // A string_view need not end in a zero byte, so the lengths are passed along.
    return m_messages.show(
        this, QString::fromUtf8(prompt.data(), static_cast<qsizetype>(prompt.size())),
        QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())), icon, buttons);
}

}  // namespace stowbin::window
