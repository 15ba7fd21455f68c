// The keyboard's rules for the window, as a dialog keeps them: where the
// focus rests once the control that had it is gone, and which button Enter
// presses.
#pragma once

#include <vector>

#include "window/form/controls.h"
#include "window/form/frm_main_controls.h"

namespace stowbin::window::form {

class KeyboardFocus {
public:
    // A control the keyboard reaches.
    struct Stop {
        Control* control;
        bool button;
    };

    // The controls in tab order, and the window's default button among them.
    KeyboardFocus(std::vector<Stop> tabOrder, Control* defaultButton);

    // Where the focus rests once it was lost, once the window is activated
    // again and once a box over it closes: on the control that had it if it
    // can take it, else on the first in tab order that can, which is the
    // first of the page shown. None if no control can.
    Control* restingPlace(const Control* hadFocus) const;

    // The button that Enter presses and that is drawn as the default: the
    // focused button, else the default button while it can take the focus;
    // none otherwise.
    Control* enterButton(const Control* focused) const;

private:
    const Stop* stopOf(const Control* control) const;

    std::vector<Stop> m_tabOrder;
    Control* m_defaultButton;
};

// The wizard's tab order: the buttons below the pages, then each page's
// controls; the add button is the default.
KeyboardFocus WizardKeyboard(const FormControls& ui);

}  // namespace stowbin::window::form
