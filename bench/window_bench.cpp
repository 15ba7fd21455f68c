// Runs the archive through the real wizard window, headless, with
// stowbin-cli's arguments, and reports how often the progress label was
// painted: bench/run.sh times it against stowbin-cli.
//
//     QT_QPA_PLATFORM=offscreen window_bench [--dest FOLDER] [--name NAME] [--quiet]
//                                            [--files-from LIST] FILE...
//
// LIST holds more FILEs, one per line, for lists longer than a command line.
// It also reports the longest time the window went without letting events
// through, as a user waiting for a key press or a repaint would see it.
//
// With --add it times instead the file list of page 1 on a new folder of
// COUNT files (default 32767), all of them selected: the add button listing
// them all, the add button again finding each one listed, and the remove
// button taking them all out, each until the window has caught up.
//
//     QT_QPA_PLATFORM=offscreen window_bench --add [COUNT]
//
// With --drop it drops a new folder on the list of files to back up, holding
// COUNT files (default 10000), or COUNT folders of one file each with
// --folders, and reports how long the list took to fill and the longest the
// window went without letting events through meanwhile.
//
//     QT_QPA_PLATFORM=offscreen window_bench --drop [COUNT] [--folders]
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "window/qt/frm_main.h"
#include "window/qt/message_boxes.h"

namespace {

using namespace stowbin;

// Every message box is closed at once with its first button.
class ClosingMessages : public window::qt::MessageBoxes {
public:
    window::form::MessageAnswer show(QWidget*, const QString&, const QString& title, MessageIcon,
                                     window::form::MessageButtons buttons) override {
        lastTitle = title;
        return buttons == window::form::MessageButtons::Ok ? window::form::MessageAnswer::Ok
                                                           : window::form::MessageAnswer::Yes;
    }
    QString lastTitle;
};

// The wizard shown on its files page, every box it opens closed at once.
struct FilesPage {
    explicit FilesPage(const platform::DriveTable& drives) : window(drives, messages) {
        window.setEndProgram([](int) { std::_Exit(1); });
        window.show();
        window.controls().cmdNext->click();
    }
    ClosingMessages messages;
    window::qt::frmMain window;
};

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

std::string platformPath(const platform::DriveTable& drives, const std::string& native) {
    const auto path =
        drives.toPlatform(std::filesystem::absolute(native).lexically_normal().string());
    if (!path) {
        std::fprintf(stderr, "window_bench: no drive holds %s\n", native.c_str());
        std::exit(2);
    }
    return *path;
}

// Presses the button and lets the window lay out and paint what changed.
double secondsToPress(QAbstractButton* button) {
    QElapsedTimer timer;
    timer.start();
    button->click();
    QApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

int addBench(const platform::DriveTable& drives, int count) {
    QTemporaryDir folder;
    for (int i = 0; i < count; ++i) {
        QFile file(folder.filePath(QStringLiteral("photo-%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "window_bench: cannot write in %s\n", qPrintable(folder.path()));
            return 2;
        }
    }

    FilesPage wizard(drives);
    const window::qt::FrmMainUi& ui = wizard.window.controls();
    ui.dirDirectories->setPath(platformPath(drives, folder.path().toStdString()));
    ui.fleFiles->selectAll();
    QApplication::processEvents();

    const double added = secondsToPress(ui.cmdAdd);
    const int listed = ui.lstFiles->ListCount();
    const double again = secondsToPress(ui.cmdAdd);
    ui.lstFiles->selectAll();
    const double removed = secondsToPress(ui.cmdRemove);
    std::fprintf(
        stderr, "%d files: add %.3f s (%d listed), add again %.3f s, remove all %.3f s (%d left)\n",
        ui.fleFiles->ListCount(), added, listed, again, removed, ui.lstFiles->ListCount());
    return listed == count && ui.lstFiles->ListCount() == 0 ? 0 : 1;
}

// Ticks whenever the window lets its events through, and keeps the longest
// time between two ticks.
class EventGaps {
public:
    EventGaps() {
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed());
            m_since.restart();
        });
        m_ticks.start(0);
        m_since.start();
    }
    double longestMilliseconds() const { return static_cast<double>(m_longest) / 1e6; }

private:
    QTimer m_ticks;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

int dropBench(const platform::DriveTable& drives, int count, bool folders) {
    QTemporaryDir folder;
    const std::filesystem::path root = folder.path().toStdString();
    for (int i = 0; i < count; ++i) {
        const std::string name = "photo-" + std::to_string(100000 + i);
        std::filesystem::path file = root / (name + ".jpg");
        if (folders) {
            std::filesystem::create_directory(root / name);
            file = root / name / "photo.jpg";
        }
        if (!std::ofstream(file)) {
            std::fprintf(stderr, "window_bench: cannot write in %s\n", root.c_str());
            return 2;
        }
    }

    FilesPage wizard(drives);
    const window::qt::FrmMainUi& ui = wizard.window.controls();
    QApplication::processEvents();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder.path())});
    QWidget* target = ui.lstFiles->viewport();
    const QPoint at = target->rect().center();
    QElapsedTimer timer;
    timer.start();
    EventGaps gaps;
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    const int expected = std::min(count, 32767);
    while (ui.lstFiles->ListCount() < expected && timer.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    // The ticks of the frame after, so that a wait that lasted until the end counts.
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 20) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::fprintf(stderr, "drop of %d %s: listed %d in %.3f s, longest wait for events %.1f ms\n",
                 count, folders ? "folders" : "files", ui.lstFiles->ListCount(), seconds,
                 gaps.longestMilliseconds());
    return ui.lstFiles->ListCount() == expected ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const platform::DriveTable drives = platform::DriveTable::fromSystem();
    if (argc >= 2 && std::string(argv[1]) == "--add")
        return addBench(drives, argc >= 3 ? std::atoi(argv[2]) : 32767);
    if (argc >= 2 && std::string(argv[1]) == "--drop") {
        const bool folders = std::string(argv[argc - 1]) == "--folders";
        const bool counted = argc >= 3 && std::string(argv[2]) != "--folders";
        return dropBench(drives, counted ? std::atoi(argv[2]) : 10000, folders);
    }
    std::string folder = drives.find('c')->root;
    std::string name = "backup.bup";
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--dest" || arg == "--name") && i + 1 < argc) {
            (arg == "--dest" ? folder : name) = argv[++i];
        } else if (arg == "--files-from" && i + 1 < argc) {
            std::ifstream list(argv[++i]);
            for (std::string line; std::getline(list, line);)
                if (!line.empty()) files.push_back(platformPath(drives, line));
        } else if (arg != "--quiet" && arg != "--raw-log")
            files.push_back(platformPath(drives, arg));
    }

    FilesPage wizard(drives);
    const window::qt::FrmMainUi& ui = wizard.window.controls();
    for (const std::string& file : files) ui.lstFiles->AddItem(file);
    ui.cmdNext->click();
    ui.dirBackupDirectories->setPath(platformPath(drives, folder));
    ui.txtFileName->setText(name);

    PaintCounter counter;
    ui.lblCurrentFileProgress->installEventFilter(&counter);
    QElapsedTimer timer;
    timer.start();
    double longestWait = 0;
    double seconds = 0;
    {
        const EventGaps gaps;
        ui.cmdNext->click();
        seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        longestWait = gaps.longestMilliseconds();
    }

    std::fprintf(stderr,
                 "window run: %.3f s, progress label painted %d times, longest wait for events "
                 "%.1f ms, last message '%s'\n",
                 seconds, counter.paints, longestWait,
                 wizard.messages.lastTitle.toUtf8().constData());
    return wizard.window.module().BackupTaken ? 0 : 1;
}
