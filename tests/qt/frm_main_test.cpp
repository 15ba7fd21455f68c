// What only the Qt window has: its widgets' names, the faces its captions
// are drawn in, its pictures, accessible names, focus ring and palette, the
// real QMessageBox, a signal during a run, keys sent to the window itself,
// and the form's exact comparison of listed paths, which only this window
// lets a test ask. The behaviour it shares with the Win32 window is the
// form suite's.
#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>

#include "engine/mod_main.h"
#include "window/form/frm_main_layout.h"
#include "window/qt/label.h"
#include "window_test_support.h"

using namespace stowbin;
using namespace stowbin::window::qt;
namespace form = stowbin::window::form;
using test::TempDrives;
using test::Wizard;

namespace {

// From the start state to the end of a run of the named files of c:\.
void runToCompletion(Wizard& wizard, const QStringList& names) {
    wizard.click(wizard.ui.cmdNext);
    wizard.addFiles(names);
    wizard.click(wizard.ui.cmdNext);
    wizard.click(wizard.ui.cmdNext);
}

// Answers the next real message box once it is up. The box runs an event
// loop of its own, so the answer is given from inside it: a timer looks for
// the box again and again until it is shown or the deadline passes, and the
// test checks afterwards that it was found.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(std::function<void(QMessageBox*)> answer,
                                std::chrono::milliseconds timeout = std::chrono::seconds(10))
        : m_answer(std::move(answer)), m_deadline(timeout) {
        m_timer.setInterval(std::chrono::milliseconds(10));
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    bool answered() const { return m_answered; }

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            m_timer.stop();
            m_answered = true;
            m_answer(box);
        } else if (m_deadline.hasExpired()) {
            m_timer.stop();
        }
    }

    std::function<void(QMessageBox*)> m_answer;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
    bool m_answered = false;
};

// The relative luminance and contrast ratio of WCAG 2, worked out here
// rather than taken from the window.
double luminance(QRgb pixel) {
    const auto linear = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) +
           0.0722 * linear(qBlue(pixel));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop whose disabled text, as on many, is too faint to read.
QPalette darkPalette() {
    QPalette dark(QColor(0x35, 0x35, 0x35));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(QPalette::Active, role, QColor(0xF0, 0xF0, 0xF0));
        dark.setColor(QPalette::Inactive, role, QColor(0xF0, 0xF0, 0xF0));
        dark.setColor(QPalette::Disabled, role, QColor(0x7F, 0x7F, 0x7F));
    }
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    // A dark scheme's deep blue selection, 1.6:1 against its window.
    dark.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9E));
    dark.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
    return dark;
}

// Puts the application's palette back however a test ends.
class PaletteRestorer {
public:
    PaletteRestorer() : m_saved(QApplication::palette()) {}
    ~PaletteRestorer() { QApplication::setPalette(m_saved); }
    PaletteRestorer(const PaletteRestorer&) = delete;
    PaletteRestorer& operator=(const PaletteRestorer&) = delete;

private:
    QPalette m_saved;
};

// The share of the pixels of a ring `width` pixels wide, `inset` pixels in
// from the edges of an image of `size`, for which `counts(x, y)` holds.
template <class Counts>
double ringShareWhere(const QSize& size, int inset, int width, Counts counts) {
    const QRect outer = QRect(QPoint(0, 0), size).adjusted(inset, inset, -inset, -inset);
    const QRect inner = outer.adjusted(width, width, -width, -width);
    int inRing = 0;
    int matching = 0;
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (inner.contains(x, y)) continue;
            ++inRing;
            if (counts(x, y)) ++matching;
        }
    }
    return inRing == 0 ? 0.0 : static_cast<double>(matching) / inRing;
}

// The share of the ring's pixels that are the colour, give or take a little.
double ringShare(const QImage& image, int inset, int width, const QColor& colour) {
    return ringShareWhere(image.size(), inset, width, [&](int x, int y) {
        const QColor pixel = image.pixelColor(x, y);
        return std::abs(pixel.red() - colour.red()) <= 24 &&
               std::abs(pixel.green() - colour.green()) <= 24 &&
               std::abs(pixel.blue() - colour.blue()) <= 24;
    });
}

// The share of the pixels of the same ring that two images of one size
// draw clearly differently.
double ringDifference(const QImage& a, const QImage& b, int inset, int width) {
    return ringShareWhere(a.size(), inset, width, [&](int x, int y) {
        const QColor pa = a.pixelColor(x, y);
        const QColor pb = b.pixelColor(x, y);
        return std::max({std::abs(pa.red() - pb.red()), std::abs(pa.green() - pb.green()),
                         std::abs(pa.blue() - pb.blue())}) >= 64;
    });
}

QImage shot(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class FrmMainTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void controlsAreReachedByTheirNames();
    void captionsFitTheirBoxes_data();
    void captionsFitTheirBoxes();
    void picturesAre256ColourBitmaps_data();
    void picturesAre256ColourBitmaps();
    void everyControlHasAnAccessibleName();
    void labelTextIsReadWhereItIsShown();
    void focusIsVisible_data();
    void focusIsVisible();
    void defaultButtonFollowsTheFocus();
    void warningIsLegible_data();
    void warningIsLegible();

    void signalDuringRunCleansUpAndEnds();
    void realMessageBoxAnswersExitGuard_data();
    void realMessageBoxAnswersExitGuard();
    void boxBeforeTheWindowIsShownIsCentredOnTheScreen();

    void enterNeverChangesListOnceRunStarted();
    void isFileListedComparesExactly_data();
    void isFileListedComparesExactly();
};

void FrmMainTest::cleanup() {
    test::VerifyNoWindowLeftOpen();
}

// Each control the handlers reach through the window's controls is the one
// child of the window that carries its name.
void FrmMainTest::controlsAreReachedByTheirNames() {
    TempDrives drives;
    Wizard wizard(drives);
    const FrmMainUi& ui = wizard.ui;
    const std::pair<const char*, QWidget*> controls[] = {
        {"cmdNext", ui.cmdNext},
        {"cmdBack", ui.cmdBack},
        {"cmdExit", ui.cmdExit},
        {"conMain(0)", ui.conMain[0]},
        {"conMain(1)", ui.conMain[1]},
        {"conMain(2)", ui.conMain[2]},
        {"lblWelcome", ui.lblWelcome},
        {"lblWarning", ui.lblWarning},
        {"pctVarnek", ui.pctVarnek},
        {"lblAuthor", ui.lblAuthor},
        {"pctDorsk", ui.pctDorsk},
        {"Label1", ui.Label1},
        {"lblFileSelector", ui.lblFileSelector},
        {"drvDrives", ui.drvDrives},
        {"fleFiles", ui.fleFiles},
        {"dirDirectories", ui.dirDirectories},
        {"cmdAdd", ui.cmdAdd},
        {"cmdRemove", ui.cmdRemove},
        {"lstFiles", ui.lstFiles},
        {"lblSelect", ui.lblSelect},
        {"drvBackupDrives", ui.drvBackupDrives},
        {"dirBackupDirectories", ui.dirBackupDirectories},
        {"txtFileName", ui.txtFileName},
        {"lblCurrentFileProgressH", ui.lblCurrentFileProgressH},
        {"lblCurrentFileProgress", ui.lblCurrentFileProgress},
        {"lblCurrentFileProgressP", ui.lblCurrentFileProgressP},
        {"txtStatus", ui.txtStatus},
    };
    for (const auto& [name, control] : controls) {
        const QList<QWidget*> named = wizard->findChildren<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(named.size() == 1, name);
        QVERIFY2(named.front() == control, name);
    }
}

void FrmMainTest::captionsFitTheirBoxes_data() {
    QTest::addColumn<QStringList>("faces");  // empty: the faces the window asks for
    QTest::addColumn<QString>("face");       // the face the captions are drawn in
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");  // empty: the caption the window gives it
    struct Faces {
        const char* row;
        QStringList families;
        QString face;
    };
    // DejaVu Sans, the default sans face of many desktops, is wider than the
    // face the layout was drawn for.
    const Faces faceRows[] = {
        {"", {}, QStringLiteral("Liberation Sans")},
        {"DejaVu Sans, ", {QStringLiteral("DejaVu Sans")}, QStringLiteral("DejaVu Sans")},
        {"DejaVu Sans Mono, ",
         {QStringLiteral("DejaVu Sans Mono")},
         QStringLiteral("DejaVu Sans Mono")}};
    for (const Faces& faces : faceRows) {
        const auto row = [&faces](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QString::fromLatin1(faces.row) + QLatin1String(name)))
                   << faces.families << faces.face;
        };
        for (const char* name :
             {"cmdNext", "cmdBack", "cmdExit", "cmdAdd", "cmdRemove", "lblWelcome", "lblWarning",
              "lblAuthor", "Label1", "lblFileSelector", "lblSelect", "lblCurrentFileProgressH",
              "lblCurrentFileProgress", "lblCurrentFileProgressP"}) {
            row(name) << name << QString();
        }
        row("cmdNext on page 2") << "cmdNext"
                                 << "&Start!";
        // Seven digits, a file of almost 10 GB: as many as the box was drawn for.
        row("progress, 7 digits") << "lblCurrentFileProgress"
                                  << "9999999";
        row("progress total, 7 digits") << "lblCurrentFileProgressP"
                                        << "kB out of 9999999 kB";
    }
}

// Every caption is drawn whole inside its box, whatever the machine's own
// default face is, and in a face that is wider than the one asked for.
void FrmMainTest::captionsFitTheirBoxes() {
    QFETCH(QStringList, faces);
    QFETCH(QString, face);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    TempDrives drives;
    Wizard wizard(drives);
    if (!faces.isEmpty()) wizard->useFaces(faces);
    QVERIFY(wizard.show());
    auto* control = wizard->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    const QFontMetrics metrics(control->font());
    if (auto* button = qobject_cast<CommandButton*>(control)) {
        if (!caption.isEmpty()) button->setCaption(caption.toStdString());
        const QString shown = QString(button->text()).remove(QLatin1Char('&'));
        QVERIFY2(metrics.horizontalAdvance(shown) + 8 <= button->width(), qPrintable(shown));
    } else {
        auto* label = qobject_cast<Label*>(control);
        QVERIFY(label != nullptr);
        if (!caption.isEmpty()) label->setCaption(caption.toStdString());
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                 qPrintable(label->text()));
        for (const QString& word : label->text().split(QLatin1Char(' '))) {
            QVERIFY2(metrics.horizontalAdvance(word) <= label->contentsRect().width(),
                     qPrintable(word));
        }
    }
    // The widths above are those of the face asked for. The window's own
    // first face, which the package depends on and scripts/setup.sh
    // installs, keeps the size the layout was drawn for; a wider face is
    // made smaller, but no smaller than can be read.
    const QFontInfo drawn(control->font());
    QCOMPARE(drawn.family(), face);
    if (faces.isEmpty()) QCOMPARE(drawn.pixelSize(), 10);
    QVERIFY2(drawn.pixelSize() >= 9, qPrintable(QString::number(drawn.pixelSize())));
}
void FrmMainTest::warningIsLegible_data() {
    QTest::addColumn<bool>("darkBeforeOpening");
    QTest::addColumn<bool>("darkWhileOpen");
    QTest::newRow("light") << false << false;
    QTest::newRow("dark from the start") << true << false;
    QTest::newRow("dark once open") << false << true;
}

// The warning is drawn in a grey that reads against the page: the colour the
// label paints its text with, found in the window's own pixels, has a
// contrast of at least 4.5:1 with the page around it.
void FrmMainTest::warningIsLegible() {
    QFETCH(bool, darkBeforeOpening);
    QFETCH(bool, darkWhileOpen);
    const PaletteRestorer restorer;
    if (darkBeforeOpening) QApplication::setPalette(darkPalette());
    TempDrives drives;
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    if (darkWhileOpen) QApplication::setPalette(darkPalette());
    QApplication::processEvents();

    Label* label = wizard.ui.lblWarning;
    const QImage shot =
        wizard->grab(QRect(label->mapTo(wizard.window.get(), QPoint(0, 0)), label->size()))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    // The page shows through at the top-left corner. The text's colour is
    // that of its wholly covered pixels: of all pixels, those farthest from
    // the page.
    const QRgb page = shot.pixel(0, 0);
    QRgb text = page;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (contrast(shot.pixel(x, y), page) > contrast(text, page)) text = shot.pixel(x, y);
        }
    }
    const QRgb expectedPage = (darkBeforeOpening || darkWhileOpen)
                                  ? darkPalette().color(QPalette::Window).rgb()
                                  : QApplication::palette().color(QPalette::Window).rgb();
    QCOMPARE(QColor(page).name(), QColor(expectedPage).name());
    const double ratio = contrast(text, page);
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                          .arg(QColor(text).name(), QColor(page).name())
                                          .arg(ratio, 0, 'f', 2)));
    // Still a grey: paler than the window's own text.
    QVERIFY(contrast(text, page) <
            contrast(label->parentWidget()->palette().color(QPalette::WindowText).rgb(), page));
}

void FrmMainTest::picturesAre256ColourBitmaps_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<int>("side");
    QTest::newRow("pctVarnek") << "pctVarnek"
                               << ":/pictures/varnek.bmp" << 96;
    QTest::newRow("pctDorsk") << "pctDorsk"
                              << ":/pictures/dorsk.bmp" << 100;
}

void FrmMainTest::picturesAre256ColourBitmaps() {
    QFETCH(QString, name);
    QFETCH(QString, resource);
    QFETCH(int, side);
    TempDrives drives;
    Wizard wizard(drives);
    const QImage image(resource);
    QCOMPARE(image.size(), QSize(side, side));
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(image.colorCount(), 256);
    auto* box = wizard->findChild<PictureBox*>(name);
    QCOMPARE(box->Picture().size(), QSize(side, side));
    QCOMPARE(box->focusPolicy(), Qt::NoFocus);
}

// A screen reader calls a field or a picture by the layout's name for it,
// a label or a button by its caption; a label's and a drive list's text can
// be read as text.
void FrmMainTest::everyControlHasAnAccessibleName() {
    namespace layout = form::layout;
    TempDrives drives;
    Wizard wizard(drives);
    QVERIFY(!wizard->accessibleName().isEmpty());
    const form::ControlLayout* named[] = {
        &layout::drvDrives,       &layout::fleFiles,    &layout::dirDirectories,
        &layout::lstFiles,        &layout::pctVarnek,   &layout::pctDorsk,
        &layout::drvBackupDrives, &layout::txtFileName, &layout::dirBackupDirectories,
        &layout::txtStatus};
    for (const form::ControlLayout* at : named) {
        auto* control = wizard->findChild<QWidget*>(QString::fromLatin1(at->name));
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(control);
        QCOMPARE(read->text(QAccessible::Name), QString::fromUtf8(at->accessibleName));
    }
    for (auto* drive : {wizard.ui.drvDrives, wizard.ui.drvBackupDrives}) {
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(drive)->textInterface();
        QVERIFY2(text != nullptr, qPrintable(drive->objectName()));
        QCOMPARE(text->text(0, text->characterCount()), drive->currentText());
    }
    const QList<Label*> labels = wizard->findChildren<Label*>();
    QCOMPARE(labels.size(), 9);
    for (Label* label : labels) {
        QVERIFY2(label->accessibleName().isEmpty(), qPrintable(label->objectName()));
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label);
        QCOMPARE(read->role(), QAccessible::StaticText);
        QCOMPARE(read->text(QAccessible::Name), label->text());
        QVERIFY2(read->textInterface() != nullptr, qPrintable(label->objectName()));
        QCOMPARE(read->textInterface()->text(0, read->textInterface()->characterCount()),
                 label->text());
    }
    for (QPushButton* button : wizard->findChildren<QPushButton*>()) {
        QVERIFY2(button->accessibleName().isEmpty(), qPrintable(button->objectName()));
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                 button->text().remove(QLatin1Char('&')));
    }
}

// What a label shows is read where it shows it, and its new caption as soon
// as it is shown.
void FrmMainTest::labelTextIsReadWhereItIsShown() {
    TempDrives drives;
    Wizard wizard(drives);
    Label* total = wizard.ui.lblCurrentFileProgressP;
    total->show();
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(total)->textInterface();
    QVERIFY(text != nullptr);
    const QRect first = text->characterRect(0);
    QVERIFY(!first.isEmpty());
    QVERIFY(total->rect().translated(total->mapToGlobal(QPoint(0, 0))).contains(first));
    QCOMPARE(text->offsetAtPoint(first.center()), 0);
    const QRect third = text->characterRect(2);
    QVERIFY(third.left() > first.left());
    QCOMPARE(text->offsetAtPoint(third.center()), 2);

    total->storeCaption("kB out of 12 kB");
    total->applyCaption();
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("kB out of 12 kB"));
}

void FrmMainTest::focusIsVisible_data() {
    QTest::addColumn<int>("page");  // 3: page 2 once a run has ended
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("allSelected");  // a list's rows all selected
    for (const bool dark : {false, true}) {
        const auto row = [dark](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QString::fromLatin1(name) + (dark ? ", dark" : "")));
        };
        for (const char* name : {"cmdNext", "cmdExit"}) row(name) << 0 << name << dark << false;
        // lstFiles is still empty: nothing in it can show the focus.
        for (const char* name : {"cmdBack", "drvDrives", "fleFiles", "dirDirectories", "cmdAdd",
                                 "cmdRemove", "lstFiles"}) {
            row(name) << 1 << name << dark << false;
        }
        row("fleFiles, all selected") << 1 << "fleFiles" << dark << true;
        for (const char* name : {"dirBackupDirectories", "drvBackupDrives", "txtFileName"}) {
            row(name) << 2 << name << dark << false;
        }
        row("lstFiles, all selected") << 2 << "lstFiles" << dark << true;
        row("txtStatus") << 3 << "txtStatus" << dark << false;
    }
}

// The control with the keyboard focus has a ring two pixels wide, whole on
// all four sides as the window shows it (a neighbour overlapping its edge
// included), which it lacks without the focus; the default button has its
// ring inside its own border. The ring's colour stands out by at least 3:1
// from the window and from the control's face, in a light and in a dark
// palette, and from the selection on a list whose rows are all selected.
void FrmMainTest::focusIsVisible() {
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(bool, dark);
    QFETCH(bool, allSelected);
    const PaletteRestorer restorer;
    if (dark) QApplication::setPalette(darkPalette());
    TempDrives drives;
    drives.write('c', "a.txt", "abracadabra\n");
    drives.write('c', "b.txt", "b");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    QVERIFY(QTest::qWaitForWindowActive(wizard.window.get()));
    if (page == 3) {
        runToCompletion(wizard, {"a.txt"});
    } else {
        if (page >= 1) wizard.click(wizard.ui.cmdNext);
        if (page >= 2) {
            wizard.addFiles({"a.txt", "b.txt"});
            wizard.click(wizard.ui.cmdNext);
        }
    }
    auto* control = wizard->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    if (page == 2 && name == QLatin1String("lstFiles")) {
        // The list of page 1, shown on its own to be looked at selected.
        wizard.click(wizard.ui.cmdBack);
    }
    QVERIFY(control->isVisible() && control->isEnabled());
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        list->setCurrentRow(-1);
        if (allSelected) list->selectAll();
    }
    QWidget* elsewhere = control == wizard.ui.cmdExit ? wizard.ui.cmdNext : wizard.ui.cmdExit;
    const auto shotInWindow = [&] {
        QApplication::processEvents();
        const QRect place(control->mapTo(wizard.window.get(), QPoint(0, 0)), control->size());
        return wizard->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    };
    elsewhere->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(elsewhere->hasFocus());
    const QImage unfocused = shotInWindow();
    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());
    const QImage focused = shotInWindow();

    const QPalette& palette = control->palette();
    const bool onBase = qobject_cast<QAbstractScrollArea*>(control) != nullptr ||
                        qobject_cast<QLineEdit*>(control) != nullptr;
    QList<QColor> under{palette.color(QPalette::Window),
                        palette.color(onBase ? QPalette::Base : QPalette::Button)};
    if (allSelected) under << palette.color(QPalette::Highlight);
    QString seen;
    bool ring = false;
    for (int inset = 0; inset <= 3 && !ring; ++inset) {
        // The ring's colour is that of the ring's middle pixel on the top.
        const QColor colour = focused.pixelColor(focused.width() / 2, inset);
        const double withFocus = ringShare(focused, inset, 2, colour);
        const double without = ringShare(unfocused, inset, 2, colour);
        double least = 21;
        for (const QColor& background : under)
            least = std::min(least, ContrastRatio(colour, background));
        seen += QStringLiteral(" %1: %2/%3 %4:1")
                    .arg(inset)
                    .arg(withFocus, 0, 'f', 2)
                    .arg(without, 0, 'f', 2)
                    .arg(least, 0, 'f', 1);
        ring = withFocus >= 0.95 && without < 0.5 && least >= 3.0;
    }
    QVERIFY2(ring, qPrintable(name + seen));
}

// The button Enter presses is drawn as the default: with the focus on a
// list it is the add button, which then differs from the remove button all
// round its edges; with the focus on the remove button the two trade
// places. Both get the same caption, so that only the frames are compared.
void FrmMainTest::defaultButtonFollowsTheFocus() {
    TempDrives drives;
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    QVERIFY(QTest::qWaitForWindowActive(wizard.window.get()));
    wizard.click(wizard.ui.cmdNext);
    CommandButton* add = wizard.ui.cmdAdd;
    CommandButton* remove = wizard.ui.cmdRemove;
    QCOMPARE(add->size(), remove->size());
    add->setCaption("Same");
    remove->setCaption("Same");

    wizard.ui.fleFiles->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(wizard.ui.fleFiles->hasFocus());
    QVERIFY(add->isDefault() && !remove->isDefault());
    const double addDrawn = ringDifference(shot(add), shot(remove), 0, 2);
    QVERIFY2(addDrawn >= 0.8, qPrintable(QString::number(addDrawn, 'f', 2)));

    remove->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(remove->hasFocus());
    QVERIFY(remove->isDefault() && !add->isDefault());
    const double removeDrawn = ringDifference(shot(remove), shot(add), 0, 2);
    QVERIFY2(removeDrawn >= 0.8, qPrintable(QString::number(removeDrawn, 'f', 2)));
}

// SIGTERM during a run stops it at its next chunk: its files go, and the
// program then ends with the status the signal would have given it.
void FrmMainTest::signalDuringRunCleansUpAndEnds() {
    TempDrives drives;
    drives.write('c', "big.bin", std::string(3 * 1024 * 1024, 'x') + std::string(3000, 'y'));
    drives.write('c', "second.bin", std::string(4096, 'z'));
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    wizard.addFiles({"big.bin", "second.bin"});
    wizard.click(wizard.ui.cmdNext);

    QTimer::singleShot(0, wizard.window.get(), [] { std::raise(SIGTERM); });
    wizard.click(wizard.ui.cmdNext);

    QCOMPARE(wizard.endings, 1);
    QCOMPARE(wizard.endStatus, 128 + SIGTERM);
    QVERIFY(test::Titles(wizard.messages).isEmpty());
    QVERIFY(!wizard->module().BackupTaken);
    QVERIFY(QDir(test::QtPath(drives.root('c'))).entryList(QDir::Files, QDir::Name) ==
            (QStringList{"big.bin", "second.bin"}));
    QVERIFY(wizard.ui.txtStatus->Text().ends_with(
        "Error: the run was stopped by SIGTERM, so no backup file was written.\n"));
}

void FrmMainTest::realMessageBoxAnswersExitGuard_data() {
    QTest::addColumn<bool>("pressYes");
    QTest::addColumn<int>("endings");
    QTest::newRow("No") << false << 0;
    QTest::newRow("Yes") << true << 1;
}

void FrmMainTest::realMessageBoxAnswersExitGuard() {
    QFETCH(bool, pressYes);
    QFETCH(int, endings);
    TempDrives drives;
    SystemMessageBoxes boxes;
    frmMain window(drives.table(), boxes);
    int ended = 0;
    window.setEndProgram([&ended](int) { ++ended; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool yesIsDefault = false;
    QFont promptFont, buttonFont;
    const MessageBoxAnswerer exitBox([&](QMessageBox* box) {
        text = box->text();
        if (auto* prompt = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            promptFont = prompt->font();
        }
        buttonFont = box->button(QMessageBox::Yes)->font();
        title = box->windowTitle();
        icon = box->icon();
        yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        QTest::mouseClick(box->button(pressYes ? QMessageBox::Yes : QMessageBox::No),
                          Qt::LeftButton);
    });
    QTest::mouseClick(window.controls().cmdExit, Qt::LeftButton);

    QVERIFY(exitBox.answered());
    QCOMPARE(text,
             QStringLiteral("You have not taken any backup yet. Are you sure you wish to exit?"));
    QCOMPARE(title, QStringLiteral("Really exit?"));
    QCOMPARE(icon, QMessageBox::Warning);
    QVERIFY(yesIsDefault);
    // The box speaks in the window's face and size, not the desktop's.
    for (const QFont& font : {promptFont, buttonFont}) {
        QCOMPARE(QFontInfo(font).family(), QFontInfo(window.font()).family());
        QCOMPARE(QFontInfo(font).pixelSize(), QFontInfo(window.font()).pixelSize());
    }
    QCOMPARE(ended, endings);
    QVERIFY(window.isVisible());
    window.setEndProgram([](int) {});
    // Closing before any run asks again; the box is answered Yes so the window goes.
    QString closeText;
    const MessageBoxAnswerer closeBox([&closeText](QMessageBox* box) {
        closeText = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    window.close();
    QVERIFY(closeBox.answered());
    QCOMPARE(closeText, text);
    QVERIFY(!window.isVisible());
}

// The window raises a box while it is being made, before it is shown, when
// drive c cannot be read: once for each drive list. There is no window yet
// to stand over, so each box stands in the middle of the screen.
void FrmMainTest::boxBeforeTheWindowIsShownIsCentredOnTheScreen() {
    TempDrives drives;
    drives.write('d', "d.txt", "d");
    QVERIFY(QDir(test::QtPath(drives.root('c'))).removeRecursively());
    SystemMessageBoxes boxes;
    QStringList prompts;
    QList<QRect> places;
    const auto answer = [&](QMessageBox* box) {
        prompts << box->text();
        places << box->frameGeometry();
        box->button(QMessageBox::Ok)->click();
    };
    const MessageBoxAnswerer first(answer);
    const MessageBoxAnswerer second(answer);
    frmMain window(drives.table(), boxes);
    QVERIFY(first.answered());
    QVERIFY(second.answered());
    const QString unavailable = QStringLiteral("The device is unavailable.");
    QCOMPARE(prompts, (QStringList{unavailable, unavailable}));
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    for (const QRect& place : places) {
        QVERIFY2((place.center() - middle).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("box at %1,%2 %3x%4, screen's middle %5,%6")
                                .arg(place.x())
                                .arg(place.y())
                                .arg(place.width())
                                .arg(place.height())
                                .arg(middle.x())
                                .arg(middle.y())));
    }
}

void FrmMainTest::enterNeverChangesListOnceRunStarted() {
    TempDrives drives;
    drives.write('c', "a.txt", "abracadabra\n");
    drives.write('c', "b.txt", "b");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    QVERIFY(QTest::qWaitForWindowActive(wizard.window.get()));
    wizard.click(wizard.ui.cmdNext);
    // On page 1 Enter presses the default button.
    test::clickRow(wizard.ui.fleFiles, test::rowOf(wizard.ui.fleFiles, "a.txt"));
    QTest::keyClick(wizard.ui.fleFiles, Qt::Key_Return);
    QCOMPARE(wizard.listed(), QStringList{"c:\\a.txt"});
    test::clickRow(wizard.ui.fleFiles, test::rowOf(wizard.ui.fleFiles, "b.txt"));
    wizard.click(wizard.ui.cmdNext);
    wizard.click(wizard.ui.cmdNext);
    QVERIFY(wizard->module().BackupTaken);

    for (QWidget* target :
         {static_cast<QWidget*>(wizard.window.get()), static_cast<QWidget*>(wizard.ui.txtStatus),
          QApplication::focusWidget()}) {
        if (target == nullptr) continue;
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
        QTest::keyClick(target, Qt::Key_A, Qt::AltModifier);
    }
    QCOMPARE(wizard.listed(), QStringList{"c:\\a.txt"});
}

void FrmMainTest::isFileListedComparesExactly_data() {
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("listed");
    QTest::newRow("same") << "c:\\data\\a.txt" << true;
    QTest::newRow("other case") << "c:\\Data\\a.txt" << false;
    QTest::newRow("trailing blank") << "c:\\data\\a.txt " << false;
    QTest::newRow("prefix") << "c:\\data\\a.tx" << false;
    QTest::newRow("empty") << "" << false;
}

// The form's comparison of listed paths, which only the Qt window lets a
// test ask.
void FrmMainTest::isFileListedComparesExactly() {
    QFETCH(QString, probe);
    QFETCH(bool, listed);
    TempDrives drives;
    drives.write('c', "data/a.txt", "1");
    drives.write('c', "data/b.txt", "2");
    Wizard wizard(drives);
    QVERIFY(!wizard->IsFileListed(probe.toStdString()));
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    test::doubleClickRow(wizard.ui.dirDirectories, test::rowOf(wizard.ui.dirDirectories, "data"));
    wizard.addFiles({"b.txt", "a.txt"});
    QCOMPARE(wizard->IsFileListed(probe.toStdString()), listed);
}

QTEST_MAIN(FrmMainTest)
#include "frm_main_test.moc"
