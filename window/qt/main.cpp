// Stowbin: the backup wizard.
#include <QApplication>
#include <QIcon>
#include <algorithm>
#include <cstdio>
#include <new>
#include <string_view>

#include "platform/console_output.h"
#include "platform/drives.h"
#include "platform/file_error.h"
#include "platform/process.h"
#include "window/form/desktop_files.h"
#include "window/qt/frm_main.h"
#include "window/qt/message_boxes.h"

namespace {

// The usage or the version is all such a start makes, so a write of it that
// fails fails the program.
int showText(std::string_view text) {
    stowbin::platform::ConsoleOutput output(stowbin::platform::ConsoleOutput::Stream::Output);
    output.write(text);
    if (output.error() == 0) return 0;
    std::fprintf(stderr, "stowbin: standard output could not be written: %s\n",
                 stowbin::platform::ErrorText(output.error()).c_str());
    return 1;
}

}  // namespace

// Running out of memory, from the QApplication on, ends the program with an
// error rather than an abort wherever Qt lets the exception through.
int main(int argc, char* argv[]) try {
    namespace form = stowbin::window::form;
    stowbin::platform::PrepareProcess();
    // Answered before QApplication, which would want a display.
    if (const std::string_view text = form::StartAnswerText(argc, argv); !text.empty())
        return showText(text);
    // QApplication takes its own options (-platform, -style=…) from
    // wherever they stand, but what follows "--" names files whatever it
    // looks like: it is shown only the arguments before "--", and what
    // follows is put back after what it left.
    const int optionsEnd = form::OptionsEnd(argc, argv);
    int qtArgc = optionsEnd;
    QApplication app(qtArgc, argv);
    if (qtArgc < optionsEnd) std::copy(argv + optionsEnd, argv + argc + 1, argv + qtArgc);
    const int startArgc = qtArgc + (argc - optionsEnd);
    // Ties the window to its menu entry and the icon installed with it.
    QApplication::setDesktopFileName(QStringLiteral("org.stowbin.Stowbin"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.stowbin.Stowbin")));
    stowbin::window::qt::SystemMessageBoxes messages;
    stowbin::window::qt::frmMain window(stowbin::platform::DriveTable::fromSystem(), messages);
    // The files to start with ("Open with"), used as the system's bytes,
    // never as text.
    window.addStartFiles(form::FilesNamedAtStart(startArgc, argv));
    window.show();
    return app.exec();
} catch (const std::bad_alloc&) {
    return stowbin::platform::ReportOutOfMemory();
}
