#include <cerrno>
#include <new>
#include <optional>
#include <string>

#include "engine/archive_writer.h"
#include "engine/frequency_pass.h"
#include "engine/mod_main.h"
#include "engine/packed_codes.h"
#include "engine/progress.h"
#include "engine/run_error.h"
#include "engine/run_files.h"
#include "engine/run_report.h"
#include "engine/workers.h"
#include "platform/locale_text.h"
#include "platform/paths.h"
#include "platform/raw_file.h"

namespace stowbin {

namespace {

constexpr std::string_view kSetUpMessage =
    "Working... Visual Basic is painfully slow, and my coding might not be the best, so for "
    "'big' files (that is, > 100 kb...), things might take some time.\n\n";

std::string nativePath(const platform::DriveTable& drives, const std::string& path) {
    const auto native = drives.toNative(path);
    if (!native) throw RunError("there is no drive for '" + path + "'");
    return *native;
}

// The archive's path from the host's destination folder and file name, and
// the staging file's path beside it.
std::string archivePathOf(const Host& host) {
    return platform::FullPath(host.destinationFolder(), host.fileName());
}

std::string stagingPathOf(const std::string& archivePath) {
    return archivePath + "_tmp";
}

// Reporting may itself run out of memory; the run has ended all the same.
void reportError(Host& host, const std::string& description) noexcept {
    try {
        host.appendStatusText("Error: " + description + "\n");
        host.showMessage(description, "Error", MessageIcon::Exclamation);
    } catch (const std::exception&) {
    }
}

// A signal asked the run to stop, so no message box waits for an answer.
void reportInterruption(Host& host, int signal) noexcept {
    try {
        host.appendStatusText(std::string("Error: the run was stopped by ") +
                              platform::InterruptName(signal) +
                              ", so no backup file was written.\n");
    } catch (const std::exception&) {
    }
}

}  // namespace

void RunArchive(ModMain& module, Host& host, const platform::DriveTable& drives) {
    RunFiles files;
    try {
        host.setStatusText(kSetUpMessage);
        ByteCountTable ByteCounts{};
        const std::string ArchivePath = archivePathOf(host);
        const std::string StagingPath = stagingPathOf(ArchivePath);
        const std::string archiveNative = nativePath(drives, ArchivePath);
        files.open(ArchivePath, StagingPath, archiveNative, nativePath(drives, StagingPath));

        Workers workers(module.WorkerThreads != 0 ? module.WorkerThreads : DefaultWorkerThreads());
        // One part of the staging copy for each pool thread that writes.
        const auto parts =
            static_cast<unsigned>(workers.threaded() ? workers.poolThreads() - 1 : 0);
        FileStaging staging(
            files.staging(),
            [&files, parts]() -> std::vector<platform::RawFile>& {
                return files.addStagingParts(parts);
            },
            StagingPath);
        const int filesRead = RunFrequencyPass(host, drives, staging, ByteCounts, workers);
        if (filesRead == 0) throw RunError("Nothing could be read, so no backup file was written.");
        // The staging file stays open: pass 2 reads what pass 1 wrote through
        // the same handle, and exactly as much as it wrote.
        const std::int64_t length = staging.length();
        staging.settle();

        CodeTree& tree = *module.tree;
        BuildCodeTree(tree, ByteCounts);
        const RunSizes sizes = ListCodingScheme(host, tree);
        AnnounceWritingPass(host);
        StopIfInterrupted();

        files.startArchive();
        // The archive's size is known now: the bit total, rounded up.
        files.archive().reserve(0, sizes.CodedSize + 1);
        host.setProgressTotalCaption(TotalCaption(length));
        FileSink archive(files.archive(), ArchivePath);
        WriteArchive(host, PackCodes(tree), staging, archive, length, workers);
        StopIfInterrupted();
        files.finishArchive();

        ReportSummary(host, sizes, platform::DecimalSeparator());
        ShowCompletion(host, ArchivePath);
        module.BackupTaken = true;
    } catch (const RunInterrupted& stop) {
        files.discard();
        reportInterruption(host, stop.signal());
    } catch (const RunError& error) {
        files.discard();
        reportError(host, error.what());
    } catch (const std::bad_alloc&) {
        files.discard();
        reportError(host, std::string("the run stopped: ") + platform::ErrorText(ENOMEM));
    } catch (const std::exception& error) {
        files.discard();
        reportError(host, std::string("the run stopped: ") + error.what());
    }
}

// A listed path equal to the archive's or the staging file's is refused even
// while nothing is there: the run would create the file and then read it.
// Native paths are already in normal form, so equal paths are equal strings.
bool WouldOverwriteListedFile(const Host& host, const platform::DriveTable& drives) {
    const std::string ArchivePath = archivePathOf(host);
    const auto archive = drives.toNative(ArchivePath);
    const auto staging = drives.toNative(stagingPathOf(ArchivePath));
    const auto archiveFile = archive ? platform::IdentityOf(*archive) : std::nullopt;
    const auto stagingFile = staging ? platform::IdentityOf(*staging) : std::nullopt;
    for (int i = 0; i < host.listCount(); ++i) {
        const auto listed = drives.toNative(host.listItem(static_cast<std::int16_t>(i)));
        if (!listed) continue;
        if (listed == archive || listed == staging) return true;
        if (!archiveFile && !stagingFile) continue;
        const auto listedFile = platform::IdentityOf(*listed);
        if (listedFile && (listedFile == archiveFile || listedFile == stagingFile)) return true;
    }
    return false;
}

}  // namespace stowbin
