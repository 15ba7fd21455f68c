// The host of an archive run: everything the run reads from and writes to
// its window. The form (for both toolkits), the console host and the tests
// implement it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace stowbin {

enum class MessageIcon { Exclamation, Information };

// The status pane's caret put here shows the end of the text: it lies past
// any log the original box held, and a pane takes it as the end of a longer
// one too.
inline constexpr std::int32_t kStatusCaretAtEnd = 131072;

class Host {
public:
    virtual ~Host() = default;

    // Inputs, read when the run needs them. Paths are platform paths.
    virtual std::string destinationFolder() const = 0;           // dirBackupDirectories.Path
    virtual std::string fileName() const = 0;                    // txtFileName.Text
    virtual std::int16_t listCount() const = 0;                  // lstFiles.ListCount
    virtual std::string listItem(std::int16_t index) const = 0;  // lstFiles.List(i)

    // The status pane txtStatus. Its text is UTF-8, except that the bytes of
    // a path are passed on unchanged.
    virtual void setStatusText(std::string_view text) = 0;
    virtual void appendStatusText(std::string_view text) = 0;
    virtual void setStatusSelStart(std::int32_t position) = 0;
    virtual void refreshStatus() = 0;

    virtual void setProgressTotalCaption(std::string_view caption) = 0;  // lblCurrentFileProgressP
    virtual void setProgressCaption(std::string_view caption) = 0;       // lblCurrentFileProgress

    // A modal message box with one OK button; returns when it is closed.
    virtual void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) = 0;

    // Lets pending window events through. Called at every 1024-byte mark, so
    // it must be cheap.
    virtual void processEvents() = 0;
};

}  // namespace stowbin
