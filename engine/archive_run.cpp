#include <string>

#include "engine/archive_writer.h"
#include "engine/frequency_pass.h"
#include "engine/mod_main.h"
#include "engine/packed_codes.h"
#include "engine/progress.h"
#include "engine/run_error.h"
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

// The two files of a run and what it has created, so that a run ending in
// error leaves neither a staging file nor a partial archive behind.
struct RunFiles {
    std::string stagingNative;
    std::string archiveNative;
    platform::RawFile staging;
    platform::RawFile archive;
    bool stagingCreated = false;
    bool archiveCreated = false;

    void discard() noexcept {
        staging = platform::RawFile();
        archive = platform::RawFile();
        try {
            if (archiveCreated) platform::DeleteFile(archiveNative);
        } catch (const platform::FileError&) {
        }
        try {
            if (stagingCreated) platform::DeleteFile(stagingNative);
        } catch (const platform::FileError&) {
        }
    }
};

// Whatever is at an output path goes first, a link itself and never its
// target, a dangling one included, so that the exclusive creation finds the
// path free.
void deleteIfExists(const std::string& native) {
    if (platform::EntryExistsNative(native)) platform::DeleteFile(native);
}

// The archive's path from the host's destination folder and file name, and
// the staging file's path beside it.
std::string archivePathOf(const Host& host) {
    return platform::FullPath(host.destinationFolder(), host.fileName());
}

std::string stagingPathOf(const std::string& archivePath) {
    return archivePath + "_tmp";
}

void reportError(Host& host, const std::string& description) {
    host.appendStatusText("Error: " + description + "\n");
    host.showMessage(description, "Error", MessageIcon::Exclamation);
}

}  // namespace

void RunArchive(ModMain& module, Host& host, const platform::DriveTable& drives) {
    RunFiles files;
    try {
        host.setStatusText(kSetUpMessage);
        ByteCountTable ByteCounts{};
        const std::string ArchivePath = archivePathOf(host);
        const std::string StagingPath = stagingPathOf(ArchivePath);
        files.archiveNative = nativePath(drives, ArchivePath);
        files.stagingNative = nativePath(drives, StagingPath);

        Attempt("delete", StagingPath, [&] { deleteIfExists(files.stagingNative); });
        files.staging = Attempt("create", StagingPath,
                                [&] { return platform::RawFile::createNew(files.stagingNative); });
        files.stagingCreated = true;

        Workers workers(module.WorkerThreads != 0 ? module.WorkerThreads : DefaultWorkerThreads());
        const int filesRead = RunFrequencyPass(host, drives, files.staging, ByteCounts, workers);
        Attempt("write", StagingPath, [&] { files.staging.close(); });
        if (filesRead == 0) throw RunError("Nothing could be read, so no backup file was written.");

        BuildCodeTree(module.tree, ByteCounts);
        const RunSizes sizes = ListCodingScheme(host, module.tree);
        AnnounceWritingPass(host);

        Attempt("delete", ArchivePath, [&] { deleteIfExists(files.archiveNative); });
        files.staging = Attempt("read", StagingPath,
                                [&] { return platform::RawFile::openRead(files.stagingNative); });
        const std::int64_t length = files.staging.length();
        files.archive = Attempt("create", ArchivePath,
                                [&] { return platform::RawFile::createNew(files.archiveNative); });
        files.archiveCreated = true;
        host.setProgressTotalCaption(TotalCaption(length));

        WriteArchive(host, PackCodes(module.tree),
                     {files.staging, StagingPath, files.archive, ArchivePath}, length, workers);
        Attempt("write", ArchivePath, [&] { files.archive.close(); });
        files.archiveCreated = false;
        Attempt("read", StagingPath, [&] { files.staging.close(); });
        Attempt("delete", StagingPath, [&] { platform::DeleteFile(files.stagingNative); });
        files.stagingCreated = false;

        ReportSummary(host, sizes, platform::DecimalSeparator());
        ShowCompletion(host, ArchivePath);
        module.BackupTaken = true;
    } catch (const RunError& error) {
        files.discard();
        reportError(host, error.what());
    } catch (const std::exception& error) {
        files.discard();
        reportError(host, std::string("the run stopped: ") + error.what());
    }
}

bool WouldOverwriteListedFile(const Host& host, const platform::DriveTable& drives) {
    const std::string ArchivePath = archivePathOf(host);
    const auto archive = drives.toNative(ArchivePath);
    const auto staging = drives.toNative(stagingPathOf(ArchivePath));
    const auto archiveFile = archive ? platform::IdentityOf(*archive) : std::nullopt;
    const auto stagingFile = staging ? platform::IdentityOf(*staging) : std::nullopt;
    // Neither exists yet: no listed file can be either of them.
    if (!archiveFile && !stagingFile) return false;
    for (int i = 0; i < host.listCount(); ++i) {
        const auto listed = drives.toNative(host.listItem(static_cast<std::int16_t>(i)));
        const auto listedFile = listed ? platform::IdentityOf(*listed) : std::nullopt;
        if (listedFile && (listedFile == archiveFile || listedFile == stagingFile)) return true;
    }
    return false;
}

}  // namespace stowbin
