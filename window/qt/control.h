// What every Qt control does for the form: the form's names for a widget's
// enabled state, visibility and focus.
#pragma once

#include <QWidget>

namespace stowbin::window::qt {

// Derived is the widget class itself, which derives from this too.
template <class Derived, class Interface>
class QtControl : public Interface {
public:
    void SetEnabled(bool enabled) final { widget()->setEnabled(enabled); }
    void SetVisible(bool visible) final { widget()->setVisible(visible); }
    void SetFocus() final { widget()->setFocus(Qt::OtherFocusReason); }
    bool takesFocus() const final { return widget()->isVisible() && widget()->isEnabled(); }

private:
    QWidget* widget() { return static_cast<Derived*>(this); }
    const QWidget* widget() const { return static_cast<const Derived*>(this); }
};

}  // namespace stowbin::window::qt
