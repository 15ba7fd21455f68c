// The files of one run in its output folder: the folder, opened once and
// locked for the whole run, the staging file, and the new archive, which
// takes the archive's name only once it is complete, so that a run ending
// early leaves any earlier archive as it was. Each file is known here from
// the moment it exists and deleted only while its name still names it: a
// run that ends early leaves neither a staging file nor a partial archive
// behind, and never deletes anything else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/output_folder.h"
#include "platform/raw_file.h"

namespace stowbin {

class RunFiles {
public:
    RunFiles() = default;
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;
    ~RunFiles() { discard(); }

    // Opens and locks the folder of the archive, refuses anything but a
    // file or a link at the archive's and the staging file's names, removes
    // an old staging file (refusing one the system cannot show leads nowhere
    // else) and creates the staging file. The paths are
    // platform paths, for messages, and their native forms.
    void open(const std::string& archivePath, const std::string& stagingPath,
              const std::string& archiveNative, const std::string& stagingNative);

    platform::RawFile& staging() { return m_staging; }

    // Up to `count` more files for the staging copy, with no name, so that
    // several threads can write it at once: writes into one file take its
    // lock in turn. Fewer, or none, where the file system has no files
    // without a name or refuses more. The new archive's file, with no name,
    // is made before them.
    std::vector<platform::RawFile>& addStagingParts(unsigned count);
    platform::RawFile& archive() { return m_archive; }

    // The staging file goes from its name once pass 1 is over, and pass 2
    // reads it through the handle that wrote it; then the new archive is
    // made, without a name where the file system allows, so that a killed
    // run leaves none of it, or else at the staging name.
    void startArchive();

    // Closes both files and puts the finished archive in place of any
    // earlier one in one step, then checks that the archive's name in the
    // open folder names the file the run wrote, with all it wrote. Once it
    // returns, the archive and its name are on the disk; once the archive
    // has its name, it stays, even when what follows fails.
    void finishArchive();

    // Deletes what the run made and still has; never fails.
    void discard() noexcept;

private:
    void removeQuietly(const std::string& name, const platform::FileIdentity& file) noexcept;

    std::string m_archivePath;
    std::string m_stagingPath;
    platform::OutputFolder m_folder;
    std::string m_archiveName;
    std::string m_stagingName;
    platform::RawFile m_staging;
    std::vector<platform::RawFile> m_stagingParts;
    platform::RawFile m_archive;
    bool m_stagingNamed = false;  // the staging file stands at its name
    std::string m_archiveAt;      // the name the new archive stands at, if any
    bool m_archiveMade = false;   // the new archive's file exists, made before the parts
};

}  // namespace stowbin
