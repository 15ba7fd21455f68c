// Message boxes answered from a script, for any toolkit's window: each box
// a window shows is kept, and a Yes/No box with no answer left gets No, so
// that an unexpected question never ends anything.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host.h"
#include "window/form/message_box.h"

namespace stowbin::window::test {

struct ShownBox {
    std::string prompt;
    std::string title;
    MessageIcon icon;
    form::MessageButtons buttons;
};

class ScriptedAnswers {
public:
    void answerNext(form::MessageAnswer answer) { m_answers.push_back(answer); }
    const std::vector<ShownBox>& shown() const { return m_shown; }

    form::MessageAnswer answer(std::string_view prompt, std::string_view title, MessageIcon icon,
                               form::MessageButtons buttons) {
        m_shown.push_back({std::string(prompt), std::string(title), icon, buttons});
        if (buttons == form::MessageButtons::Ok) return form::MessageAnswer::Ok;
        if (m_answers.empty()) return form::MessageAnswer::No;
        const form::MessageAnswer next = m_answers.front();
        m_answers.pop_front();
        return next;
    }

private:
    std::vector<ShownBox> m_shown;
    std::deque<form::MessageAnswer> m_answers;
};

}  // namespace stowbin::window::test
