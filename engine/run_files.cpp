#include "engine/run_files.h"

#include <cerrno>

#include "engine/run_error.h"
#include "platform/paths.h"

namespace stowbin {

namespace {

// The native folder of the archive and the names in it of the archive and
// the staging file. A name that does not end in a file of its own, such as
// "." or "..", names no archive, and neither does one the system would read
// as another file or a device.
struct OutputNames {
    std::string folder;
    std::string archive;
    std::string staging;
};

OutputNames outputNamesOf(const std::string& archiveNative, const std::string& stagingNative,
                          const std::string& archivePath) {
    const platform::NativeSplit split = platform::SplitNativePath(archiveNative);
    OutputNames names{split.folder, split.name, split.name + "_tmp"};
    if (names.archive.empty() || stagingNative != archiveNative + "_tmp")
        throw RunError("couldn't create '" + archivePath + "': the name is not a file name");
    if (const std::string refusal = platform::NameRefusal(names.archive); !refusal.empty())
        throw RunError("couldn't create '" + archivePath + "': " + refusal);
    return names;
}

// What may stand at the name of a file the run replaces: a regular file or
// a link, which goes itself and never its target. Anything else is refused
// before anything is touched.
void refuseUnlessFile(const platform::OutputFolder& folder, const std::string& name,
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

// What stands at the staging name and may not be deleted.
RunError leftInPlace(const std::string& stagingPath) {
    return RunError("couldn't delete '" + stagingPath +
                    "': it may lead to another file (a link, or a file with other names), so it "
                    "is left as it is");
}

RunError moved(const std::string& archivePath) {
    return RunError("couldn't write '" + archivePath +
                    "': it was moved, replaced or deleted while it was written");
}

}  // namespace

void RunFiles::open(const std::string& archivePath, const std::string& stagingPath,
                    const std::string& archiveNative, const std::string& stagingNative) {
    m_archivePath = archivePath;
    m_stagingPath = stagingPath;
    const OutputNames names = outputNamesOf(archiveNative, stagingNative, archivePath);
    m_archiveName = names.archive;
    m_stagingName = names.staging;

    m_folder =
        Attempt("create", stagingPath, [&] { return platform::OutputFolder::open(names.folder); });
    if (!m_folder.tryLock())
        throw RunError("couldn't write '" + archivePath +
                       "': another run is writing a backup file in this folder");
    refuseUnlessFile(m_folder, m_stagingName, stagingPath);
    refuseUnlessFile(m_folder, m_archiveName, archivePath);
    if (!Attempt("delete", stagingPath, [&] { return m_folder.removeEntry(m_stagingName); }))
        throw leftInPlace(stagingPath);
    m_staging = Attempt("create", stagingPath, [&] {
        try {
            return m_folder.createNew(m_stagingName, platform::OutputFolder::Access::Private);
        } catch (const platform::FileError& error) {
            // Still there: something the system could not open, as a link
            // to nothing is under Wine.
            if (error.errnum() == EEXIST) throw leftInPlace(stagingPath);
            throw;
        }
    });
    m_stagingNamed = true;
}

// The new archive's file is made first, with no name as always where parts
// can be made: the parts must not take the last inode it needs.
std::vector<platform::RawFile>& RunFiles::addStagingParts(unsigned count) {
    try {
        if (count > 0 && !m_archiveMade) {
            m_archive = m_folder.createUnnamed();
            m_archiveMade = true;
        }
        while (m_stagingParts.size() < count) m_stagingParts.push_back(m_folder.createUnnamed());
    } catch (const platform::FileError&) {
    }
    return m_stagingParts;
}

void RunFiles::startArchive() {
    Attempt("delete", m_stagingPath, [&] {
        m_folder.removeFile(m_stagingName, m_staging.identity());
        m_stagingNamed = false;
    });
    if (m_archiveMade) return;
    Attempt("create", m_archivePath, [&] {
        try {
            m_archive = m_folder.createUnnamed();
            return;
        } catch (const platform::FileError& error) {
            if (error.errnum() != EOPNOTSUPP) throw;
        }
        m_archive = m_folder.createNew(m_stagingName, platform::OutputFolder::Access::Public);
        m_archiveAt = m_stagingName;
    });
}

// An unnamed archive is named first at the staging name, or where that is
// taken at its own name if nothing is there. Its data reaches the disk
// before any name of it does, and the folder's names after the last one,
// so that a crash at any moment leaves at the archive's name the earlier
// archive or all of this one, never an empty or partial file.
void RunFiles::finishArchive() {
    Attempt("write", m_stagingPath, [&] {
        m_staging.close();
        for (platform::RawFile& part : m_stagingParts) part.close();
    });
    const std::int64_t written = m_archive.length();
    Attempt("write", m_archivePath, [&] {
        m_archive.flush();
        if (m_archiveAt.empty()) {
            try {
                m_folder.nameFile(m_archive, m_stagingName);
                m_archiveAt = m_stagingName;
            } catch (const platform::FileError& error) {
                if (error.errnum() != EEXIST) throw;
                m_folder.nameFile(m_archive, m_archiveName);
                m_archiveAt = m_archiveName;
            }
        }
        m_archive.close();
        if (!m_folder.sizeIfNames(m_archiveAt, m_archive.identity())) throw moved(m_archivePath);
        if (m_archiveAt != m_archiveName) m_folder.replace(m_archiveAt, m_archiveName);
        // The earlier archive is gone now: whatever happens from here on,
        // deleting this one would leave neither.
        m_archiveAt.clear();
    });
    if (m_folder.sizeIfNames(m_archiveName, m_archive.identity()) != written)
        throw moved(m_archivePath);
    Attempt("write", m_archivePath, [&] { m_folder.flush(); });
}

void RunFiles::discard() noexcept {
    if (!m_archiveAt.empty()) removeQuietly(m_archiveAt, m_archive.identity());
    m_archiveAt.clear();
    m_archive = platform::RawFile();
    m_archiveMade = false;
    if (m_stagingNamed) removeQuietly(m_stagingName, m_staging.identity());
    m_stagingNamed = false;
    m_staging = platform::RawFile();
    m_stagingParts.clear();
}

void RunFiles::removeQuietly(const std::string& name, const platform::FileIdentity& file) noexcept {
    try {
        m_folder.removeFile(name, file);
    } catch (const platform::FileError&) {
    }
}

}  // namespace stowbin
