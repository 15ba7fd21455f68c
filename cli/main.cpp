// stowbin-cli: archives the files named on the command line or in lists.
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_host.h"
#include "cli/file_list.h"
#include "engine/mod_main.h"
#include "platform/drives.h"
#include "platform/interrupts.h"
#include "platform/process.h"

namespace {

constexpr std::size_t kMaxFiles = 32767;

int usageError(const std::string& problem) {
    std::fputs(stowbin::cli::UsageErrorText(problem).c_str(), stderr);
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
    // Still under the run's handlers: a signal frees a write that waits.
    const int logError = host.finishLog();
    stowbin::platform::RestoreInterrupts();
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

    auto parsed = stowbin::cli::ParseCommandLine(argc, argv);
    if (const auto* early = std::get_if<stowbin::cli::EarlyExit>(&parsed)) {
        std::fputs(early->text.c_str(), early->status == 0 ? stdout : stderr);
        return early->status;
    }
    auto& line = std::get<stowbin::cli::CommandLine>(parsed);
    // The listed paths follow the command line's FILEs.
    std::vector<std::string> paths = std::move(line.files);
    for (const std::string& list : line.fileLists) {
        const auto problem =
            stowbin::cli::ReadFileList(list, line.nullSeparated ? '\0' : '\n', kMaxFiles, paths);
        if (problem) return usageError(*problem);
    }

    stowbin::cli::ConsoleOptions options;
    options.fileName = line.fileName;
    options.rawLog = line.rawLog;
    for (const std::string& path : paths) {
        const auto platformPath = drives.toPlatform(absolute(workingFolder, path));
        if (!platformPath && path.find('\\') != std::string::npos)
            return usageError("no drive path can name " + path + ": it holds a backslash");
        if (!platformPath) return usageError("no drive holds " + path);
        options.files.push_back(*platformPath);
    }
    if (options.files.empty()) return usageError("no files given");
    if (options.files.size() > kMaxFiles) return usageError("more than 32767 files given");

    const std::string& destination = line.destination;
    const auto folder = destination.empty()
                            ? drives.toPlatform(drives.find('c')->root)
                            : drives.toPlatform(absolute(workingFolder, destination));
    if (!folder) return usageError("no drive holds the destination folder");
    options.destinationFolder = *folder;
    options.progressBar = !line.quiet && isatty(STDERR_FILENO);

    stowbin::cli::ConsoleHost host(std::move(options));
    if (stowbin::WouldOverwriteListedFile(host, drives)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(stowbin::kOverwriteRefusal.size()),
                     stowbin::kOverwriteRefusal.data());
        return 1;
    }
    return archive(host, drives);
}
