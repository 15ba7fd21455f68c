// The form as it was drawn: each control's place in twips (1440 to an inch,
// 15 to a pixel at 96 dots per inch), relative to the form or to its page,
// and the texts it starts with. Every toolkit lays the window out from here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace stowbin::window::form {

struct Twips {
    int left, top, width, height;
};

// The pixels of a length in twips at a resolution in dots per inch.
constexpr int TwipsToPixels(int twips, int dpi) {
    return twips * dpi / 1440;
}

struct ControlLayout {
    const char* name;
    // What a screen reader calls a control that shows no caption of its
    // own: a field, by what it is for, or a picture. A label or a button is
    // called by its caption and has none here.
    const char* accessibleName;
    Twips place;
    std::string_view caption;
};

namespace layout {

// The form's inside, in pixels at 96 dots per inch.
inline constexpr int kFormWidth = 705;
inline constexpr int kFormHeight = 320;

inline constexpr ControlLayout cmdNext{"cmdNext", nullptr, {9240, 4320, 1095, 375}, "&Next >"};
inline constexpr ControlLayout cmdBack{"cmdBack", nullptr, {8160, 4320, 1095, 375}, "< &Back"};
inline constexpr ControlLayout cmdExit{"cmdExit", nullptr, {120, 4320, 1095, 375}, "&Exit"};
// The three pages, one on top of the other.
inline constexpr Twips conMain{120, 120, 10335, 4095};
// A screen reader's names for them, apart from the list of files to back up.
inline constexpr const char* kPageNames[] = {"Welcome", "Step 1 of 2, the files to back up",
                                             "Step 2 of 2, the backup file's name and folder"};

// Page 0: the welcome.
inline constexpr ControlLayout lblWelcome{
    "lblWelcome",
    nullptr,
    {0, 0, 4095, 615},
    "Welcome to Varnek && Dorsk's Stowbin! This is the ultimate tool for backing up all of your "
    "important files. Please click 'Next' to proceed."};
inline constexpr ControlLayout lblWarning{
    "lblWarning",
    nullptr,
    {0, 3240, 3735, 855},
    "Warning: Please note that this should NOT be used as a real backup tool, as it is a "
    "submission to the \"Bofflewit\" contest at Brightmoot '04, and is unable to restore files "
    "from the backup."};
inline constexpr ControlLayout pctVarnek{
    "pctVarnek", "Picture of the author, Varnek", {8760, 0, 1500, 1500}, {}};
inline constexpr ControlLayout lblAuthor{
    "lblAuthor", nullptr, {8760, 1560, 1455, 255}, "The Author, Varnek"};
inline constexpr ControlLayout pctDorsk{
    "pctDorsk", "Picture of the idea man, Dorsk", {8760, 1920, 1500, 1500}, {}};
inline constexpr ControlLayout Label1{
    "Label1", nullptr, {8760, 3480, 1575, 255}, "The Idea Man, Dorsk"};

// Page 1: the files to back up.
inline constexpr ControlLayout lblFileSelector{
    "lblFileSelector",
    nullptr,
    {0, 0, 6135, 255},
    "Please select files to back up, and add them to the list."};
inline constexpr ControlLayout drvDrives{"drvDrives", "Source drive", {0, 360, 1935, 315}, {}};
inline constexpr ControlLayout fleFiles{
    "fleFiles", "Files in the folder", {2160, 360, 2175, 3405}, {}};
inline constexpr ControlLayout dirDirectories{
    "dirDirectories", "Folders", {0, 840, 1935, 3015}, {}};
inline constexpr ControlLayout cmdAdd{"cmdAdd", nullptr, {4560, 360, 1095, 375}, "&Add ->"};
inline constexpr ControlLayout cmdRemove{
    "cmdRemove", nullptr, {4560, 840, 1095, 375}, "<- &Remove"};
inline constexpr ControlLayout lstFiles{
    "lstFiles", "Files to back up", {5880, 360, 4335, 3375}, {}};

// Page 2: the backup file, and the run's progress and log.
inline constexpr ControlLayout lblSelect{"lblSelect",
                                         nullptr,
                                         {0, 0, 3735, 255},
                                         "Please select a name and folder for the backup file."};
inline constexpr ControlLayout drvBackupDrives{
    "drvBackupDrives", "Backup drive", {0, 360, 1935, 315}, {}};
inline constexpr ControlLayout dirBackupDirectories{
    "dirBackupDirectories", "Backup folder", {0, 840, 1935, 3015}, {}};
inline constexpr ControlLayout txtFileName{
    "txtFileName", "File name", {2160, 360, 1935, 285}, "backup.bup"};
inline constexpr ControlLayout lblCurrentFileProgressH{
    "lblCurrentFileProgressH", nullptr, {4320, 360, 1575, 255}, "Current file progress:"};
inline constexpr ControlLayout lblCurrentFileProgress{
    "lblCurrentFileProgress", nullptr, {5880, 360, 660, 255}, "0"};
inline constexpr ControlLayout lblCurrentFileProgressP{
    "lblCurrentFileProgressP", nullptr, {6600, 360, 2295, 255}, "kB out of 0 kB"};
inline constexpr ControlLayout txtStatus{"txtStatus", "Log", {2160, 840, 8055, 3015}, {}};

// Besides the captions they start with, the next button reads "&Start!" on
// the last page, and the progress labels count up to a file of almost 10 GB,
// seven digits, as many as their boxes were drawn for.
inline constexpr std::string_view kStartCaption = "&Start!";
inline constexpr std::string_view kWidestProgress = "9999999";
inline constexpr std::string_view kWidestProgressTotal = "kB out of 9999999 kB";
// While the files of a drop are searched for, the instructions count them;
// a search ends past 32767, as many as the list holds.
inline std::string FilesFoundCaption(std::size_t found) {
    return "Looking for files: " + std::to_string(found) + " found. Esc stops.";
}
inline constexpr std::string_view kWidestFilesFound = "Looking for files: 32768 found. Esc stops.";

// A label drawn one line high keeps its caption on one line where the
// caption is wider than its box in the window's font, and grows away from
// the side it is aligned to, as far as its page allows: what lies below it
// was drawn one line down, and a count aligned to the right stays against
// what follows it. Where the page's edge stops it, and for a taller label,
// the caption breaks into lines within the width and the box grows down.
inline constexpr int kOneLineHeight = 255;
constexpr bool KeepsToOneLine(const ControlLayout& label) {
    return label.place.height <= kOneLineHeight;
}
constexpr bool AlignsRight(const ControlLayout& label) {
    return std::string_view(label.name) == lblCurrentFileProgress.name;
}

// Every caption a box must fit, measured in the window's font: the one it
// shows and any it shows later.
inline std::vector<std::string_view> CaptionsToFit(std::string_view control,
                                                   std::string_view shown) {
    std::vector<std::string_view> captions{shown};
    if (control == cmdNext.name) captions.push_back(kStartCaption);
    if (control == lblCurrentFileProgress.name) captions.push_back(kWidestProgress);
    if (control == lblCurrentFileProgressP.name) captions.push_back(kWidestProgressTotal);
    if (control == lblFileSelector.name) captions.push_back(kWidestFilesFound);
    return captions;
}

}  // namespace layout
}  // namespace stowbin::window::form
