// Shared pieces of the Qt window's tests: the form suite's drive table on
// temporary folders and scripted answers, and clicks on list entries.
#pragma once

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "tests/form/temp_drives.h"
#include "tests/qt/scripted_boxes.h"

namespace stowbin::window::qt::test {

using window::test::ReadAll;
using window::test::ScriptedAnswers;
using window::test::ScriptedBoxes;
using window::test::ShownBox;
using window::test::TempDrives;

// A path of the file system as Qt takes it.
inline QString QtPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The titles of the boxes shown, in order.
inline QStringList Titles(const ScriptedAnswers& answers) {
    QStringList titles;
    for (const ShownBox& box : answers.shown()) titles << QString::fromStdString(box.title);
    return titles;
}

// Every window a test opened, message boxes included, is gone: a test's
// cleanup() checks it.
inline void VerifyNoWindowLeftOpen() {
    const QWidgetList open = QApplication::topLevelWidgets();
    for (QWidget* widget : open) qWarning() << "left open:" << widget;
    QVERIFY(open.isEmpty());
}

inline int rowOf(const QListWidget* list, const QString& text) {
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().trimmed() == text) return row;
    }
    return -1;
}

inline QPoint centreOf(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    return list->visualItemRect(list->item(row)).center();
}

inline void clickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, centreOf(list, row));
}

// What a real double-click delivers: a click, then the double-click press
// and its release.
inline void doubleClickRow(QListWidget* list, int row) {
    const QPoint at = centreOf(list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

inline QStringList texts(const QListWidget* list) {
    QStringList result;
    for (int row = 0; row < list->count(); ++row) result << list->item(row)->text();
    return result;
}

}  // namespace stowbin::window::qt::test

#include <QApplication>
#include <memory>

#include "window/qt/frm_main.h"

namespace stowbin::window::qt::test {

// One wizard window on a temporary drive table, its message boxes answered
// from a script and its "end the program at once" counted instead of done.
class Wizard {
public:
    explicit Wizard(const TempDrives& drives) : Wizard(drives.table()) {}
    explicit Wizard(platform::DriveTable table)
        : window(std::make_unique<frmMain>(std::move(table), boxes)), ui(window->controls()) {
        window->setEndProgram([this](int status) {
            ++endings;
            endStatus = status;
        });
    }

    bool show() {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowExposed(window.get());
    }

    frmMain* operator->() const { return window.get(); }

    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Page 1 with the named files of the open source folder added.
    void addFiles(const QStringList& names) {
        for (const QString& name : names) {
            const int row = rowOf(ui.fleFiles, name);
            QVERIFY2(row >= 0, qPrintable(name));
            doubleClickRow(ui.fleFiles, row);
        }
    }

    QStringList listed() const {
        QStringList result;
        for (std::int16_t i = 0; i < ui.lstFiles->ListCount(); ++i) {
            result << QString::fromStdString(ui.lstFiles->List(i));
        }
        return result;
    }

    ScriptedAnswers messages;
    ScriptedBoxes boxes{messages};
    int endings = 0;
    int endStatus = -1;  // the status of the last ending
    std::unique_ptr<frmMain> window;
    const FrmMainUi& ui;  // the window's controls, by their names
};

}  // namespace stowbin::window::qt::test
