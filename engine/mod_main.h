// The archiving module: its state and the archive run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/code_tree.h"
#include "engine/host.h"
#include "platform/drives.h"

namespace stowbin {

struct ModMain {
    bool BackupTaken = false;
    std::int16_t CurrentPage = 0;
    // About 270 KiB, so never on a stack.
    std::unique_ptr<CodeTree> tree = std::make_unique<CodeTree>();
    unsigned WorkerThreads = 0;  // threads a run may use; 0 sizes them from the machine
};

// One archive run from the host's file list to the finished archive, the
// report in the status pane and the completion message. Sets BackupTaken
// when it completes.
void RunArchive(ModMain& module, Host& host, const platform::DriveTable& drives);

// The refusal both hosts give before a run whose archive or staging file
// would be one of the listed files.
inline constexpr std::string_view kOverwriteRefusal =
    "The backup file would overwrite one of the files to back up. Please choose another name "
    "or folder.";

// True if the archive path or the staging path the host's inputs give is one
// of the listed files (the same file, also through a link).
bool WouldOverwriteListedFile(const Host& host, const platform::DriveTable& drives);

}  // namespace stowbin
