// stowbin-cli: archives the files named on the command line or in lists.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_host.h"
#include "cli/file_list.h"
#include "engine/mod_main.h"
#include "engine/verify.h"
#include "platform/arguments.h"
#include "platform/console_output.h"
#include "platform/drives.h"
#include "platform/file_error.h"
#include "platform/interrupts.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace {

constexpr std::size_t kMaxFiles = 32767;

int usageError(const std::string& problem) {
    std::fputs(stowbin::cli::UsageErrorText(problem).c_str(), stderr);
    return 2;
}

// The usage or the version is all such a run makes, so a write of it that
// fails, or a standard output that was closed, fails the run.
int showText(const std::string& text, bool outputClosed) {
    int error = outputClosed ? EBADF : 0;
    if (error == 0 && (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0))
        error = errno != 0 ? errno : EIO;
    if (error == 0) return 0;
    std::fprintf(stderr, "stowbin-cli: standard output could not be written: %s\n",
                 stowbin::platform::ErrorText(error).c_str());
    return 1;
}

// The folder the archive goes to, found as the kernel finds a file in it:
// "f/.." fails when f is a file, while on its own it would keep its "..".
std::optional<std::string> destinationFolder(const std::string& workingFolder,
                                             const std::string& path) {
    const auto inside =
        stowbin::platform::AbsolutePath(workingFolder, stowbin::platform::PathInFolder(path, "x"));
    if (!inside) return std::nullopt;
    return stowbin::platform::SplitNativePath(*inside).folder;
}

// A path that leads, through a link and "..", to a folder no path can name.
int unresolvable(const std::string& path) {
    return usageError(path + " leads through a folder whose path is too long to open");
}

// The exit status once a run or a verify has returned, its log finished
// while its signal handlers still stand, so that a signal frees a write that
// waits: 128 + the signal's number when a signal stopped it (or arrived once
// it had succeeded), 1 when its log could not be written or it did not
// succeed, else 0.
int exitStatus(stowbin::cli::ConsoleHost& host, bool succeeded) {
    const int logError = host.finishLog();
    stowbin::platform::RestoreInterrupts();
    if (const int signal = stowbin::platform::PendingInterrupt()) return 128 + signal;
    if (logError != 0) {
        std::fprintf(stderr, "stowbin-cli: the log could not be written: %s\n",
                     stowbin::platform::ErrorText(logError).c_str());
        return 1;
    }
    return succeeded ? 0 : 1;
}

// Runs the archive; it succeeds when the archive is written.
int archive(stowbin::cli::ConsoleHost& host, const stowbin::platform::DriveTable& drives) {
    stowbin::ModMain module;
    stowbin::platform::CatchInterrupts();
    stowbin::RunArchive(module, host, drives);
    return exitStatus(host, module.BackupTaken);
}

// Verifies the archive; it succeeds when the archive is exactly the coding
// of the files.
int verify(stowbin::cli::ConsoleHost& host, const stowbin::platform::DriveTable& drives,
           const std::string& archivePath) {
    stowbin::platform::CatchInterrupts();
    const stowbin::VerifyResult result = stowbin::VerifyArchive(host, drives, archivePath);
    return exitStatus(host, result.verdict == stowbin::VerifyResult::Verdict::Verified);
}

}  // namespace

// Running out of memory anywhere, even while the options are read, ends the
// program with an error rather than an abort; a run has cleaned up by then.
int main(int argc, char** argv) try {
    // Known before PrepareProcess puts /dev/null in its place.
    const bool outputClosed = stowbin::platform::StandardOutputClosed();
    stowbin::platform::PrepareProcess();
    stowbin::platform::MarkProgramRunning();
    // A reader that goes away makes writing the log fail, not the run.
    stowbin::platform::IgnoreBrokenPipes();
    std::setlocale(LC_ALL, "");
    const stowbin::platform::DriveTable drives = stowbin::platform::DriveTable::fromSystem();
    const std::string workingFolder = stowbin::platform::WorkingFolder();

    auto parsed =
        stowbin::cli::ParseCommandLine(stowbin::platform::CommandLineArguments(argc, argv));
    if (const auto* early = std::get_if<stowbin::cli::EarlyExit>(&parsed)) {
        if (early->status == 0) return showText(early->text, outputClosed);
        std::fputs(early->text.c_str(), stderr);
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
        const auto native = stowbin::platform::AbsolutePath(workingFolder, path);
        if (!native) return unresolvable(path);
        const auto platformPath = drives.toPlatform(*native);
        if (!platformPath && path.find('\\') != std::string::npos)
            return usageError("no drive path can name " + path + ": it holds a backslash");
        if (!platformPath) return usageError("no drive holds " + path);
        options.files.push_back(*platformPath);
    }
    if (options.files.empty()) return usageError("no files given");
    if (options.files.size() > kMaxFiles) return usageError("more than 32767 files given");

    options.progressBar = !line.quiet && stowbin::platform::ConsoleOutput(
                                             stowbin::platform::ConsoleOutput::Stream::Error)
                                             .isTerminal();
    if (!line.verify.empty()) {
        const auto native = stowbin::platform::AbsolutePath(workingFolder, line.verify);
        if (!native) return unresolvable(line.verify);
        const auto archive = drives.toPlatform(*native);
        if (!archive) return usageError("no drive holds " + line.verify);
        stowbin::cli::ConsoleHost host(std::move(options));
        return verify(host, drives, *archive);
    }

    const std::string& destination = line.destination;
    const auto native = destination.empty() ? std::optional(stowbin::platform::HomeFolder())
                                            : destinationFolder(workingFolder, destination);
    if (!native) return unresolvable(destination);
    const auto folder = drives.toPlatform(*native);
    if (!folder) return usageError("no drive holds the destination folder");
    options.destinationFolder = *folder;
    options.destinationAsGiven = destination.empty() ? *native : destination;

    stowbin::cli::ConsoleHost host(std::move(options));
    if (stowbin::WouldOverwriteListedFile(host, drives)) {
        std::fprintf(stderr, "stowbin-cli: %.*s\n",
                     static_cast<int>(stowbin::kOverwriteRefusal.size()),
                     stowbin::kOverwriteRefusal.data());
        return 1;
    }
    return archive(host, drives);
} catch (const std::bad_alloc&) {
    return stowbin::platform::ReportOutOfMemory();
}
