// A host that records every call an archive run makes, in order, and
// checks the host's thread rule: every call comes from the thread that
// made the host, which is the one that calls RunArchive.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/host.h"

namespace stowbin::test {

// Serves an archive run from plain fields and keeps what the run reports. The getters return
// folder, name and files as the test set them, and leave no entry in calls. The other calls go
// through record(), which checks the thread, appends a HostCall and then runs onCall. pane and
// messages are updated before that, so the hook sees them with the current call included.
struct HostCall {
    enum Kind { SetText, Append, SelStart, Refresh, TotalCaption, Caption, Message, Events };
    Kind kind;
    std::string text;
};

struct ShownMessage {
    std::string prompt;
    std::string title;
    MessageIcon icon;
};

class RecordingHost : public Host {
public:
    std::string folder = "c:\\";
    std::string name = "backup.bup";
    std::vector<std::string> files;

    std::string pane;
    std::vector<HostCall> calls;
    std::vector<ShownMessage> messages;
    std::function<void(const HostCall&)> onCall;  // runs after each call is recorded

    std::string destinationFolder() const override {
        checkThread();
        return folder;
    }
    std::string fileName() const override {
        checkThread();
        return name;
    }
    std::int16_t listCount() const override {
        checkThread();
        // The count must fit 16 bits, so files may hold at most 32767 names.
        return static_cast<std::int16_t>(files.size());
    }
    std::string listItem(std::int16_t index) const override {
        checkThread();
        // at() throws std::out_of_range for an index past the end, and for -1 too, which converts
        // to a huge unsigned value.
        return files.at(index);
    }

    void setStatusText(std::string_view text) override {
        pane = text;
        record(HostCall::SetText, text);
    }
    void appendStatusText(std::string_view text) override {
        // After setting "a" and appending "b", pane is "ab" while calls holds "a" and "b"
        // separately.
        pane += text;
        record(HostCall::Append, text);
    }
    void setStatusSelStart(std::int32_t position) override {
        record(HostCall::SelStart, std::to_string(position));
    }
    void refreshStatus() override { record(HostCall::Refresh, ""); }
    void setProgressTotalCaption(std::string_view caption) override {
        record(HostCall::TotalCaption, caption);
    }
    void setProgressCaption(std::string_view caption) override {
        record(HostCall::Caption, caption);
    }
    void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) override {
        messages.push_back({std::string(prompt), std::string(title), icon});
        // Only the title goes into calls; the prompt and icon are kept in messages.
        record(HostCall::Message, title);
    }
    void processEvents() override { record(HostCall::Events, ""); }

    // The texts of the calls of one kind, in order.
    std::vector<std::string> texts(HostCall::Kind kind) const {
        std::vector<std::string> result;
        for (const HostCall& call : calls)
            if (call.kind == kind) result.push_back(call.text);
        return result;
    }

private:
    // ADD_FAILURE marks the test as failed without returning, so the call is still served.
    void checkThread() const {
        if (std::this_thread::get_id() != m_thread)
            ADD_FAILURE() << "a host call came from another thread than the run's";
    }

    void record(HostCall::Kind kind, std::string_view text) {
        checkThread();
        calls.push_back({kind, std::string(text)});
        // The hook gets a reference into calls, which another recorded call may invalidate by
        // growing the vector.
        if (onCall) onCall(calls.back());
    }

    std::thread::id m_thread = std::this_thread::get_id();
};

}  // namespace stowbin::test
