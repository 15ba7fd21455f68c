// The form's tests on the Qt window: real clicks and double-clicks on its
// widgets, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "window/form/desktop_files.h"
#include "window/qt/frm_main.h"
#include "window/qt/label.h"
#include "wizard_driver.h"

namespace stowbin::window::test {

using namespace stowbin::window::qt;
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// Compares trimmed text, so spaces that indent a row do not matter, and the first match wins. The
// result is -1 when no row matches; openFolder and clickFolder stop the run on that.
int rowOf(const QListWidget* list, const std::string& text) {
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().trimmed() == qt(text)) return row;
    }
    return -1;
}

// Scrolls first, because visualItemRect gives the row's place in the viewport as it stands now,
// and a click outside the visible part would miss. The point is in viewport coordinates, so the
// clicks built on it go to the viewport, not the list.
QPoint centreOf(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    return list->visualItemRect(list->item(row)).center();
}

void clickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, centreOf(list, row));
}

void doubleClickRow(QListWidget* list, int row) {
    // The point is taken once, before the first click, so all the events land on the same spot
    // even if that click scrolls or refills the list. Together they follow a user's double-click:
    // press, release, second press, release.
    const QPoint at = centreOf(list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

Qt::KeyboardModifiers modifiers(Held held) {
    switch (held) {
        case Held::Ctrl:
            return Qt::ControlModifier;
        case Held::Shift:
            return Qt::ShiftModifier;
        case Held::None:
            break;
    }
    return Qt::NoModifier;
}

// The window's boxes: answered from the script, or the system's own, seen as
// they stand by a timer that the box's own loop runs, and closed with their
// No or OK button.
class DriverBoxes final : public MessageBoxes {
public:
    // Holds a reference, so the answers must outlive this object.
    explicit DriverBoxes(ScriptedAnswers& answers) : m_answers(answers) {}
    // There is no way back to scripted answers: once set, each later box is a system one.
    void useSystem() { m_system = true; }
    const std::vector<SystemBox>& seen() const { return m_seen; }

    // In scripted mode nothing is drawn and the answer comes straight back. In system mode the
    // call blocks inside the real box until the timer below has recorded it and pressed a button.
    form::MessageAnswer show(QWidget* parent, const QString& prompt, const QString& title,
                             MessageIcon icon, form::MessageButtons buttons) override {
        if (!m_system)
            return m_answers.answer(prompt.toStdString(), title.toStdString(), icon, buttons);
        // The timer's handler uses this local by reference. That holds because the timer is
        // declared after it and so is destroyed first.
        bool answered = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Ticks that come before the box is on screen do nothing and the next one tries again.
            // The flag is set before the click, so a tick during the box's closing can't record or
            // press it a second time.
            if (answered || box == nullptr || !box->isVisible()) return;
            answered = true;
            const QWidget* window = parent->window();
            // Distance between the two frames' centres, 0 when the box is centred on the window. A
            // window frame at x 100, 600 wide, and a box frame at x 300, 200 wide, both have their
            // centre at 399, so x is 0.
            const QPoint offset = box->frameGeometry().center() - window->frameGeometry().center();
            const bool owned =
                box->parentWidget() != nullptr && box->parentWidget()->window() == window;
            m_seen.push_back({title.toStdString(), offset.x(), offset.y(), owned, !box->isModal()});
            // button() gives null for a button the box lacks, so No is preferred and OK serves the
            // boxes without it.
            QAbstractButton* press = box->button(QMessageBox::No);
            if (press == nullptr) press = box->button(QMessageBox::Ok);
            QTest::mouseClick(press, Qt::LeftButton);
        });
        // Must start before the call below, which doesn't return until the box is closed.
        watch.start(20);
        const form::MessageAnswer answer = m_real.show(parent, prompt, title, icon, buttons);
        // A box that closes without the timer seeing it fails the test but doesn't stop it; the
        // answer is still passed on.
        if (!answered) ADD_FAILURE() << "the box " << title.toStdString() << " was never seen";
        return answer;
    }

private:
    ScriptedAnswers& m_answers;
    SystemMessageBoxes m_real;
    bool m_system = false;
    std::vector<SystemBox> m_seen;
};

}  // namespace

struct Wizard::Toolkit {
    Toolkit(platform::DriveTable drives, ScriptedAnswers& answers)
        : boxes(answers), window(std::move(drives), boxes), ui(window.controls()) {}

    CommandButton* button(Button which) const {
        switch (which) {
            case Button::Next:
                return ui.cmdNext;
            case Button::Back:
                return ui.cmdBack;
            case Button::Exit:
                return ui.cmdExit;
            case Button::Add:
                return ui.cmdAdd;
            case Button::Remove:
                return ui.cmdRemove;
        }
        return nullptr;
    }
    DriveList* drives(Side side) const {
        return side == Side::Source ? ui.drvDrives : ui.drvBackupDrives;
    }
    FolderList* folders(Side side) const {
        return side == Side::Source ? ui.dirDirectories : ui.dirBackupDirectories;
    }
    // The window is handled apart because findChild looks only at descendants. An unknown name
    // ends the whole run, so callers use the result without a null check.
    QWidget* named(const std::string& name) {
        if (name == "frmMain") return &window;
        auto* control = window.findChild<QWidget*>(qt(name));
        if (control == nullptr) qFatal("no control %s", name.c_str());
        return control;
    }

    // The order of these three matters: members are built as declared, the window takes the boxes,
    // and ui refers to the window's controls. Destruction runs the other way, so the window goes
    // before the boxes it uses.
    DriverBoxes boxes;
    frmMain window;
    const FrmMainUi& ui;
};

// The files named at start reach the window through the step main takes
// them by, from an argv of the program's name and the files.
Wizard::Wizard(platform::DriveTable drives, const std::vector<std::string>& startFiles)
    : m_toolkit(std::make_unique<Toolkit>(std::move(drives), m_answers)) {
    Toolkit* toolkit = m_toolkit.get();
    // Set before any file is added or the window shown, so that an end of the program asked for
    // during those steps already reaches endProgram.
    toolkit->window.setEndProgram([this](int status) { endProgram(status); });
    std::vector<std::string> arguments{"stowbin"};
    arguments.insert(arguments.end(), startFiles.begin(), startFiles.end());
    // The pointers are taken only once all the strings are in place, since a growing vector would
    // move them. The closing null is not counted, as in main: two files give a count of 3 and four
    // pointers.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    toolkit->window.addStartFiles(
        form::FilesNamedAtStart(static_cast<int>(arguments.size()), argv.data()));
    toolkit->window.show();
    toolkit->window.activateWindow();
    // Focus and key presses depend on an active window, so without one the run ends here instead
    // of failing test by test.
    if (!QTest::qWaitForWindowActive(&toolkit->window)) qFatal("the window never showed");
    QCoreApplication::processEvents();
    finishSearch();
}

// Defined here, where Toolkit is a complete type, because the unique_ptr must be able to delete
// it.
Wizard::~Wizard() = default;

void Wizard::useSystemBoxes() {
    m_toolkit->boxes.useSystem();
}
const std::vector<SystemBox>& Wizard::systemBoxes() const {
    return m_toolkit->boxes.seen();
}

const ModMain& Wizard::module() const {
    return m_toolkit->window.module();
}
std::string Wizard::windowCaption() const {
    return m_toolkit->window.windowTitle().toStdString();
}

bool Wizard::shown(const std::string& control) const {
    return m_toolkit->named(control)->isVisible();
}
bool Wizard::usable(const std::string& control) const {
    return m_toolkit->named(control)->isEnabled();
}
// The position is relative to the parent, so the parent's name goes with it. The control must
// therefore have a parent, which rules out the window itself.
Place Wizard::place(const std::string& control) const {
    const QWidget* widget = m_toolkit->named(control);
    const QRect box = widget->geometry();
    return {widget->parentWidget()->objectName().toStdString(), box.x(), box.y(), box.width(),
            box.height()};
}
// What a control draws: a button its caption, "&" marking the access key as
// in the form's; a label its caption with each "&&" made one "&", so one
// that draws anything else reads as what it draws.
std::string Wizard::captionOf(const std::string& control) const {
    QWidget* widget = m_toolkit->named(control);
    if (auto* button = qobject_cast<CommandButton*>(widget)) return button->text().toStdString();
    if (auto* label = qobject_cast<Label*>(widget)) {
        if (label->text() != LabelDisplayText(label->Caption()))
            return "(drawn as " + label->text().toStdString() + ")";
        return label->Caption();
    }
    return {};
}
// Qt lays a window out in device-independent pixels, 96 to the inch.
int Wizard::dpi() const {
    return 96;
}
bool Wizard::useDpi(int dpi) {
    return std::lround(96 * m_toolkit->window.devicePixelRatioF()) == dpi;
}
int Wizard::clientWidth() const {
    return m_toolkit->window.width();
}
int Wizard::clientHeight() const {
    return m_toolkit->window.height();
}

void Wizard::click(Button button) {
    QTest::mouseClick(m_toolkit->button(button), Qt::LeftButton);
}
bool Wizard::enabled(Button button) const {
    return m_toolkit->button(button)->isEnabled();
}
std::string Wizard::caption(Button button) const {
    return m_toolkit->button(button)->Caption();
}

// The click waits for the next turn of an event loop, so the caller goes on first. With the button
// as context, the click is dropped if the button is gone by then.
void Wizard::clickLater(Button button) {
    CommandButton* target = m_toolkit->button(button);
    QTimer::singleShot(0, target, [target] { QTest::mouseClick(target, Qt::LeftButton); });
}

std::string Wizard::drive(Side side) const {
    return m_toolkit->drives(side)->Drive();
}
// A drive chosen the way a user does, with the keys of the closed list:
// Home and End jump to the first and the last drive, the arrows step.
void Wizard::chooseDrive(Side side, char letter) {
    DriveList* list = m_toolkit->drives(side);
    // Matches the first character of each row with its case, and the last match wins.
    int target = -1;
    for (int row = 0; row < list->count(); ++row) {
        if (list->itemText(row).startsWith(QLatin1Char(letter))) target = row;
    }
    if (target < 0) qFatal("no drive %c", letter);
    // At most one of the arrow loops below runs, one key for each step: from row 0 to row 2 of
    // four takes two Downs. Home is sent for row 0 even when it is already current.
    list->setFocus();
    if (target == 0) {
        QTest::keyClick(list, Qt::Key_Home);
    } else if (target == list->count() - 1) {
        QTest::keyClick(list, Qt::Key_End);
    } else {
        while (list->currentIndex() < target) QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > target) QTest::keyClick(list, Qt::Key_Up);
    }
}
std::string Wizard::folder(Side side) const {
    return m_toolkit->folders(side)->Path();
}
void Wizard::openFolder(Side side, const std::string& name) {
    FolderList* list = m_toolkit->folders(side);
    const int row = rowOf(list, name);
    if (row < 0) qFatal("no folder %s", name.c_str());
    doubleClickRow(list, row);
}

void Wizard::clickFolder(Side side, const std::string& name) {
    FolderList* list = m_toolkit->folders(side);
    const int row = rowOf(list, name);
    if (row < 0) qFatal("no folder %s", name.c_str());
    clickRow(list, row);
}
std::vector<std::string> Wizard::folderRows(Side side) const {
    std::vector<std::string> rows;
    const FolderList* list = m_toolkit->folders(side);
    for (int row = 0; row < list->count(); ++row)
        rows.push_back(list->item(row)->text().trimmed().toStdString());
    return rows;
}
int Wizard::folderIndex(Side side) const {
    return m_toolkit->folders(side)->ListIndex();
}

std::vector<std::string> Wizard::files() const {
    std::vector<std::string> names;
    for (std::int16_t i = 0; i < m_toolkit->ui.fleFiles->ListCount(); ++i) {
        names.push_back(m_toolkit->ui.fleFiles->List(i));
    }
    return names;
}
// The first click is plain, to start a new selection, and the rest hold Ctrl to add to it. An
// empty list of rows clicks nothing and leaves the selection as it was.
void Wizard::selectFiles(const std::vector<int>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        clickRow(m_toolkit->ui.fleFiles, rows[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
}
void Wizard::clickFile(int row, Held held) {
    clickRow(m_toolkit->ui.fleFiles, row, modifiers(held));
}
void Wizard::doubleClickFile(int row) {
    doubleClickRow(m_toolkit->ui.fleFiles, row);
}
int Wizard::selectedFiles() const {
    return static_cast<int>(m_toolkit->ui.fleFiles->selectedItems().size());
}

std::vector<std::string> Wizard::listed() const {
    std::vector<std::string> entries;
    for (std::int16_t i = 0; i < m_toolkit->ui.lstFiles->ListCount(); ++i) {
        entries.push_back(m_toolkit->ui.lstFiles->List(i));
    }
    return entries;
}
// Reads the text held by the list's items, where listed() goes through List(), so a test can
// compare the two.
std::vector<std::string> Wizard::listedAsShown() const {
    std::vector<std::string> rows;
    const QListWidget* list = m_toolkit->ui.lstFiles;
    for (int row = 0; row < list->count(); ++row)
        rows.push_back(list->item(row)->text().toStdString());
    return rows;
}
void Wizard::selectListed(const std::vector<int>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        clickRow(m_toolkit->ui.lstFiles, rows[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
}
// Walks the rows in order, so the result is ascending whatever order they were selected in.
std::vector<int> Wizard::selectedListed() const {
    std::vector<int> rows;
    const QListWidget* list = m_toolkit->ui.lstFiles;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected()) rows.push_back(row);
    return rows;
}
void Wizard::clickListed(int row, Held held) {
    clickRow(m_toolkit->ui.lstFiles, row, modifiers(held));
}
void Wizard::doubleClickListed(int row) {
    doubleClickRow(m_toolkit->ui.lstFiles, row);
}
// Needs no row, so it also works on an empty list; whatever lies at that point gets the
// double-click.
void Wizard::doubleClickListedCorner() {
    QTest::mouseDClick(m_toolkit->ui.lstFiles->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
}
void Wizard::deselectListed() {
    m_toolkit->ui.lstFiles->clearSelection();
}
void Wizard::fillListed(const std::vector<std::string>& entries) {
    m_toolkit->ui.lstFiles->AddItems(entries);
}
// A drag from a file manager carries its files as a text/uri-list, each
// path's bytes percent-encoded as they are, whether or not they are UTF-8:
// it enters the list, moves over it and is dropped there.
void Wizard::startDropOnListed(const std::vector<std::string>& nativePaths) {
    // Taken before the events are built, so a time measured from here includes the handling of the
    // whole drop.
    m_dropped = std::chrono::steady_clock::now();
    QByteArray uris;
    for (const std::string& path : nativePaths)
        uris += "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n";
    // Lives on the stack, which is enough because sendEvent returns only after the event is
    // handled.
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uris);
    QWidget* target = m_toolkit->ui.lstFiles->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A target that refuses the drag gets neither a move nor a drop.
    if (!enter.isAccepted()) return;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}
bool Wizard::searchingFiles() const {
    return m_toolkit->window.searchingFiles();
}
// Runs a real event loop for about 4 ms, so timers that fall due in that time fire too, not only
// the events already waiting.
void Wizard::letEventsThrough() {
    QEventLoop frame;
    QTimer::singleShot(4, &frame, &QEventLoop::quit);
    frame.exec();
}

// Keys go where a keyboard sends them: to the focused widget; what they
// leave waiting, such as the window's activation once a box closes, is
// handled before the next.
QWidget* keyTarget(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : window;
}
void Wizard::pressTab() {
    QTest::keyClick(keyTarget(&m_toolkit->window), Qt::Key_Tab);
}
void Wizard::pressEscape() {
    QTest::keyClick(keyTarget(&m_toolkit->window), Qt::Key_Escape);
}
void Wizard::pressEnter() {
    QTest::keyClick(keyTarget(&m_toolkit->window), Qt::Key_Return);
    QCoreApplication::processEvents();
}
void Wizard::pressSpace() {
    QTest::keyClick(keyTarget(&m_toolkit->window), Qt::Key_Space);
    QCoreApplication::processEvents();
}
// An access key presses its button as a click would, a moment later.
void Wizard::pressAlt(char letter) {
    // Takes lower-case letters only: 'n' is 13 past 'a' and gives Key_N.
    QTest::keyClick(keyTarget(&m_toolkit->window), static_cast<Qt::Key>(Qt::Key_A + (letter - 'a')),
                    Qt::AltModifier);
    // Qt animates a button pressed by its access key and releases it from a timer, so the wait
    // must outlast that for the click to have happened.
    QTest::qWait(250);
}
std::string Wizard::focused() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName().toStdString() : std::string();
}

std::vector<std::string> Wizard::drawnAsDefault() const {
    std::vector<std::string> names;
    for (const char* name : {"cmdNext", "cmdBack", "cmdExit", "cmdAdd", "cmdRemove"}) {
        const auto* button = qobject_cast<QPushButton*>(m_toolkit->named(name));
        // A hidden button can still be marked default, so visibility is checked as well.
        if (button->isVisible() && button->isDefault()) names.emplace_back(name);
    }
    return names;
}

void Wizard::leaveAndComeBack() {
    // Stays open until the function ends, so activation really moves from one window to the other
    // and back.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another program"));
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    if (!QTest::qWaitForWindowActive(&other))
        ADD_FAILURE() << "the other window never became active";
    m_toolkit->window.activateWindow();
    if (!QTest::qWaitForWindowActive(&m_toolkit->window))
        ADD_FAILURE() << "the window never became active again";
    QCoreApplication::processEvents();
}

// The typed keys replace the selected old text. An empty name sends no keys, so the old text
// stays.
void Wizard::setFileName(const std::string& name) {
    m_toolkit->ui.txtFileName->selectAll();
    QTest::keyClicks(m_toolkit->ui.txtFileName, qt(name));
}
std::string Wizard::fileName() const {
    return m_toolkit->ui.txtFileName->Text();
}
std::string Wizard::statusText() const {
    return m_toolkit->ui.txtStatus->Text();
}

bool Wizard::close() {
    return m_toolkit->window.close();
}
// The event is handled in a later turn of the event loop, and Qt deletes it afterwards, so it must
// come from new.
void Wizard::closeLater() {
    QCoreApplication::postEvent(&m_toolkit->window, new QCloseEvent);
}

void UseHomeFolder(const std::string& folder) {
    qputenv("HOME", QByteArray::fromStdString(folder));
}

std::string RunConsoleHost(const std::vector<std::string>& arguments, const std::string& home,
                           int& status) {
    QStringList list;
    for (const std::string& argument : arguments) list << qt(argument);
    QProcess cli;
    // HOME is changed in a copy handed to the child; this process keeps its own, unlike with
    // UseHomeFolder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), qt(home));
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(STOWBIN_CLI), list);
    // A program that fails to start or runs past 60 seconds gives -1. Whatever it had written to
    // standard output is still returned.
    status = cli.waitForFinished(60000) ? cli.exitCode() : -1;
    return cli.readAllStandardOutput().toStdString();
}

}  // namespace stowbin::window::test

// The tests need a QApplication before the first window; they run headless,
// also when the build lists them.
int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform when built. A value already in the
    // environment is kept, so the tests can also run on a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
