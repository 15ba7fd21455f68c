#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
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
#include "platform/output_folder.h"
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

// The native folder of the archive and the names in it of the archive and
// the staging file. A name that does not end in a file of its own, such as
// "." or "..", names no archive.
struct OutputNames {
    std::string folder;
    std::string archive;
    std::string staging;
};

OutputNames outputNamesOf(const std::string& archiveNative, const std::string& stagingNative,
                          const std::string& archivePath) {
    const std::size_t slash = archiveNative.rfind('/');
    OutputNames names{slash == 0 ? "/" : archiveNative.substr(0, slash),
                      archiveNative.substr(slash + 1), archiveNative.substr(slash + 1) + "_tmp"};
    if (names.archive.empty() || stagingNative != archiveNative + "_tmp")
        throw RunError("couldn't create '" + archivePath + "': the name is not a file name");
    return names;
}

// What may stand at the name of a file the run replaces: a regular file or
// a link, which goes itself and never its target. Anything else is refused
// before anything is touched.
void RefuseUnlessFile(const platform::OutputFolder& folder, const std::string& name,
                      const std::string& path) {
    using platform::EntryKind;
    const EntryKind kind = Attempt("create", path, [&] { return folder.kindOf(name); });
    const char* what = nullptr;
    switch (kind) {
        case EntryKind::Missing:
        case EntryKind::File:
        case EntryKind::Link:
            return;
        case EntryKind::Folder:
            what = "a folder";
            break;
        case EntryKind::Device:
            what = "a device";
            break;
        case EntryKind::Fifo:
            what = "a named pipe";
            break;
        case EntryKind::Socket:
            what = "a socket";
            break;
    }
    throw RunError("couldn't create '" + path + "': it is " + what +
                   ", and only a file is replaced");
}

// The folder and the two files of a run. The folder is opened once and
// locked for the whole run. The new archive gets the archive's name only
// once it is complete, so a run that ends early leaves any earlier archive
// as it was. Each file is known here from the moment it exists, and is
// deleted only while its name still names it, so that a run ending early
// leaves neither a staging file nor a partial archive behind and never
// deletes anything else.
struct RunFiles {
    platform::OutputFolder folder;
    std::string archiveName;
    std::string stagingName;
    platform::RawFile staging;
    platform::RawFile archive;
    bool stagingNamed = false;  // the staging file stands at its name
    std::string archiveAt;      // the name the new archive stands at, if any

    // The staging file goes from its name once pass 1 is over; pass 2 reads
    // it through the handle that wrote it.
    void releaseStagingName() {
        folder.removeFile(stagingName, staging.identity());
        stagingNamed = false;
    }

    // The new archive is made without a name where the file system allows,
    // so that a killed run leaves none of it; elsewhere it is made at the
    // staging name, which the next run clears.
    void createArchive() {
        try {
            archive = folder.createUnnamed();
            return;
        } catch (const platform::FileError& error) {
            if (error.errnum() != EOPNOTSUPP) throw;
        }
        archive = folder.createNew(stagingName, platform::OutputFolder::Access::Public);
        archiveAt = stagingName;
    }

    // Puts the finished archive in place of any earlier one, in one step,
    // and closes it. An unnamed archive is named first at the staging name,
    // or where that is taken at its own name if nothing is there.
    void installArchive(const std::string& archivePath) {
        if (archiveAt.empty()) {
            try {
                folder.nameFile(archive, stagingName);
                archiveAt = stagingName;
            } catch (const platform::FileError& error) {
                if (error.errnum() != EEXIST) throw;
                folder.nameFile(archive, archiveName);
                archiveAt = archiveName;
            }
        }
        archive.close();
        if (!folder.sizeIfNames(archiveAt, archive.identity())) throw moved(archivePath);
        if (archiveAt != archiveName) folder.replace(archiveAt, archiveName);
        archiveAt = archiveName;
    }

    // True when the archive's name in the open folder still names the file
    // this run wrote, with all that it wrote.
    bool archiveInPlace(std::int64_t written) const {
        return folder.sizeIfNames(archiveName, archive.identity()) == written;
    }

    void discard() noexcept {
        if (!archiveAt.empty()) removeQuietly(archiveAt, archive.identity());
        archiveAt.clear();
        archive = platform::RawFile();
        if (stagingNamed) removeQuietly(stagingName, staging.identity());
        stagingNamed = false;
        staging = platform::RawFile();
    }

    static RunError moved(const std::string& archivePath) {
        return RunError("couldn't write '" + archivePath +
                        "': it was moved, replaced or deleted while it was written");
    }

private:
    void removeQuietly(const std::string& name, const platform::FileIdentity& file) noexcept {
        try {
            folder.removeFile(name, file);
        } catch (const platform::FileError&) {
        }
    }
};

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
        const OutputNames names =
            outputNamesOf(archiveNative, nativePath(drives, StagingPath), ArchivePath);
        files.archiveName = names.archive;
        files.stagingName = names.staging;

        files.folder = Attempt("create", StagingPath,
                               [&] { return platform::OutputFolder::open(names.folder); });
        if (!files.folder.tryLock())
            throw RunError("couldn't write '" + ArchivePath +
                           "': another run is writing a backup file in this folder");
        RefuseUnlessFile(files.folder, files.stagingName, StagingPath);
        RefuseUnlessFile(files.folder, files.archiveName, ArchivePath);
        Attempt("delete", StagingPath, [&] { files.folder.removeEntry(files.stagingName); });
        files.staging = Attempt("create", StagingPath, [&] {
            return files.folder.createNew(files.stagingName,
                                          platform::OutputFolder::Access::Private);
        });
        files.stagingNamed = true;

        Workers workers(module.WorkerThreads != 0 ? module.WorkerThreads : DefaultWorkerThreads());
        const int filesRead = RunFrequencyPass(host, drives, files.staging, ByteCounts, workers);
        if (filesRead == 0) throw RunError("Nothing could be read, so no backup file was written.");
        // The staging file stays open: pass 2 reads what pass 1 wrote through
        // the same handle, and exactly as much as it wrote.
        const std::int64_t length = files.staging.length();
        Attempt("read", StagingPath, [&] {
            if (files.staging.currentSize() != length) throw platform::FileError(ESTALE);
        });

        CodeTree& tree = *module.tree;
        BuildCodeTree(tree, ByteCounts);
        const RunSizes sizes = ListCodingScheme(host, tree);
        AnnounceWritingPass(host);
        StopIfInterrupted();

        Attempt("delete", StagingPath, [&] { files.releaseStagingName(); });
        Attempt("create", ArchivePath, [&] { files.createArchive(); });
        host.setProgressTotalCaption(TotalCaption(length));

        WriteArchive(host, PackCodes(tree),
                     {files.staging, StagingPath, files.archive, ArchivePath}, length, workers);
        StopIfInterrupted();
        Attempt("write", StagingPath, [&] { files.staging.close(); });
        const std::int64_t written = files.archive.length();
        Attempt("write", ArchivePath, [&] { files.installArchive(ArchivePath); });
        if (!files.archiveInPlace(written)) throw RunFiles::moved(ArchivePath);

        ReportSummary(host, sizes, platform::DecimalSeparator());
        ShowCompletion(host, ArchivePath);
        files.archiveAt.clear();  // the run has completed: the archive stays
        module.BackupTaken = true;
    } catch (const RunInterrupted& stop) {
        files.discard();
        reportInterruption(host, stop.signal());
    } catch (const RunError& error) {
        files.discard();
        reportError(host, error.what());
    } catch (const std::bad_alloc&) {
        files.discard();
        reportError(host, std::string("the run stopped: ") + std::strerror(ENOMEM));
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
