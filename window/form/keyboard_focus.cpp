/*
 * Picks the control that gets the focus back and the button Enter presses, both from a tab order
 * fixed at construction. Each answer looks the given control up with stopOf() and asks
 * takesFocus() at that moment, so it follows the controls' current state and nothing has to be
 * updated when a page changes. The controls are held as plain pointers and must outlive the
 * object.
 */
#include "window/form/keyboard_focus.h"

#include <algorithm>
#include <utility>

namespace stowbin::window::form {

KeyboardFocus::KeyboardFocus(std::vector<Stop> tabOrder, Control* defaultButton)
    : m_tabOrder(std::move(tabOrder)), m_defaultButton(defaultButton) {}

const KeyboardFocus::Stop* KeyboardFocus::stopOf(const Control* control) const {
    const auto at = std::find_if(m_tabOrder.begin(), m_tabOrder.end(),
                                 [control](const Stop& stop) { return stop.control == control; });
    // The pointer leads into m_tabOrder, which no method changes, so it lasts as long as this
    // object.
    return at != m_tabOrder.end() ? &*at : nullptr;
}

Control* KeyboardFocus::restingPlace(const Control* hadFocus) const {
    if (const Stop* had = stopOf(hadFocus); had != nullptr && had->control->takesFocus())
        return had->control;
    const auto first = std::find_if(m_tabOrder.begin(), m_tabOrder.end(),
                                    [](const Stop& stop) { return stop.control->takesFocus(); });
    return first != m_tabOrder.end() ? first->control : nullptr;
}

Control* KeyboardFocus::enterButton(const Control* focused) const {
    // With the focus on fleFiles, which is no button, this falls through to the default, cmdAdd.
    if (const Stop* stop = stopOf(focused);
        stop != nullptr && stop->button && stop->control->takesFocus())
        return stop->control;
    if (m_defaultButton != nullptr && m_defaultButton->takesFocus()) return m_defaultButton;
    return nullptr;
}

KeyboardFocus WizardKeyboard(const FormControls& ui) {
    // The order decides the fallback in restingPlace(): once cmdNext and cmdBack refuse the focus,
    // cmdExit is tried next.
    return KeyboardFocus({{ui.cmdNext, true},
                          {ui.cmdBack, true},
                          {ui.cmdExit, true},
                          {ui.drvDrives, false},
                          {ui.fleFiles, false},
                          {ui.dirDirectories, false},
                          {ui.cmdAdd, true},
                          {ui.cmdRemove, true},
                          {ui.lstFiles, false},
                          {ui.dirBackupDirectories, false},
                          {ui.drvBackupDrives, false},
                          {ui.txtFileName, false},
                          {ui.txtStatus, false}},
                         ui.cmdAdd);
}

}  // namespace stowbin::window::form
