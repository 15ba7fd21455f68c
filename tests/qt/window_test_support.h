// Shared pieces of the window tests: a drive table on temporary folders,
// message boxes answered from a script, and clicks on list entries.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "window/qt/message_service.h"

namespace stowbin::window::qt::test {

// Drives c and d on temporary folders; e names a root that does not exist.
class TempDrives {
public:
    TempDrives() : m_missing(m_base.path() + QStringLiteral("/no-medium")) {
        QDir(m_base.path()).mkdir(QStringLiteral("c"));
        QDir(m_base.path()).mkdir(QStringLiteral("d"));
    }

    QString root(char letter) const {
        if (letter == 'e') return m_missing;
        return m_base.path() + QLatin1Char('/') + QLatin1Char(letter);
    }

    platform::DriveTable table() const { return table({'c', 'd', 'e'}); }
    platform::DriveTable table(std::initializer_list<char> letters) const {
        std::vector<platform::Drive> drives;
        for (char letter : letters) drives.push_back({letter, root(letter).toStdString()});
        return platform::DriveTable(std::move(drives));
    }

    // Writes a file below a drive's root, making its folders.
    QString write(char letter, const QString& relative, const QByteArray& bytes) const {
        const QString path = root(letter) + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        file.write(bytes);
        return path;
    }
    void mkdir(char letter, const QString& relative) const {
        QDir().mkpath(root(letter) + QLatin1Char('/') + relative);
    }

private:
    QTemporaryDir m_base;
    QString m_missing;
};

struct ShownMessage {
    QString prompt;
    QString title;
    MessageIcon icon;
    form::MessageButtons buttons;
};

// Answers each box with the next scripted answer; a Yes/No box with no
// answer left gets No, so that an unexpected question never ends anything.
class ScriptedMessages : public MessageService {
public:
    void setNextAnswer(form::MessageAnswer answer) { m_answers.push_back(answer); }

    form::MessageAnswer show(QWidget*, const QString& prompt, const QString& title,
                             MessageIcon icon, form::MessageButtons buttons) override {
        shown.push_back({prompt, title, icon, buttons});
        if (buttons == form::MessageButtons::Ok) return form::MessageAnswer::Ok;
        if (m_answers.empty()) return form::MessageAnswer::No;
        const form::MessageAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    QStringList titles() const {
        QStringList result;
        for (const ShownMessage& message : shown) result << message.title;
        return result;
    }

    std::vector<ShownMessage> shown;

private:
    std::deque<form::MessageAnswer> m_answers;
};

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
        : window(std::make_unique<frmMain>(std::move(table), messages)), ui(window->controls()) {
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

    ScriptedMessages messages;
    int endings = 0;
    int endStatus = -1;  // the status of the last ending
    std::unique_ptr<frmMain> window;
    const FrmMainUi& ui;  // the window's controls, by their names
};

}  // namespace stowbin::window::qt::test
