// What the line and monitor utilities share: the platform tests as they use them, the start of a
// command file in C:\VELNOR\APLI, and the titles of their boxes.
#pragma once

#include <QString>

namespace utilities {

// The titles of the utilities' boxes.
QString confirmTitle();  // "確認メッセージ"
QString errorTitle();    // "エラー"

// The platform tests of the installer. A test that cannot be made (the set-up toolkit cannot be
// reached, or lacks its routine) counts as false: the utility then starts nothing for that family.
bool onWin95Platform();
bool onNtPlatform();

// Starts a whole command line ("C:\VELNOR\APLI\MONSTP95.BAT -f") minimized with the focus, and does
// not wait for it. When the command file is missing or cannot be started, shows a stop box naming
// it (with `note` as a further line when given) and returns false.
bool startCommand(const QString& commandLine, const QString& note = {});

}  // namespace utilities
