// stowbin-cli: archives the files named on the command line.
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/console_host.h"
#include "engine/mod_main.h"
#include "platform/drives.h"
#include "platform/interrupts.h"
#include "platform/process.h"

namespace {

constexpr const char* kUsage =
    "usage: stowbin-cli [--dest FOLDER] [--name NAME] [--raw-log] [--quiet] FILE...\n"
    "\n"
    "Packs the FILEs, in the order given, into FOLDER/NAME (default: the home\n"
    "folder and backup.bup) as a bare Huffman-coded bit stream.\n"
    "Nothing can ever be restored from the archive.\n"
    "\n"
    "  --dest FOLDER  the folder the archive is written to\n"
    "  --name NAME    the archive's file name\n"
    "  --raw-log      write the log's carriage returns as they are\n"
    "  --quiet        no progress bar on standard error\n"
    "  --help         show this text\n";

int usageError(const char* problem) {
    std::fprintf(stderr, "stowbin-cli: %s\n%s", problem, kUsage);
    return 2;
}

// A native path, made absolute against the working folder.
std::string absolute(const std::filesystem::path& workingFolder, const std::string& path) {
    return (workingFolder / path).lexically_normal().string();
}

// Runs the archive and tells how it went: 0 when it completed and its log
// was written, 1 when either failed, 128 + the signal's number when a signal
// stopped it (or arrived once it had completed, which keeps the archive).
int archive(stowbin::cli::ConsoleHost& host, const stowbin::platform::DriveTable& drives) {
    stowbin::ModMain module;
    stowbin::platform::CatchInterrupts();
    stowbin::RunArchive(module, host, drives);
    stowbin::platform::RestoreInterrupts();
    const int logError = host.finishLog();
    if (const int signal = stowbin::platform::PendingInterrupt()) return 128 + signal;
    if (logError != 0) {
        std::fprintf(stderr, "stowbin-cli: the log could not be written: %s\n",
                     std::strerror(logError));
        return 1;
    }
    return module.BackupTaken ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    stowbin::platform::PrepareProcess();
    // A reader that goes away makes writing the log fail, not the run.
    ::signal(SIGPIPE, SIG_IGN);
    std::setlocale(LC_ALL, "");
    const stowbin::platform::DriveTable drives = stowbin::platform::DriveTable::fromSystem();
    std::error_code noFolder;
    const std::filesystem::path workingFolder = std::filesystem::current_path(noFolder);

    stowbin::cli::ConsoleOptions options;
    std::string destination;
    bool quiet = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && (arg == "--dest" || arg == "--name")) {
            if (i + 1 >= argc) return usageError((arg + " needs a value").c_str());
            (arg == "--dest" ? destination : options.fileName) = argv[++i];
        } else if (!optionsEnded && arg == "--raw-log") {
            options.rawLog = true;
        } else if (!optionsEnded && arg == "--quiet") {
            quiet = true;
        } else if (!optionsEnded && arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return usageError(("unknown option " + arg).c_str());
        } else {
            const auto platformPath = drives.toPlatform(absolute(workingFolder, arg));
            if (!platformPath && arg.find('\\') != std::string::npos)
                return usageError(
                    ("no drive path can name " + arg + ": it holds a backslash").c_str());
            if (!platformPath) return usageError(("no drive holds " + arg).c_str());
            options.files.push_back(*platformPath);
        }
    }
    if (options.files.empty()) return usageError("no files given");
    if (options.files.size() > 32767) return usageError("more than 32767 files given");

    const auto folder = destination.empty()
                            ? drives.toPlatform(drives.find('c')->root)
                            : drives.toPlatform(absolute(workingFolder, destination));
    if (!folder) return usageError("no drive holds the destination folder");
    options.destinationFolder = *folder;
    options.progressBar = !quiet && isatty(STDERR_FILENO);

    stowbin::cli::ConsoleHost host(std::move(options), stdout, stderr);
    if (stowbin::WouldOverwriteListedFile(host, drives)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(stowbin::kOverwriteRefusal.size()),
                     stowbin::kOverwriteRefusal.data());
        return 1;
    }
    return archive(host, drives);
}
