// The Qt window: its controls made, their events wired to the form's
// handlers, and the window's own events.
#include "window/qt/frm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>

namespace stowbin::window::qt {

frmMain::frmMain(platform::DriveTable drives, MessageBoxes& messages, QWidget* parent)
    : QWidget(parent),
      m_drives(std::move(drives)),
      m_messages(messages),
      m_form(m_drives, makeControls(), *this) {
    setObjectName(QStringLiteral("frmMain"));
    setAccessibleName(QStringLiteral("Stowbin backup wizard"));
    connectEvents();
    // The button Enter presses is drawn as the default as the focus moves.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && now->window() == this) showEnterButton(controlOf(now));
    });
    m_startMessage.setSingleShot(true);
    connect(&m_startMessage, &QTimer::timeout, this, &frmMain::tellSkippedStartFiles);
    m_fileSearchTicks.setInterval(
        std::chrono::duration_cast<std::chrono::milliseconds>(form::EventPump::kInterval));
    connect(&m_fileSearchTicks, &QTimer::timeout, this, [this] { m_form.fileSearchNews(); });
    m_form.Form_Load();
}

frmMain::~frmMain() = default;

// The controls are made before the form that handles their events.
form::FormControls frmMain::makeControls() {
    ui.setupUi(this, m_drives);
    return form::SeenByForm(ui);
}

void frmMain::connectEvents() {
    form::FrmMainForm* form = &m_form;
    connect(ui.cmdNext, &QPushButton::clicked, this, [form] { form->cmdNextClick(); });
    connect(ui.cmdBack, &QPushButton::clicked, this, [form] { form->cmdBackClick(); });
    connect(ui.cmdExit, &QPushButton::clicked, this, [form] { form->cmdExitClick(); });
    connect(ui.drvDrives, &DriveList::Change, this, [form] { form->drvDrivesChange(); });
    connect(ui.drvBackupDrives, &DriveList::Change, this,
            [form] { form->drvBackupDrivesChange(); });
    connect(ui.dirDirectories, &FolderList::Change, this, [form] { form->dirDirectoriesChange(); });
    connect(ui.cmdAdd, &QPushButton::clicked, this, [form] { form->cmdAddClick(); });
    connect(ui.fleFiles, &FileList::DblClick, this, [form] { form->fleFilesDblClick(); });
    connect(ui.cmdRemove, &QPushButton::clicked, this, [form] { form->cmdRemoveClick(); });
    connect(ui.lstFiles, &SortedListBox::DblClick, this, [form] { form->lstFilesDblClick(); });
    ui.lstFiles->acceptFileDrops();
    connect(ui.lstFiles, &SortedListBox::FilesDropped, this,
            [form](const std::vector<std::string>& paths) { form->lstFilesDrop(paths); });
    for (FolderList* folders : {ui.dirDirectories, ui.dirBackupDirectories}) {
        connect(folders, &FolderList::tooManyEntries, this,
                [form] { form->folderListTooManyEntries(); });
    }
    connect(ui.fleFiles, &FileList::tooManyEntries, this,
            [form] { form->fileListTooManyEntries(); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [form] { form->escapePressed(); });
}

void frmMain::setWindowCaption(std::string_view caption) {
    setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

// Most desktops give the window back its activation as the box over it
// closes, not all: it asks for it, and the control that had the focus takes
// it again.
form::MessageAnswer frmMain::message(std::string_view prompt, std::string_view title,
                                     MessageIcon icon, form::MessageButtons buttons) {
    const form::MessageAnswer answer = m_messages.show(
        this, QString::fromUtf8(prompt.data(), static_cast<qsizetype>(prompt.size())),
        QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())), icon, buttons);
    if (isVisible()) activateWindow();
    return answer;
}

void frmMain::tellSkippedStartFiles() {
    m_form.tellSkippedStartFiles();
}

void frmMain::pumpEvents() {
    QCoreApplication::processEvents();
}

void frmMain::tickFileSearch(bool on) {
    if (on) {
        m_fileSearchTicks.start();
    } else {
        m_fileSearchTicks.stop();
    }
}

void frmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        ui.cmdNext->setFocus(Qt::OtherFocusReason);
        // Once the window can be seen, so that the message stands above it.
        m_startMessage.start(0);
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (m_form.Form_QueryUnload() == form::CloseAnswer::Close) {
        event->accept();
    } else {
        event->ignore();
    }
}

// The control of the window that a widget is or lies in; none outside it.
form::Control* frmMain::controlOf(QWidget* widget) const {
    for (; widget != nullptr && widget != this; widget = widget->parentWidget()) {
        if (auto* control = dynamic_cast<form::Control*>(widget)) return control;
    }
    return nullptr;
}

void frmMain::showEnterButton(const form::Control* focused) {
    const form::Control* enter = m_form.keyboard().enterButton(focused);
    for (CommandButton* button : {ui.cmdNext, ui.cmdBack, ui.cmdExit, ui.cmdAdd, ui.cmdRemove}) {
        button->setDefault(static_cast<form::Control*>(button) == enter);
    }
}

// Enter presses the button the form names; the add handler itself refuses
// once the run has started.
void frmMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        form::Control* enter = m_form.keyboard().enterButton(controlOf(focusWidget()));
        if (auto* button = dynamic_cast<QAbstractButton*>(enter)) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// Qt moves the focus on to the next control when the one that has it is
// disabled or hidden; it rests where the form's rule puts it instead.
bool frmMain::focusNextPrevChild(bool next) {
    const form::Control* had = controlOf(focusWidget());
    if (had == nullptr || had->takesFocus()) return QWidget::focusNextPrevChild(next);
    form::Control* place = m_form.keyboard().restingPlace(had);
    if (place == nullptr) return false;
    place->SetFocus();
    return true;
}

}  // namespace stowbin::window::qt
