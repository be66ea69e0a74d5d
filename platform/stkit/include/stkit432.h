// STKIT432: the set-up toolkit library that the installer and the utilities call by name. Texts
// are ANSI (code page 932) in both directions. The routines never raise: a failure is a result.
//
// Folders and links are files in the machine. P, the logged-on user's Programs folder, is
//   W\ｽﾀｰﾄ ﾒﾆｭｰ\ﾌﾟﾛｸﾞﾗﾑ                    on the 95 family,
//   W\ProFiles\<user>\ｽﾀｰﾄ ﾒﾆｭｰ\ﾌﾟﾛｸﾞﾗﾑ    on the NT family (platform value 1),
// with W the Windows directory. A link "T" in folder "F" is the file P\F\T.lnk (P\T.lnk without a
// folder), a code page 932 text of two lines ended by CR LF: "Target=<program>" and
// "Arguments=<arguments>", both exactly as passed.
#pragma once

#include <cstdint>

extern "C" {

// The platform bits of machine.ini platform=: value 2 set on the 95 family, value 1 on NT
// (0 when the machine cannot be read).
std::int32_t GetWinPlatform();
// The free bytes of the current drive, at most 2^31 - 1; -1 when the drive cannot be measured.
std::int32_t DISKSPACEFREE();
// Non-zero when NT has the new shell (machine.ini ntshell=).
std::int16_t fNTWithShell();
// 1 once the folder P\folder exists (made when missing, with P itself). 0 for an empty name, a name
// holding \ / : * ? " < > | or "..", or a folder that cannot be made.
std::int32_t fCreateShellFolder(const char* folder);
// 1 once the link file P[\folder]\title.lnk holds the program and the arguments (the folder is
// made when missing). 0 for a title or folder a shell refuses (as above; the folder may be empty,
// the title may not), or when the file cannot be written.
std::int32_t fCreateShellLink(const char* folder, const char* title, const char* program,
                              const char* arguments);
}

// The types a caller binds the exports to.
using GetWinPlatformFunction = std::int32_t (*)();
using DiskSpaceFreeFunction = std::int32_t (*)();
using NTWithShellFunction = std::int16_t (*)();
using CreateShellFolderFunction = std::int32_t (*)(const char*);
using CreateShellLinkFunction = std::int32_t (*)(const char*, const char*, const char*, const char*);
