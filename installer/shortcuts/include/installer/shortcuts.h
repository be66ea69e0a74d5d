// The shortcut step: the program group and the program's link (with its copies on the desktop and
// the Start menu) and the startup item, through the set-up toolkit's shell links, or through
// Program Manager's commands on NT without the new shell. On NT what was made for the user moves to
// the shared profile. Every error is recorded in LastErrorNumber / LastErrorText and the step goes
// on with its next action; nothing is shown.
#pragma once

#include "installer/script.h"

#include <QString>

#include <cstdint>

namespace forms {
class Label;
}

namespace installer {

// lblDDE is the hidden label of the shortcut screen that holds the conversation with Program
// Manager.
void MakeShortcuts(InstallerValues& v, forms::Label& lblDDE);

// -- the procedures of the step ---------------------------------------------------------------
// Errors are win::RuntimeError with the classic numbers; each abandons the rest of its procedure.
// A group, item or startup name holding "\", "/" or ".." is refused with 52 before anything is
// made with it.

// The group or shell folder that new items go into (the last group made; "" at the start).
QString& CurrentGroup();

// True on the 95 family; on NT when the toolkit's fNTWithShell is non-zero.
bool ShellLinksAvailable();
// Shell folder, or Program Manager group (the path plays no part).
void MakeIconGroup(forms::Label& lblDDE, const QString& group, const QString& path);
// Shell link in CurrentGroup, or a Program Manager item with the command line
// ShortPathOf(program) + " " + arguments.
void MakeIconItem(forms::Label& lblDDE, const QString& program, const QString& arguments, const QString& title);
// CurrentGroup := the name with its quotes made apostrophes; a non-empty name is made by the
// toolkit's fCreateShellFolder. The toolkit is asked at most 10 times, 100 ms apart; then 75.
void MakeShellGroupFolder(QString name);
// The toolkit's fCreateShellLink(CurrentGroup, title with apostrophes, program, arguments), tried
// as above.
void MakeShellLinkItem(const QString& program, const QString& arguments, QString title);
// CurrentGroup := group; CreateGroup and ShowGroup sent to Program Manager.
void PmMakeGroup(forms::Label& lblDDE, const QString& group, const QString& path);
// ReplaceItem and AddItem sent to Program Manager (the item goes into its active group).
void PmAddItem(forms::Label& lblDDE, const QString& commandLine, const QString& title);
// One exchange with Program Manager over the label's link: mode 1 the item commands, mode 2 the
// group commands. Every failure of the exchange is ignored; it never raises.
void PmDdeExecute(forms::Label& lblDDE, const QString& group, const QString& commandLine, const QString& title,
                  std::int16_t mode);
// Every double quote becomes an apostrophe; the length stays.
void QuotesToApostrophes(QString& text);
// The short (8.3) form of an existing path; 53 when it has none.
QString ShortPathOf(const QString& path);

}  // namespace installer
