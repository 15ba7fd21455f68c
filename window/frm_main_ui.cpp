// The window's controls: their places, texts and settings, and the keyboard
// order.
#include "window/frm_main_ui.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <algorithm>
#include <string>
#include <string_view>

#include "window/controls/focus_outline.h"

namespace stowbin::window {
namespace {

constexpr std::string_view kWelcome =
    "Welcome to Varnek && Dorsk's Stowbin! This is the ultimate tool for backing up all of your "
    "important files. Please click 'Next' to proceed.";

constexpr std::string_view kWarning =
    "Warning: Please note that this should NOT be used as a real backup tool, as it is a "
    "submission to the \"Bofflewit\" contest at Brightmoot '04, and is unable to restore files "
    "from the backup.";

// The faces with the widths of the one the layout was drawn for, and its
// size. Below the smallest size a face stops being readable, fitting or not.
const std::array<QString, 5> kSameWidths{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                         QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"),
                                         QStringLiteral("Arial")};
constexpr int kDrawnPixelSize = 10;
constexpr int kSmallestPixelSize = 9;

// A button's frame and margins take this much of its width.
constexpr int kButtonFrameWidth = 8;

// The size a button needs to show each of its captions whole.
QSize neededSize(const QPushButton* button, const QStringList& captions) {
    QSize size = button->size();
    for (const QString& caption : captions) {
        const QString shown = QString(caption).remove(QLatin1Char('&'));
        size.setWidth(std::max(size.width(),
                               button->fontMetrics().horizontalAdvance(shown) + kButtonFrameWidth));
    }
    return size;
}

// The size a label needs for each caption: no word wider than a line, and
// the lines within its height.
QSize neededSize(QLabel* label, const QStringList& captions) {
    const QString kept = label->text();
    QSize size = label->size();
    const int frame = label->width() - label->contentsRect().width();
    for (const QString& caption : captions) {
        for (const QString& word : caption.split(QLatin1Char(' ')))
            size.setWidth(
                std::max(size.width(), label->fontMetrics().horizontalAdvance(word) + frame));
        label->setText(caption);
        size.setHeight(std::max(size.height(), label->heightForWidth(size.width())));
    }
    label->setText(kept);
    return size;
}

// Each caption box with the captions it shows. Besides the captions they
// start with, the next button reads "&Start!" on the last page, and the
// progress labels count up to a file of almost 10 GB, seven digits, as many
// as their boxes were drawn for.
template <class Visit>
void forEachCaptionBox(const FrmMainUi& ui, QWidget* form, Visit visit) {
    for (CommandButton* button : form->findChildren<CommandButton*>()) {
        QStringList captions{button->text()};
        if (button == ui.cmdNext) captions << QStringLiteral("&Start!");
        visit(button, neededSize(button, captions));
    }
    for (Label* label : form->findChildren<Label*>()) {
        QStringList captions{label->text()};
        if (label == ui.lblCurrentFileProgress) captions << QStringLiteral("9999999");
        if (label == ui.lblCurrentFileProgressP) captions << QStringLiteral("kB out of 9999999 kB");
        visit(label, neededSize(label, captions));
    }
}

bool captionsFit(const FrmMainUi& ui, QWidget* form) {
    bool fit = true;
    forEachCaptionBox(ui, form, [&fit](QWidget* box, const QSize& needed) {
        fit = fit && needed.width() <= box->width() && needed.height() <= box->height();
    });
    return fit;
}

// At the smallest readable size, a box whose caption still does not fit
// grows as little as it needs to, to the right and down.
void growToFit(const FrmMainUi& ui, QWidget* form) {
    forEachCaptionBox(ui, form, [](QWidget* box, const QSize& needed) {
        if (needed != box->size()) box->resize(needed);
    });
}

// Places and sizes are given in twips, 15 to a pixel, as the layout was drawn.
void placeTwips(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(left / 15, top / 15, width / 15, height / 15);
}

template <typename Control>
Control* named(Control* control, const char* objectName, const char* accessibleName) {
    control->setObjectName(QString::fromLatin1(objectName));
    control->setAccessibleName(QString::fromUtf8(accessibleName));
    return control;
}

}  // namespace

void FrmMainUi::setupUi(QWidget* form, const platform::DriveTable& drives) {
    form->resize(705, 320);
    const QString desktopFamily = form->font().family();

    cmdNext = named(new CommandButton(form), "cmdNext", "Next");
    placeTwips(cmdNext, 9240, 4320, 1095, 375);
    cmdNext->setCaption("&Next >");
    cmdBack = named(new CommandButton(form), "cmdBack", "Back");
    placeTwips(cmdBack, 8160, 4320, 1095, 375);
    cmdBack->setCaption("< &Back");
    cmdExit = named(new CommandButton(form), "cmdExit", "Exit");
    placeTwips(cmdExit, 120, 4320, 1095, 375);
    cmdExit->setCaption("&Exit");

    static const char* const pageNames[] = {"Welcome page", "Files to back up",
                                            "Backup file name and folder"};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new PictureBox(form);
        panel->setObjectName(QStringLiteral("conMain(%1)").arg(i));
        panel->setAccessibleName(QString::fromLatin1(pageNames[i]));
        placeTwips(panel, 120, 120, 10335, 4095);
        panel->setForegroundRole(QPalette::WindowText);
        panel->hide();
        conMain[static_cast<std::size_t>(i)] = panel;
    }
    QWidget* page0 = conMain[0];
    QWidget* page1 = conMain[1];
    QWidget* page2 = conMain[2];

    // Page 0: the welcome.
    lblWelcome = named(new Label(page0), "lblWelcome", "Welcome");
    placeTwips(lblWelcome, 0, 0, 4095, 615);
    lblWelcome->setCaption(kWelcome);
    lblWarning = named(new Label(page0), "lblWarning", "Warning");
    placeTwips(lblWarning, 0, 3240, 3735, 855);
    lblWarning->setCaption(kWarning);
    lblWarning->setGreyText(true);
    pctVarnek = named(new PictureBox(page0), "pctVarnek", "Picture of the author, Varnek");
    placeTwips(pctVarnek, 8760, 0, 1500, 1500);
    pctVarnek->setPicture(QPixmap(QStringLiteral(":/pictures/varnek.bmp")));
    lblAuthor = named(new Label(page0), "lblAuthor", "The Author, Varnek");
    placeTwips(lblAuthor, 8760, 1560, 1455, 255);
    lblAuthor->setCaption("The Author, Varnek");
    pctDorsk = named(new PictureBox(page0), "pctDorsk", "Picture of the idea man, Dorsk");
    placeTwips(pctDorsk, 8760, 1920, 1500, 1500);
    pctDorsk->setPicture(QPixmap(QStringLiteral(":/pictures/dorsk.bmp")));
    Label1 = named(new Label(page0), "Label1", "The Idea Man, Dorsk");
    placeTwips(Label1, 8760, 3480, 1575, 255);
    Label1->setCaption("The Idea Man, Dorsk");

    // Page 1: the files to back up.
    lblFileSelector = named(new Label(page1), "lblFileSelector", "Instructions");
    placeTwips(lblFileSelector, 0, 0, 6135, 255);
    lblFileSelector->setCaption("Please select files to back up, and add them to the list.");
    drvDrives = named(new DriveList(drives, page1), "drvDrives", "Source drive");
    placeTwips(drvDrives, 0, 360, 1935, 315);
    fleFiles = named(new FileList(drives, page1), "fleFiles", "Files in the source folder");
    placeTwips(fleFiles, 2160, 360, 2175, 3405);
    dirDirectories = named(new FolderList(drives, page1), "dirDirectories", "Source folder");
    placeTwips(dirDirectories, 0, 840, 1935, 3015);
    cmdAdd = named(new CommandButton(page1), "cmdAdd", "Add selected files to the list");
    placeTwips(cmdAdd, 4560, 360, 1095, 375);
    cmdAdd->setCaption("&Add ->");
    cmdAdd->setDefault(true);
    cmdRemove = named(new CommandButton(page1), "cmdRemove", "Remove selected files from the list");
    placeTwips(cmdRemove, 4560, 840, 1095, 375);
    cmdRemove->setCaption("<- &Remove");
    lstFiles = named(new SortedListBox(page1), "lstFiles", "Files to back up");
    placeTwips(lstFiles, 5880, 360, 4335, 3375);

    // Page 2: the backup file, and the run's progress and log.
    lblSelect = named(new Label(page2), "lblSelect", "Instructions");
    placeTwips(lblSelect, 0, 0, 3735, 255);
    lblSelect->setCaption("Please select a name and folder for the backup file.");
    drvBackupDrives = named(new DriveList(drives, page2), "drvBackupDrives", "Backup drive");
    placeTwips(drvBackupDrives, 0, 360, 1935, 315);
    dirBackupDirectories =
        named(new FolderList(drives, page2), "dirBackupDirectories", "Backup folder");
    placeTwips(dirBackupDirectories, 0, 840, 1935, 3015);
    txtFileName = named(new TextBox(page2), "txtFileName", "Backup file name");
    placeTwips(txtFileName, 2160, 360, 1935, 285);
    txtFileName->setText(std::string("backup.bup"));
    lblCurrentFileProgressH =
        named(new Label(page2), "lblCurrentFileProgressH", "Current file progress heading");
    placeTwips(lblCurrentFileProgressH, 4320, 360, 1575, 255);
    lblCurrentFileProgressH->setCaption("Current file progress:");
    lblCurrentFileProgressH->hide();
    lblCurrentFileProgress =
        named(new Label(page2), "lblCurrentFileProgress", "Current file progress, kilobytes done");
    placeTwips(lblCurrentFileProgress, 5880, 360, 660, 255);
    lblCurrentFileProgress->setCaption("0");
    lblCurrentFileProgress->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblCurrentFileProgress->hide();
    lblCurrentFileProgressP = named(new Label(page2), "lblCurrentFileProgressP",
                                    "Current file progress, kilobytes in all");
    placeTwips(lblCurrentFileProgressP, 6600, 360, 2295, 255);
    lblCurrentFileProgressP->setCaption("kB out of 0 kB");
    lblCurrentFileProgressP->hide();
    txtStatus = named(new StatusPane(page2), "txtStatus", "Backup log");
    placeTwips(txtStatus, 2160, 840, 8055, 3015);
    txtStatus->hide();

    // The keyboard order; hidden and disabled controls are passed over.
    const std::array<QWidget*, 13> tabOrder{
        cmdNext,         cmdBack,     cmdExit,   drvDrives, fleFiles,
        dirDirectories,  cmdAdd,      cmdRemove, lstFiles,  dirBackupDirectories,
        drvBackupDrives, txtFileName, txtStatus};
    for (std::size_t i = 0; i + 1 < tabOrder.size(); ++i) {
        QWidget::setTabOrder(tabOrder[i], tabOrder[i + 1]);
    }
    for (QWidget* control : tabOrder) new FocusOutline(control);

    // A small face with the widths of the one the layout was drawn for. The
    // package depends on Liberation Sans; the others have the same widths.
    // Where none of them is found, the desktop's own face stands in, made as
    // small as its captions need down to the smallest readable size, and
    // after it common sans faces, for a desktop whose face is only a name
    // the font system cannot resolve.
    QStringList faces(kSameWidths.begin(), kSameWidths.end());
    faces << desktopFamily << QStringLiteral("DejaVu Sans") << QStringLiteral("Noto Sans")
          << QStringLiteral("FreeSans");
    applyFaces(form, faces);
}

void FrmMainUi::applyFaces(QWidget* form, const QStringList& families) {
    QFont face = form->font();
    face.setFamilies(families);
    // Where none of the families is found, a sans face stands in, not
    // whatever face the font system lists first.
    face.setStyleHint(QFont::SansSerif);
    face.setPixelSize(kDrawnPixelSize);
    form->setFont(face);
    const QString found = QFontInfo(form->font()).family();
    if (std::find(kSameWidths.begin(), kSameWidths.end(), found) != kSameWidths.end()) return;
    while (face.pixelSize() > kSmallestPixelSize && !captionsFit(*this, form)) {
        face.setPixelSize(face.pixelSize() - 1);
        form->setFont(face);
    }
    growToFit(*this, form);
}

}  // namespace stowbin::window
