// The Qt window's message service, answered from a script.
#pragma once

#include <QString>

#include "tests/form/scripted_answers.h"
#include "window/qt/message_boxes.h"

namespace stowbin::window::test {

// Converts the Qt strings to std::string and returns whatever ScriptedAnswers gives for the
// request; the parent widget is ignored. The answers object is held by reference, so it must
// outlive this one.
class ScriptedBoxes : public qt::MessageBoxes {
public:
    explicit ScriptedBoxes(ScriptedAnswers& answers) : m_answers(answers) {}
    form::MessageAnswer show(QWidget*, const QString& prompt, const QString& title,
                             MessageIcon icon, form::MessageButtons buttons) override {
        return m_answers.answer(prompt.toStdString(), title.toStdString(), icon, buttons);
    }

private:
    ScriptedAnswers& m_answers;
};

}  // namespace stowbin::window::test
