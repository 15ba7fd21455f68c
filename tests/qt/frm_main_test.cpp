// The wizard window: layout, start state, navigation, the exit guard and a
// whole run, driven through its real widgets.
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>

#include "engine/mod_main.h"
#include "window/qt/label.h"
#include "window_test_support.h"

using namespace stowbin;
using namespace stowbin::window::qt;
namespace form = stowbin::window::form;
using test::TempDrives;
using test::Wizard;

Q_DECLARE_METATYPE(stowbin::window::form::MessageAnswer)

namespace {

const QString kPlainCaption = QStringLiteral("Varnek & Dorsk's Stowbin");
QString stepCaption(int page) {
    return kPlainCaption + QStringLiteral(" - Step %1 of 2").arg(page);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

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

    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void controlsAreReachedByTheirNames();
    void captions_data();
    void captions();
    void captionsFitTheirBoxes_data();
    void captionsFitTheirBoxes();
    void startState();
    void picturesAre256ColourBitmaps_data();
    void picturesAre256ColourBitmaps();
    void tabOrder_data();
    void tabOrder();
    void everyControlHasAnAccessibleName();
    void focusIsVisible_data();
    void focusIsVisible();
    void defaultButtonDiffersFromFocusedButton();
    void warningIsLegible_data();
    void warningIsLegible();

    void navigation_data();
    void navigation();
    void noFilesMessage();
    void reachingPage2FocusesFileName();
    void startDisablesDestinationAndShowsProgress();
    void refusalWhenArchiveWouldOverwriteListedFile_data();
    void refusalWhenArchiveWouldOverwriteListedFile();

    void exitGuard_data();
    void exitGuard();
    void guardDuringRun_data();
    void guardDuringRun();
    void signalDuringRunCleansUpAndEnds();
    void realMessageBoxAnswersExitGuard_data();
    void realMessageBoxAnswersExitGuard();
    void boxBeforeTheWindowIsShownIsCentredOnTheScreen();

    void wholeRunWritesKnownArchive();
    void wholeRunMatchesConsoleHost();
    void enterNeverChangesListOnceRunStarted();
};

void FrmMainTest::cleanup() {
    test::VerifyNoWindowLeftOpen();
}

void FrmMainTest::controlsSitAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twips");
    const QString window = QStringLiteral("frmMain");
    const QString page0 = QStringLiteral("conMain(0)");
    const QString page1 = QStringLiteral("conMain(1)");
    const QString page2 = QStringLiteral("conMain(2)");
    struct Row {
        const char* name;
        QString container;
        int left, top, width, height;
    };
    const Row rows[] = {
        {"cmdNext", window, 9240, 4320, 1095, 375},
        {"cmdBack", window, 8160, 4320, 1095, 375},
        {"cmdExit", window, 120, 4320, 1095, 375},
        {"conMain(0)", window, 120, 120, 10335, 4095},
        {"conMain(1)", window, 120, 120, 10335, 4095},
        {"conMain(2)", window, 120, 120, 10335, 4095},
        {"lblWelcome", page0, 0, 0, 4095, 615},
        {"lblWarning", page0, 0, 3240, 3735, 855},
        {"pctVarnek", page0, 8760, 0, 1500, 1500},
        {"lblAuthor", page0, 8760, 1560, 1455, 255},
        {"pctDorsk", page0, 8760, 1920, 1500, 1500},
        {"Label1", page0, 8760, 3480, 1575, 255},
        {"lblFileSelector", page1, 0, 0, 6135, 255},
        {"drvDrives", page1, 0, 360, 1935, 315},
        {"fleFiles", page1, 2160, 360, 2175, 3405},
        {"dirDirectories", page1, 0, 840, 1935, 3015},
        {"cmdAdd", page1, 4560, 360, 1095, 375},
        {"cmdRemove", page1, 4560, 840, 1095, 375},
        {"lstFiles", page1, 5880, 360, 4335, 3375},
        {"lblSelect", page2, 0, 0, 3735, 255},
        {"drvBackupDrives", page2, 0, 360, 1935, 315},
        {"dirBackupDirectories", page2, 0, 840, 1935, 3015},
        {"txtFileName", page2, 2160, 360, 1935, 285},
        {"lblCurrentFileProgressH", page2, 4320, 360, 1575, 255},
        {"lblCurrentFileProgress", page2, 5880, 360, 660, 255},
        {"lblCurrentFileProgressP", page2, 6600, 360, 2295, 255},
        {"txtStatus", page2, 2160, 840, 8055, 3015},
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.container
                                << QRect(row.left, row.top, row.width, row.height);
    }
}

void FrmMainTest::controlsSitAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, twips);
    TempDrives drives;
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    QCOMPARE(wizard->size(), QSize(705, 320));
    auto* control = wizard->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget()->objectName(), container);
    QCOMPARE(control->geometry(),
             QRect(twips.left() / 15, twips.top() / 15, twips.width() / 15, twips.height() / 15));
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

void FrmMainTest::captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("cmdNext") << "cmdNext"
                             << "&Next >";
    QTest::newRow("cmdBack") << "cmdBack"
                             << "< &Back";
    QTest::newRow("cmdExit") << "cmdExit"
                             << "&Exit";
    QTest::newRow("cmdAdd") << "cmdAdd"
                            << "&Add ->";
    QTest::newRow("cmdRemove") << "cmdRemove"
                               << "<- &Remove";
    QTest::newRow("lblWelcome")
        << "lblWelcome"
        << "Welcome to Varnek & Dorsk's Stowbin! This is the ultimate tool for backing up all of "
           "your important files. Please click 'Next' to proceed.";
    QTest::newRow("lblWarning")
        << "lblWarning"
        << "Warning: Please note that this should NOT be used as a real backup tool, as it is a "
           "submission to the \"Bofflewit\" contest at Brightmoot '04, and is unable to restore "
           "files from the backup.";
    QTest::newRow("lblAuthor") << "lblAuthor"
                               << "The Author, Varnek";
    QTest::newRow("Label1") << "Label1"
                            << "The Idea Man, Dorsk";
    QTest::newRow("lblFileSelector") << "lblFileSelector"
                                     << "Please select files to back up, and add them to the list.";
    QTest::newRow("lblSelect") << "lblSelect"
                               << "Please select a name and folder for the backup file.";
    QTest::newRow("lblCurrentFileProgressH") << "lblCurrentFileProgressH"
                                             << "Current file progress:";
    QTest::newRow("lblCurrentFileProgress") << "lblCurrentFileProgress"
                                            << "0";
    QTest::newRow("lblCurrentFileProgressP") << "lblCurrentFileProgressP"
                                             << "kB out of 0 kB";
}

void FrmMainTest::captions() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    TempDrives drives;
    Wizard wizard(drives);
    QObject* control = wizard->findChild<QObject*>(name);
    QVERIFY(control != nullptr);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QCOMPARE(button->text(), shown);
    } else {
        QCOMPARE(qobject_cast<QLabel*>(control)->text(), shown);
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

void FrmMainTest::startState() {
    TempDrives drives;
    drives.write('c', "a.txt", "a");
    drives.write('c', ".profile", "p");
    drives.mkdir('c', "docs");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    QVERIFY(QTest::qWaitForWindowActive(wizard.window.get()));

    QCOMPARE(wizard->windowTitle(), kPlainCaption);
    QVERIFY(wizard.ui.conMain[0]->isVisible());
    QVERIFY(!wizard.ui.conMain[1]->isVisible());
    QVERIFY(!wizard.ui.conMain[2]->isVisible());
    QVERIFY(!wizard.ui.cmdBack->isEnabled());
    QVERIFY(wizard.ui.cmdNext->isEnabled());
    QVERIFY(wizard.ui.cmdExit->isEnabled());
    QCOMPARE(QApplication::focusWidget(), wizard.ui.cmdNext);
    QVERIFY(wizard.ui.cmdAdd->isDefault());

    const std::string driveC = platform::DriveListText(*drives.table().find('c'));
    QCOMPARE(wizard.ui.drvDrives->Drive(), driveC);
    QCOMPARE(wizard.ui.drvBackupDrives->Drive(), driveC);
    QCOMPARE(wizard.ui.dirDirectories->Path(), std::string("c:\\"));
    QCOMPARE(wizard.ui.dirDirectories->ListIndex(), -1);
    QCOMPARE(wizard.ui.dirBackupDirectories->Path(), std::string("c:\\"));
    QCOMPARE(wizard.ui.dirBackupDirectories->ListIndex(), -1);
    QCOMPARE(wizard.ui.fleFiles->Path(), std::string("c:\\"));
    QCOMPARE(test::texts(wizard.ui.fleFiles), (QStringList{".profile", "a.txt"}));
    QVERIFY(wizard.ui.fleFiles->selectedItems().isEmpty());
    QCOMPARE(wizard.ui.lstFiles->ListCount(), 0);
    QCOMPARE(wizard.ui.txtFileName->Text(), std::string("backup.bup"));
    for (QWidget* hidden : {static_cast<QWidget*>(wizard.ui.lblCurrentFileProgressH),
                            static_cast<QWidget*>(wizard.ui.lblCurrentFileProgress),
                            static_cast<QWidget*>(wizard.ui.lblCurrentFileProgressP),
                            static_cast<QWidget*>(wizard.ui.txtStatus)}) {
        QVERIFY(hidden->isHidden());
    }
    QVERIFY(wizard.ui.txtStatus->Text().empty());
    QCOMPARE(wizard->module().CurrentPage, 0);
    QVERIFY(!wizard->module().BackupTaken);
    QVERIFY(wizard.messages.shown.empty());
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

void FrmMainTest::tabOrder_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("page 0") << 0 << QStringList{"cmdNext", "cmdExit", "cmdNext"};
    QTest::newRow("page 1") << 1
                            << QStringList{"cmdNext",  "cmdBack",        "cmdExit", "drvDrives",
                                           "fleFiles", "dirDirectories", "cmdAdd",  "cmdRemove",
                                           "lstFiles", "cmdNext"};
    QTest::newRow("page 2") << 2 << QStringList{"cmdNext",         "cmdBack",
                                                "cmdExit",         "dirBackupDirectories",
                                                "drvBackupDrives", "txtFileName",
                                                "cmdNext"};
}

void FrmMainTest::tabOrder() {
    QFETCH(int, page);
    QFETCH(QStringList, order);
    TempDrives drives;
    drives.write('c', "a.txt", "a");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    QVERIFY(QTest::qWaitForWindowActive(wizard.window.get()));
    if (page >= 1) wizard.click(wizard.ui.cmdNext);
    if (page >= 2) {
        wizard.addFiles({"a.txt"});
        wizard.click(wizard.ui.cmdNext);
    }
    wizard.ui.cmdNext->setFocus(Qt::TabFocusReason);
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, order);
}

void FrmMainTest::everyControlHasAnAccessibleName() {
    TempDrives drives;
    Wizard wizard(drives);
    QVERIFY(!wizard->accessibleName().isEmpty());
    int named = 0;
    for (QWidget* child : wizard->findChildren<QWidget*>()) {
        if (child->objectName().isEmpty() || child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QVERIFY2(!child->accessibleName().isEmpty(), qPrintable(child->objectName()));
        ++named;
    }
    QCOMPARE(named, 27);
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

// Enter presses the default button wherever the focus is, so the two must
// not look alike: the default button without the focus and another button
// with it differ all round their edges. Both get the same caption, so that
// only the frame is compared.
void FrmMainTest::defaultButtonDiffersFromFocusedButton() {
    TempDrives drives;
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    QVERIFY(QTest::qWaitForWindowActive(wizard.window.get()));
    wizard.click(wizard.ui.cmdNext);
    CommandButton* defaultButton = wizard.ui.cmdAdd;
    CommandButton* focusedButton = wizard.ui.cmdRemove;
    QVERIFY(defaultButton->isDefault() && !focusedButton->isDefault());
    QCOMPARE(defaultButton->size(), focusedButton->size());
    defaultButton->setCaption("Same");
    focusedButton->setCaption("Same");
    focusedButton->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(focusedButton->hasFocus());
    const double differing = ringDifference(shot(defaultButton), shot(focusedButton), 0, 2);
    QVERIFY2(differing >= 0.8, qPrintable(QString::number(differing, 'f', 2)));
}

void FrmMainTest::navigation_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("backEnabled");
    QTest::addColumn<QString>("nextCaption");
    QTest::addColumn<bool>("nextEnabled");
    QTest::addColumn<QStringList>("titles");
    const QString next = QStringLiteral("&Next >");
    const QString start = QStringLiteral("&Start!");
    QTest::newRow("welcome, Next: files")
        << QStringList{"next"} << 1 << stepCaption(1) << true << next << true << QStringList{};
    QTest::newRow("files, Next with a file: destination")
        << QStringList{"next", "add", "next"} << 2 << stepCaption(2) << true << start << true
        << QStringList{};
    QTest::newRow("files, Next with no file: files")
        << QStringList{"next", "next"} << 1 << stepCaption(1) << true << next << true
        << QStringList{"No files"};
    QTest::newRow("files, Back: welcome") << QStringList{"next", "back"} << 0 << kPlainCaption
                                          << false << next << true << QStringList{};
    QTest::newRow("destination, Back: files")
        << QStringList{"next", "add", "next", "back"} << 1 << stepCaption(1) << true << next << true
        << QStringList{};
    QTest::newRow("Next, Next, Back, Back: start state")
        << QStringList{"next", "add", "next", "back", "back"} << 0 << kPlainCaption << false << next
        << true << QStringList{};
    QTest::newRow("destination, Start: done")
        << QStringList{"next", "add", "next", "next"} << 2 << stepCaption(2) << false << start
        << false << QStringList{"Archiving complete"};
}

void FrmMainTest::navigation() {
    QFETCH(QStringList, steps);
    QFETCH(int, page);
    QFETCH(QString, caption);
    QFETCH(bool, backEnabled);
    QFETCH(QString, nextCaption);
    QFETCH(bool, nextEnabled);
    QFETCH(QStringList, titles);
    TempDrives drives;
    drives.write('c', "a.txt", "abracadabra\n");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    for (const QString& step : steps) {
        if (step == QLatin1String("next")) wizard.click(wizard.ui.cmdNext);
        if (step == QLatin1String("back")) wizard.click(wizard.ui.cmdBack);
        if (step == QLatin1String("add")) wizard.addFiles({"a.txt"});
    }
    QCOMPARE(wizard->module().CurrentPage, page);
    for (int i = 0; i < 3; ++i) QCOMPARE(wizard.ui.conMain[i]->isVisible(), i == page);
    QCOMPARE(wizard->windowTitle(), caption);
    QCOMPARE(wizard.ui.cmdBack->isEnabled(), backEnabled);
    QCOMPARE(wizard.ui.cmdNext->text(), nextCaption);
    QCOMPARE(wizard.ui.cmdNext->isEnabled(), nextEnabled);
    QVERIFY(wizard.ui.cmdExit->isEnabled());
    QCOMPARE(wizard.messages.titles(), titles);
}

void FrmMainTest::noFilesMessage() {
    TempDrives drives;
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    wizard.click(wizard.ui.cmdNext);
    QCOMPARE(wizard.messages.shown.size(), 1u);
    const test::ShownMessage& shown = wizard.messages.shown.front();
    QCOMPARE(shown.prompt, QStringLiteral("You have not selected any files for backup."));
    QCOMPARE(shown.title, QStringLiteral("No files"));
    QCOMPARE(shown.icon, MessageIcon::Exclamation);
    QCOMPARE(shown.buttons, form::MessageButtons::Ok);
}

void FrmMainTest::reachingPage2FocusesFileName() {
    TempDrives drives;
    drives.write('c', "a.txt", "a");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    QVERIFY(QTest::qWaitForWindowActive(wizard.window.get()));
    wizard.click(wizard.ui.cmdNext);
    wizard.addFiles({"a.txt"});
    wizard.ui.cmdNext->setFocus();
    wizard.click(wizard.ui.cmdNext);
    QCOMPARE(QApplication::focusWidget(), wizard.ui.txtFileName);
}

void FrmMainTest::startDisablesDestinationAndShowsProgress() {
    TempDrives drives;
    drives.write('c', "a.txt", "abracadabra\n");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    runToCompletion(wizard, {"a.txt"});
    for (QWidget* disabled : std::initializer_list<QWidget*>{
             wizard.ui.cmdNext, wizard.ui.cmdBack, wizard.ui.drvBackupDrives,
             wizard.ui.dirBackupDirectories, wizard.ui.txtFileName}) {
        QVERIFY2(!disabled->isEnabled(), qPrintable(disabled->objectName()));
    }
    for (QWidget* shown : std::initializer_list<QWidget*>{
             wizard.ui.lblCurrentFileProgressH, wizard.ui.lblCurrentFileProgress,
             wizard.ui.lblCurrentFileProgressP, wizard.ui.txtStatus}) {
        QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
    }
    QVERIFY(wizard.ui.cmdExit->isEnabled());
    QVERIFY(wizard->module().BackupTaken);
    // Painted captions end up as the stored ones.
    QCOMPARE(wizard.ui.lblCurrentFileProgress->text(),
             LabelDisplayText(wizard.ui.lblCurrentFileProgress->Caption()));
    QCOMPARE(wizard.ui.lblCurrentFileProgressP->text(),
             LabelDisplayText(wizard.ui.lblCurrentFileProgressP->Caption()));
}

void FrmMainTest::refusalWhenArchiveWouldOverwriteListedFile_data() {
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("name");
    QTest::newRow("the archive") << "backup.bup"
                                 << "backup.bup";
    QTest::newRow("the staging file") << "x.bup_tmp"
                                      << "x.bup";
}

void FrmMainTest::refusalWhenArchiveWouldOverwriteListedFile() {
    QFETCH(QString, listed);
    QFETCH(QString, name);
    TempDrives drives;
    const QString path = drives.write('c', listed, "precious");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    wizard.addFiles({listed});
    wizard.click(wizard.ui.cmdNext);
    wizard.ui.txtFileName->selectAll();
    QTest::keyClicks(wizard.ui.txtFileName, name);
    QCOMPARE(wizard.ui.txtFileName->Text(), name.toStdString());
    wizard.click(wizard.ui.cmdNext);

    QCOMPARE(wizard.messages.shown.size(), 1u);
    const test::ShownMessage& shown = wizard.messages.shown.front();
    QCOMPARE(shown.prompt, QString::fromUtf8(kOverwriteRefusal.data(), kOverwriteRefusal.size()));
    QCOMPARE(shown.title, QStringLiteral("Error"));
    QCOMPARE(shown.icon, MessageIcon::Exclamation);
    QCOMPARE(wizard->module().CurrentPage, 2);
    QVERIFY(wizard.ui.cmdNext->isEnabled());
    QCOMPARE(wizard.ui.cmdNext->text(), QStringLiteral("&Start!"));
    QVERIFY(wizard.ui.cmdBack->isEnabled());
    QVERIFY(wizard.ui.txtFileName->isEnabled());
    QVERIFY(wizard.ui.drvBackupDrives->isEnabled());
    QVERIFY(wizard.ui.dirBackupDirectories->isEnabled());
    QVERIFY(wizard.ui.txtStatus->isHidden());
    QVERIFY(wizard.ui.lblCurrentFileProgress->isHidden());
    QCOMPARE(readAll(path), QByteArray("precious"));
    QVERIFY(!wizard->module().BackupTaken);
}

void FrmMainTest::exitGuard_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("afterRun");
    QTest::addColumn<form::MessageAnswer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("endings");
    QTest::addColumn<bool>("stillOpen");
    QTest::newRow("exit before a run, No")
        << "exit" << false << form::MessageAnswer::No << true << 0 << true;
    QTest::newRow("exit before a run, Yes")
        << "exit" << false << form::MessageAnswer::Yes << true << 1 << true;
    QTest::newRow("exit after the run")
        << "exit" << true << form::MessageAnswer::No << false << 1 << true;
    QTest::newRow("close before a run, No")
        << "close" << false << form::MessageAnswer::No << true << 0 << true;
    QTest::newRow("close before a run, Yes")
        << "close" << false << form::MessageAnswer::Yes << true << 0 << false;
    QTest::newRow("close after the run")
        << "close" << true << form::MessageAnswer::No << false << 0 << false;
}

void FrmMainTest::exitGuard() {
    QFETCH(QString, trigger);
    QFETCH(bool, afterRun);
    QFETCH(form::MessageAnswer, answer);
    QFETCH(bool, asked);
    QFETCH(int, endings);
    QFETCH(bool, stillOpen);
    TempDrives drives;
    drives.write('c', "a.txt", "abracadabra\n");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    if (afterRun) {
        runToCompletion(wizard, {"a.txt"});
    } else {
        wizard.click(wizard.ui.cmdNext);
        wizard.addFiles({"a.txt"});
    }
    const std::size_t before = wizard.messages.shown.size();
    const int page = wizard->module().CurrentPage;
    wizard.messages.setNextAnswer(answer);

    if (trigger == QLatin1String("exit")) {
        wizard.click(wizard.ui.cmdExit);
    } else {
        wizard->close();
    }

    QCOMPARE(wizard.messages.shown.size(), before + (asked ? 1 : 0));
    if (asked) {
        const test::ShownMessage& shown = wizard.messages.shown.back();
        QCOMPARE(
            shown.prompt,
            QStringLiteral("You have not taken any backup yet. Are you sure you wish to exit?"));
        QCOMPARE(shown.title, QStringLiteral("Really exit?"));
        QCOMPARE(shown.icon, MessageIcon::Exclamation);
        QCOMPARE(shown.buttons, form::MessageButtons::YesNo);
    }
    QCOMPARE(wizard.endings, endings);
    QCOMPARE(wizard->isVisible(), stillOpen);
    QCOMPARE(wizard->module().CurrentPage, page);
    QCOMPARE(wizard.listed(), QStringList{"c:\\a.txt"});
}

void FrmMainTest::guardDuringRun_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<form::MessageAnswer>("answer");
    QTest::addColumn<int>("endings");
    QTest::newRow("exit, Yes") << "exit" << form::MessageAnswer::Yes << 1;
    QTest::newRow("exit, No") << "exit" << form::MessageAnswer::No << 0;
    QTest::newRow("close, Yes") << "close" << form::MessageAnswer::Yes << 1;
    QTest::newRow("close, No") << "close" << form::MessageAnswer::No << 0;
}

// The run lets events through at its first 1024-byte mark; the exit button
// or the close box then asks. A Yes hides the window at once, and the
// program ends once the run has deleted its files: the folder holds what it
// held before, an earlier archive as it was.
void FrmMainTest::guardDuringRun() {
    QFETCH(QString, trigger);
    QFETCH(form::MessageAnswer, answer);
    QFETCH(int, endings);
    TempDrives drives;
    drives.write('c', "big.bin", QByteArray(64 * 1024, 'x') + QByteArray(3000, 'y'));
    drives.write('c', "backup.bup", "the previous archive");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    wizard.addFiles({"big.bin"});
    wizard.click(wizard.ui.cmdNext);

    bool runningWhenAsked = false;
    wizard.messages.setNextAnswer(answer);
    QTimer::singleShot(0, wizard.window.get(), [&] {
        runningWhenAsked = !wizard.ui.cmdNext->isEnabled() && !wizard->module().BackupTaken;
        if (trigger == QLatin1String("exit")) {
            wizard.click(wizard.ui.cmdExit);
        } else {
            wizard->close();
        }
    });
    wizard.click(wizard.ui.cmdNext);

    QVERIFY(runningWhenAsked);
    QCOMPARE(wizard.endings, endings);
    const QDir folder(drives.root('c'));
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), (QStringList{"backup.bup", "big.bin"}));
    QFile archive(folder.filePath("backup.bup"));
    QVERIFY(archive.open(QIODevice::ReadOnly));
    if (answer == form::MessageAnswer::Yes) {
        QCOMPARE(wizard.messages.titles(), QStringList{"Really exit?"});
        QVERIFY(wizard->isHidden());
        QCOMPARE(archive.readAll(), QByteArray("the previous archive"));
        QVERIFY(!wizard->module().BackupTaken);
    } else {
        QCOMPARE(wizard.messages.titles(), (QStringList{"Really exit?", "Archiving complete"}));
        QCOMPARE(archive.size(), (64 * 1024 + 3000) / 8);  // one bit a byte
    }
}

// SIGTERM during a run stops it at its next chunk: its files go, and the
// program then ends with the status the signal would have given it.
void FrmMainTest::signalDuringRunCleansUpAndEnds() {
    TempDrives drives;
    drives.write('c', "big.bin", QByteArray(3 * 1024 * 1024, 'x') + QByteArray(3000, 'y'));
    drives.write('c', "second.bin", QByteArray(4096, 'z'));
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    wizard.addFiles({"big.bin", "second.bin"});
    wizard.click(wizard.ui.cmdNext);

    QTimer::singleShot(0, wizard.window.get(), [] { std::raise(SIGTERM); });
    wizard.click(wizard.ui.cmdNext);

    QCOMPARE(wizard.endings, 1);
    QCOMPARE(wizard.endStatus, 128 + SIGTERM);
    QVERIFY(wizard.messages.titles().isEmpty());
    QVERIFY(!wizard->module().BackupTaken);
    QVERIFY(QDir(drives.root('c')).entryList(QDir::Files, QDir::Name) ==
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
    BoxMessageService boxes;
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
    QVERIFY(QDir(drives.root('c')).removeRecursively());
    BoxMessageService boxes;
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

void FrmMainTest::wholeRunWritesKnownArchive() {
    TempDrives drives;
    drives.write('c', "abra.txt", "abracadabra\n");
    Wizard wizard(drives);
    QVERIFY(wizard.show());
    runToCompletion(wizard, {"abra.txt"});

    QCOMPARE(readAll(drives.root('c') + "/backup.bup"), QByteArray::fromHex("5ED45EC0"));
    QVERIFY(!QFile::exists(drives.root('c') + "/backup.bup_tmp"));
    QVERIFY(wizard->module().BackupTaken);
    QCOMPARE(wizard.messages.titles(), QStringList{"Archiving complete"});
    const test::ShownMessage& done = wizard.messages.shown.back();
    QCOMPARE(done.icon, MessageIcon::Information);
    QVERIFY(done.prompt.contains(QStringLiteral("copy 'c:\\backup.bup' to a safe location")));
    const std::string& log = wizard.ui.txtStatus->Text();
    QVERIFY(log.find("Reading 'c:\\abra.txt'... done\n") != std::string::npos);
    QVERIFY(log.find("a\t97\t5\t\t0\n") != std::string::npos);
    QVERIFY(log.find("Original size: \t12 bytes\rZipped size: \t3 bytes\rCompression: \t75%\r") !=
            std::string::npos);
}

// The same files, archived by the window and by the console host, give the
// same archive and the same log.
void FrmMainTest::wholeRunMatchesConsoleHost() {
#ifndef STOWBIN_CLI
    QSKIP("stowbin-cli is not built");
#else
    TempDrives drives;
    QRandomGenerator random(20040611);
    QByteArray noise(70000, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random.bounded(0, 40) * (random.bounded(2) + 1));
    drives.write('c', "src/noise.bin", noise);
    drives.write('c', "src/Letter.txt",
                 QByteArray("Dear Ann,\nthe backup is done.\n").repeated(90));
    drives.write('c', "src/.hidden", "hidden\n");
    drives.mkdir('c', "out");
    drives.mkdir('c', "cli");

    Wizard wizard(drives);
    QVERIFY(wizard.show());
    wizard.click(wizard.ui.cmdNext);
    test::doubleClickRow(wizard.ui.dirDirectories, test::rowOf(wizard.ui.dirDirectories, "src"));
    QCOMPARE(wizard.ui.fleFiles->ListCount(), 3);
    test::clickRow(wizard.ui.fleFiles, 0);
    test::clickRow(wizard.ui.fleFiles, 2, Qt::ShiftModifier);
    wizard.click(wizard.ui.cmdAdd);
    QCOMPARE(wizard.listed(),
             (QStringList{"c:\\src\\.hidden", "c:\\src\\Letter.txt", "c:\\src\\noise.bin"}));
    wizard.click(wizard.ui.cmdNext);
    test::doubleClickRow(wizard.ui.dirBackupDirectories,
                         test::rowOf(wizard.ui.dirBackupDirectories, "out"));
    wizard.click(wizard.ui.cmdNext);
    QVERIFY(wizard->module().BackupTaken);

    QStringList arguments{"--raw-log", "--quiet", "--dest", drives.root('c') + "/cli"};
    for (const char* name : {".hidden", "Letter.txt", "noise.bin"}) {
        arguments << drives.root('c') + "/src/" + QLatin1String(name);
    }
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), drives.root('c'));
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(STOWBIN_CLI), arguments);
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);

    const QByteArray archive = readAll(drives.root('c') + "/out/backup.bup");
    QVERIFY(!archive.isEmpty());
    QCOMPARE(archive, readAll(drives.root('c') + "/cli/backup.bup"));
    QCOMPARE(QByteArray::fromStdString(wizard.ui.txtStatus->Text()), cli.readAllStandardOutput());
#endif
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

QTEST_MAIN(FrmMainTest)
#include "frm_main_test.moc"
