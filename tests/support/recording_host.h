// A host that records every call an archive run makes, in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/host.h"

namespace stowbin::test {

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

    std::string destinationFolder() const override { return folder; }
    std::string fileName() const override { return name; }
    std::int16_t listCount() const override { return static_cast<std::int16_t>(files.size()); }
    std::string listItem(std::int16_t index) const override { return files.at(index); }

    void setStatusText(std::string_view text) override {
        pane = text;
        record(HostCall::SetText, text);
    }
    void appendStatusText(std::string_view text) override {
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
    void record(HostCall::Kind kind, std::string_view text) {
        calls.push_back({kind, std::string(text)});
        if (onCall) onCall(calls.back());
    }
};

}  // namespace stowbin::test
