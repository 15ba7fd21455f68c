// The window's controls: their places, texts and settings, and the keyboard
// order.
#include "window/qt/frm_main_ui.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "window/form/frm_main_layout.h"
#include "window/qt/focus_outline.h"

namespace stowbin::window::qt {
namespace {

// The faces with the widths of the one the layout was drawn for, and its
// size. Below the smallest size a face stops being readable, fitting or not.
const std::array<QString, 5> kSameWidths{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                         QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"),
                                         QStringLiteral("Arial")};
constexpr int kDrawnPixelSize = 10;
constexpr int kSmallestPixelSize = 9;

// A button's frame and margins take this much of its width.
constexpr int kButtonFrameWidth = 8;

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

// The size a label needs for each caption, by the layout's rule for labels:
// a one-line label keeps to one line as far as its page allows, otherwise
// no word is wider than a line and the lines lie within its height.
QSize neededSize(QLabel* label, const QStringList& captions) {
    const QString kept = label->text();
    QSize size = label->size();
    const int frame = label->width() - label->contentsRect().width();
    const bool right = label->alignment() & Qt::AlignRight;
    const int room = right ? label->x() + label->width()
                           : form::TwipsToPixels(form::layout::conMain.width, 96) - label->x();
    if (label->height() <= form::TwipsToPixels(form::layout::kOneLineHeight, 96)) {
        // As wide as the label's own line breaking needs to keep each caption
        // on the one line it was drawn for.
        QSize line = size;
        for (const QString& caption : captions) {
            label->setText(caption);
            line.setWidth(
                std::max(line.width(), label->fontMetrics().horizontalAdvance(caption) + frame));
            while (label->heightForWidth(line.width()) > size.height() && line.width() <= room)
                line.setWidth(line.width() + 1);
        }
        label->setText(kept);
        if (line.width() <= room) return line;
        size.setWidth(room);
    }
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

// The captions a box must fit, the control named as the layout names it.
QStringList captionsToFit(const QWidget* box, const QString& shown) {
    const std::string text = shown.toStdString();
    QStringList captions;
    for (std::string_view caption :
         form::layout::CaptionsToFit(box->objectName().toStdString(), text))
        captions << qt(caption);
    return captions;
}

// Each caption box with the captions it shows.
template <class Visit>
void forEachCaptionBox(QWidget* form, Visit visit) {
    for (CommandButton* button : form->findChildren<CommandButton*>())
        visit(button, neededSize(button, captionsToFit(button, button->text())));
    for (Label* label : form->findChildren<Label*>())
        visit(label, neededSize(label, captionsToFit(label, label->text())));
}

bool captionsFit(QWidget* form) {
    bool fit = true;
    forEachCaptionBox(form, [&fit](QWidget* box, const QSize& needed) {
        fit = fit && needed.width() <= box->width() && needed.height() <= box->height();
    });
    return fit;
}

// At the smallest readable size, a box whose caption still does not fit
// grows as little as it needs to, to the right and down.
void growToFit(QWidget* form) {
    forEachCaptionBox(form, [](QWidget* box, const QSize& needed) {
        if (needed == box->size()) return;
        // A count aligned to the right keeps its right edge.
        const auto* label = qobject_cast<QLabel*>(box);
        const bool right = label != nullptr && (label->alignment() & Qt::AlignRight);
        box->setGeometry(right ? box->geometry().right() + 1 - needed.width() : box->x(), box->y(),
                         needed.width(), needed.height());
    });
}

void place(QWidget* control, const form::Twips& at) {
    control->setGeometry(form::TwipsToPixels(at.left, 96), form::TwipsToPixels(at.top, 96),
                         form::TwipsToPixels(at.width, 96), form::TwipsToPixels(at.height, 96));
}

// A control made at its place, with its names; a label or a button is
// called by its caption.
template <typename Control>
Control* made(Control* control, const form::ControlLayout& at) {
    control->setObjectName(QString::fromLatin1(at.name));
    if (at.accessibleName != nullptr)
        control->setAccessibleName(QString::fromUtf8(at.accessibleName));
    place(control, at.place);
    return control;
}

}  // namespace

void FrmMainUi::setupUi(QWidget* form, const platform::DriveTable& drives) {
    namespace layout = form::layout;
    form->resize(layout::kFormWidth, layout::kFormHeight);
    const QString desktopFamily = form->font().family();

    cmdNext = made(new CommandButton(form), layout::cmdNext);
    cmdNext->setCaption(std::string(layout::cmdNext.caption));
    cmdBack = made(new CommandButton(form), layout::cmdBack);
    cmdBack->setCaption(std::string(layout::cmdBack.caption));
    cmdExit = made(new CommandButton(form), layout::cmdExit);
    cmdExit->setCaption(std::string(layout::cmdExit.caption));

    for (int i = 0; i < 3; ++i) {
        auto* panel = new PictureBox(form);
        panel->setObjectName(QStringLiteral("conMain(%1)").arg(i));
        panel->setAccessibleName(QString::fromLatin1(layout::kPageNames[i]));
        place(panel, layout::conMain);
        panel->setForegroundRole(QPalette::WindowText);
        panel->hide();
        conMain[static_cast<std::size_t>(i)] = panel;
    }
    QWidget* page0 = conMain[0];
    QWidget* page1 = conMain[1];
    QWidget* page2 = conMain[2];

    // Page 0: the welcome.
    lblWelcome = made(new Label(page0), layout::lblWelcome);
    lblWelcome->setCaption(layout::lblWelcome.caption);
    lblWarning = made(new Label(page0), layout::lblWarning);
    lblWarning->setCaption(layout::lblWarning.caption);
    lblWarning->setGreyText(true);
    pctVarnek = made(new PictureBox(page0), layout::pctVarnek);
    pctVarnek->setPicture(QPixmap(QStringLiteral(":/pictures/varnek.bmp")));
    lblAuthor = made(new Label(page0), layout::lblAuthor);
    lblAuthor->setCaption(layout::lblAuthor.caption);
    pctDorsk = made(new PictureBox(page0), layout::pctDorsk);
    pctDorsk->setPicture(QPixmap(QStringLiteral(":/pictures/dorsk.bmp")));
    Label1 = made(new Label(page0), layout::Label1);
    Label1->setCaption(layout::Label1.caption);

    // Page 1: the files to back up.
    lblFileSelector = made(new Label(page1), layout::lblFileSelector);
    lblFileSelector->setCaption(layout::lblFileSelector.caption);
    drvDrives = made(new DriveList(drives, page1), layout::drvDrives);
    fleFiles = made(new FileList(drives, page1), layout::fleFiles);
    dirDirectories = made(new FolderList(drives, page1), layout::dirDirectories);
    cmdAdd = made(new CommandButton(page1), layout::cmdAdd);
    cmdAdd->setCaption(std::string(layout::cmdAdd.caption));
    cmdRemove = made(new CommandButton(page1), layout::cmdRemove);
    cmdRemove->setCaption(std::string(layout::cmdRemove.caption));
    lstFiles = made(new SortedListBox(page1), layout::lstFiles);

    // Page 2: the backup file, and the run's progress and log.
    lblSelect = made(new Label(page2), layout::lblSelect);
    lblSelect->setCaption(layout::lblSelect.caption);
    drvBackupDrives = made(new DriveList(drives, page2), layout::drvBackupDrives);
    dirBackupDirectories = made(new FolderList(drives, page2), layout::dirBackupDirectories);
    txtFileName = made(new TextBox(page2), layout::txtFileName);
    txtFileName->setText(std::string(layout::txtFileName.caption));
    lblCurrentFileProgressH = made(new Label(page2), layout::lblCurrentFileProgressH);
    lblCurrentFileProgressH->setCaption(layout::lblCurrentFileProgressH.caption);
    lblCurrentFileProgressH->hide();
    lblCurrentFileProgress = made(new Label(page2), layout::lblCurrentFileProgress);
    lblCurrentFileProgress->setCaption(layout::lblCurrentFileProgress.caption);
    if (layout::AlignsRight(layout::lblCurrentFileProgress))
        lblCurrentFileProgress->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblCurrentFileProgress->hide();
    lblCurrentFileProgressP = made(new Label(page2), layout::lblCurrentFileProgressP);
    lblCurrentFileProgressP->setCaption(layout::lblCurrentFileProgressP.caption);
    lblCurrentFileProgressP->hide();
    txtStatus = made(new StatusPane(page2), layout::txtStatus);
    txtStatus->hide();

    // The keyboard order; hidden and disabled controls are passed over.
    QWidget* const tabOrder[] = {
        cmdNext,         cmdBack,     cmdExit,   drvDrives, fleFiles,
        dirDirectories,  cmdAdd,      cmdRemove, lstFiles,  dirBackupDirectories,
        drvBackupDrives, txtFileName, txtStatus};
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i) {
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
    while (face.pixelSize() > kSmallestPixelSize && !captionsFit(form)) {
        face.setPixelSize(face.pixelSize() - 1);
        form->setFont(face);
    }
    growToFit(form);
}

}  // namespace stowbin::window::qt
