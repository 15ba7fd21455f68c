// One wizard window of the toolkit under test, driven as a user drives it:
// the form's behaviour tests are written once over this and run against
// each toolkit's window. Its message boxes are answered from a script, and
// its "end the program at once" is counted instead of done.
#pragma once

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/host.h"
#include "engine/mod_main.h"
#include "platform/drives.h"
#include "scripted_answers.h"
#include "window/form/message_box.h"

namespace stowbin::window::test {

enum class Button { Next, Back, Exit, Add, Remove };
enum class Side { Source, Backup };  // the lists of page 1 and of page 2
// A test's parameter is named by its side, not by its bytes.
inline void PrintTo(Side side, std::ostream* out) {
    *out << (side == Side::Source ? "source" : "backup");
}
enum class Held { None, Ctrl, Shift };  // the key held down with a click

// Where a control sits: what holds it, by its name on the form ("frmMain",
// or a page, "conMain(1)"), and its box in pixels within that.
struct Place {
    std::string container;
    int left, top, width, height;
};

// A box of the system's own as it stood while it showed: its title, how far
// its centre lay from the window's, in pixels, whether the window owned it,
// and whether the window would take input meanwhile.
struct SystemBox {
    std::string title;
    int offsetX, offsetY;
    bool ownedByWindow;
    bool windowTakesInput;
};

class Wizard {
public:
    // Makes the window on the drive table, with the files named at start,
    // by their native paths, and shows it. Where the toolkit can, they go
    // in as the program's own main passes its arguments.
    explicit Wizard(platform::DriveTable drives, const std::vector<std::string>& startFiles = {});
    ~Wizard();
    Wizard(const Wizard&) = delete;
    Wizard& operator=(const Wizard&) = delete;

    // The answer to the next Yes/No box.
    void answerNext(form::MessageAnswer answer) { m_answers.answerNext(answer); }
    const std::vector<ShownBox>& boxes() const { return m_answers.shown(); }
    // From here on the window's boxes are the system's own, each seen as it
    // stands and then answered by a press of its OK or No button, as a user
    // does.
    void useSystemBoxes();
    const std::vector<SystemBox>& systemBoxes() const;
    int endings() const { return m_endings; }
    int endStatus() const { return m_endStatus; }  // the status of the last ending

    const ModMain& module() const;
    std::string windowCaption() const;

    // Any control by its name on the form, "frmMain" the window itself:
    // whether it can be seen (its pages and the window shown too), whether
    // it takes input, where it sits, and the caption of a label or a button
    // as the form gave it, "&&" for an ampersand.
    bool shown(const std::string& control) const;
    bool usable(const std::string& control) const;
    Place place(const std::string& control) const;
    std::string captionOf(const std::string& control) const;
    // The window's dots per inch, and its inside in pixels.
    int dpi() const;
    // Lays the window out at a resolution, as a move to a screen of that
    // resolution does. False where the toolkit takes one only at its start
    // (Qt's scale factor) and this is not the one it took; a Qt window's
    // places are in its own pixels, at 96 dots per inch at any scale.
    bool useDpi(int dpi);
    int clientWidth() const;
    int clientHeight() const;

    // A click on a button, which a hidden or disabled button ignores.
    void click(Button button);
    bool enabled(Button button) const;
    std::string caption(Button button) const;
    // A click that waits in the window's queue until the window next handles
    // its events, as one during a run does.
    void clickLater(Button button);

    std::string drive(Side side) const;
    void chooseDrive(Side side, char letter);
    std::string folder(Side side) const;
    // A double-click on the folder list's entry of that name.
    void openFolder(Side side, const std::string& name);
    // A single click on it, which selects it without opening it.
    void clickFolder(Side side, const std::string& name);
    // The folder list's rows, and the selected one as the list counts it (-1
    // the open folder).
    std::vector<std::string> folderRows(Side side) const;
    int folderIndex(Side side) const;

    std::vector<std::string> files() const;
    // Clicks on the rows, the first plainly and the others with Ctrl.
    void selectFiles(const std::vector<int>& rows);
    void clickFile(int row, Held held);
    void doubleClickFile(int row);
    int selectedFiles() const;

    // The entries of the list of files to back up, each the bytes it names,
    // and the same rows as the list shows them, in UTF-8.
    std::vector<std::string> listed() const;
    std::vector<std::string> listedAsShown() const;
    void selectListed(const std::vector<int>& rows);
    std::vector<int> selectedListed() const;
    void clickListed(int row, Held held);
    void doubleClickListed(int row);
    // A double click near the list's top left corner, on no entry when the
    // list is empty.
    void doubleClickListedCorner();
    void deselectListed();
    // Entries put in the list as they are, at once, past the form, to fill
    // it: in the list's order, none of them listed yet.
    void fillListed(const std::vector<std::string>& entries);
    // Files and folders dropped on the list of files to back up, by their
    // native paths, as a file manager drops them; returns once the window
    // has searched them and listed what it found.
    void dropOnListed(const std::vector<std::string>& nativePaths);
    // The same drop, returning as soon as the window has taken it, and the
    // window's events let through, one frame's worth at a time, until its
    // search for files ends: how many times the window read its events
    // while the search still went on, and the longest its thread went
    // without reading them, from the drop on.
    struct SearchWatch {
        int turnsWhileSearching = 0;
        std::chrono::milliseconds longestWait{};
    };
    void startDropOnListed(const std::vector<std::string>& nativePaths);
    SearchWatch finishSearch();
    bool searchingFiles() const;
    // Lets the window's events through for a few milliseconds.
    void letEventsThrough();

    // Keys pressed wherever the focus is, and the control that has it, by
    // its name on the form.
    void pressTab();
    void pressEnter();
    void pressSpace();
    void pressAlt(char letter);
    void pressEscape();
    std::string focused() const;
    // The buttons drawn as the default, by their names on the form.
    std::vector<std::string> drawnAsDefault() const;
    // Another window activated, and then this one again, as a user switches
    // to another program and back.
    void leaveAndComeBack();

    void setFileName(const std::string& name);
    std::string fileName() const;
    std::string statusText() const;

    // The window's close box; true if the window is gone.
    bool close();
    // A click on the close box that waits in the window's queue until the
    // window next handles its events, as one during a run does.
    void closeLater();

    struct Toolkit;

private:
    // The window's way to end the program, counted instead of done.
    void endProgram(int status) {
        ++m_endings;
        m_endStatus = status;
    }

    ScriptedAnswers m_answers;
    std::chrono::steady_clock::time_point m_dropped;
    int m_endings = 0;
    int m_endStatus = -1;
    std::unique_ptr<Toolkit> m_toolkit;
};

// Makes the folder the home folder of this process and of the programs it
// starts: drive c on Linux.
void UseHomeFolder(const std::string& folder);

// Runs the console host with the arguments and the home folder; its
// standard output, and its exit status in status.
std::string RunConsoleHost(const std::vector<std::string>& arguments, const std::string& home,
                           int& status);

}  // namespace stowbin::window::test
