// Program Manager, the shell of Windows NT without the new shell, as a program meets it over its
// conversation link: the service "PROGMAN|PROGMAN" that takes group and item commands.
//
// It runs on the machine when machine.ini [machine] progman= is non-zero; without the key (or
// with a value that is not a number) it runs on NT (platform=1) without the new shell
// (ntshell=0) only. When it does not run, nobody answers the link.
//
// Its groups are files in <machine>/progman/: <group>.grp holds one item a line, the title, a
// tab and the command line (code page 932, CR LF); "active" holds the name of the active group.
// Every execute it receives is recorded in <machine>/progman/transcript.log (UTF-8, one line:
// "ok " or "failed " and the execute string, a failure followed by its reason in parentheses).
// It never runs an item.
//
// An execute string is one or more commands, each "[Name(argument,argument,...)]" with nothing
// between or around them; names compare without regard to letter case. An argument is the
// text up to the next comma or closing parenthesis, taken as it is (blanks included), or a
// text in double quotes (blanks around the quotes dropped), which may hold commas and
// parentheses. A string that does not parse, or that holds an unknown command or a command whose
// arguments are wrong, fails whole: nothing changes. The commands run in order and the first
// that fails on what Program Manager holds (a missing group, item or active group) ends the
// execute, those before it staying done. It knows:
//
//   [CreateGroup(name)]      makes the group (or takes the existing one of that name, in any
//                            letter case) and makes it active
//   [ShowGroup(name, n)]     n 1-8 as the window show codes; 1, 2, 3 and 5 make the group active;
//                            fails for a group that does not exist
//   [ReplaceItem(title)]     removes the item of that title from the active group; the next
//                            AddItem into that group takes its place; fails when there is none
//   [AddItem(command line[, title[, icon file[, icon index[, x, y[, folder[, hot key
//            [, minimized]]]]]]])]
//                            adds an item to the active group (at the end, or where the replaced
//                            item stood); the icon, position, folder, hot key and minimized
//                            fields are checked (numbers where numbers go) and not kept; an
//                            empty title is the program's file name without its extension
//
// Anything else fails. A group name is refused when it would not be one file of the folder:
// empty, a path separator or another character Windows refuses in file names, "..", a trailing
// blank or dot, or a device name (CON, NUL, COM1, ...). Every text is refused when it holds a
// control character or a character that code page 932 cannot hold.
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <vector>

namespace progman {

inline constexpr char Topic[] = "PROGMAN|PROGMAN";

// Whether Program Manager runs on the current machine (machine.ini read afresh).
bool answers();

// Performs one execute string; false when it fails (or when Program Manager does not run: then
// nothing is recorded). A group or transcript file that cannot be written raises the platform's
// runtime error.
bool execute(const QString& commands);

// Registers the service "PROGMAN|PROGMAN" with the forms toolkit's links (forms/link.h):
// a program that talks to Program Manager calls this once at its start.
void install();

// What Program Manager holds, for tests and tools.
std::filesystem::path folder();  // <machine>/progman
struct Item {
    QString title;
    QString commandLine;
    friend bool operator==(const Item&, const Item&) = default;
};
QStringList groups();                            // stored names, sorted
std::vector<Item> items(const QString& group);   // empty for a group that does not exist
QString activeGroup();                           // "" when none
QStringList transcript();                        // the lines of transcript.log

}  // namespace progman
