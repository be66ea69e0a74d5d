// The desktop's automation of a program run without a person: message boxes answered from a file
// and keys typed from a script, as a person at the keyboard would answer and type. Every forms
// program has it (Application installs it); it stays inactive unless the environment names the
// files.
//
// Message boxes:
//   VELNOR_BOX_RECORD   every box shown is appended to this file, one line per box:
//                       answer TAB style TAB title TAB text   (UTF-8; in title and text a
//                       backslash is written "\\", a line break "\n", a tab "\t", a carriage
//                       return "\r"). A box that found no answer left has "!" before its answer.
//   VELNOR_BOX_ANSWERS  the answers, one number a line; each box takes the first line and the
//                       file is rewritten without it, so that programs run one after another
//                       share one queue. A box with no answer left (or none readable) answers as
//                       if it were closed: Cancel when it has one, else OK.
//
// Keys:
//   VELNOR_KEY_SCRIPT   a script file (UTF-8), one step a line:
//     type C0001        types the text after "type " (blanks kept), one character at a time,
//                       into whatever control has the keyboard focus then
//     key F10           presses a key: F1-F12, Return (Enter), Escape, Tab, Space, Backspace,
//     key shift F3      Delete, Insert, Home, End, PageUp, PageDown, Left, Right, Up, Down, or
//                       one letter or digit; a leading shift, ctrl or alt holds that modifier
//     expect frmGAMEN2  the form with the keyboard focus must be this one (its name); the step
//                       waits up to ten seconds for it, then the run ends with code 3
//                       (VELNOR_EXPECT_PATIENCE_MS, when set, gives that wait in milliseconds)
//     shot PATH         saves an image of the whole display as a PNG file at PATH (code 3 when
//                       it cannot be written)
//     close             closes the form in front as its window's close button does
//     diskette out      takes the diskette out of drive A: (the machine's a/ folder goes)
//     diskette in DIR   puts a diskette in: what was in drive A: goes, the files of the folder
//                       DIR become its content (code 3 when DIR is no folder)
//     # ...             a comment; blank lines are skipped
//   The script starts once the program's first form is shown and an event loop runs; steps
//   follow one another at short intervals, also while a window waits for the user (keys then go
//   to a modal window in front, as a person's would). A step that ends the program ends the run. When the
//   script has ended and the program still runs a second later, it ends with code 4. A script
//   that cannot be read or has a line it does not understand ends the program with code 2
//   before anything else happens. Messages go to standard error, prefixed "keyscript:".
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace forms::automation {

// Reads the environment and installs what it names (Application calls this once).
void installFromEnvironment();

// -- message boxes -----------------------------------------------------------------------------
// Installs the scripted boxes for the rest of the program's life (answers may be empty: every
// box then answers as closed).
void installScriptedBoxes(const QString& recordPath, const QString& answersPath);

// One line of the record, as read back.
struct RecordedBox {
    int answer = 0;
    bool unanswered = false;  // no answer was left for it
    int style = 0;
    QString title;  // as shown
    QString text;
};
// The record's escaping of title and text.
QString escapeRecordText(const QString& text);
QString unescapeRecordText(const QString& text);
// The boxes of a record file, in order (none when it cannot be read; broken lines are skipped).
std::vector<RecordedBox> readBoxRecord(const QString& recordPath);

// -- keys --------------------------------------------------------------------------------------
// Reads a script into its steps; false (with the reason in error) when a line is not understood.
bool parseKeyScript(const QString& text, QStringList& steps, QString& error);
// Runs the steps once a form is shown and an event loop runs.
void startKeyScript(const QStringList& steps);

}  // namespace forms::automation
