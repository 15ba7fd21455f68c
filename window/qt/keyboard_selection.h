// A list entered by keyboard selects the row that has the keyboard's mark
// when nothing else is selected: otherwise the arrows cannot select the only
// row of a list, which is marked on entry already, and Enter or an access
// key would act on nothing.
#pragma once

#include <QFocusEvent>
#include <QListWidget>

namespace stowbin::window::qt {

inline void SelectMarkedRowOnKeyboardEntry(QListWidget* list, const QFocusEvent* event) {
    const bool byKeyboard =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (!byKeyboard || list->currentItem() == nullptr || !list->selectedItems().isEmpty()) return;
    list->currentItem()->setSelected(true);
}

}  // namespace stowbin::window::qt
