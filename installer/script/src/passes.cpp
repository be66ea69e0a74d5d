// The reading passes over the set-up script. Each walks the file in its own way; the lists are
// read without a test for the end of the file, so a list that runs to the end raises 62 there.
#include "script_file.h"

#include "forms/msgbox.h"
#include "installer/common.h"
#include "win/win.h"

#include <array>

namespace installer {

using detail::BeginsHeader;
using detail::ReadScriptLine;
using detail::ScriptAtEnd;
using detail::ScriptGuard;
using detail::TrimBlanks;

namespace {

// The value of a key line: the rest after the key, untrimmed.
QString valueAfter(const QString& line, QStringView key) { return line.mid(key.size()); }

// A number of the script: Val of the value, rounded half to even into the target (6 outside).
std::int16_t number16(const QString& value) { return win::cint(win::val(value)); }
std::int32_t number32(const QString& value) { return win::clng(win::val(value)); }

void fetchMachineNames(InstallerValues& v)
{
    v.UserName = CutAtNul(win::userName());
    v.SystemDir = CutAtNul(win::systemDir());
    v.WindowsDir = CutAtNul(win::windowsDir());
}

// A library name that would leave the system directory.
bool leavesSystemDir(const QString& name)
{
    return name.contains(u'\\') || name.contains(u'/') || name.contains(u':') ||
           name.contains(QStringLiteral(".."));
}

void handleDllLine(InstallerValues& v, const QString& line)
{
    fetchMachineNames(v);
    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0) return;
    const QString name = TrimBlanks(line.mid(blank + 1));
    if (leavesSystemDir(name)) win::raise(win::ErrBadFileName, name);
    const QString target = v.SystemDir + u'\\' + name;
    CopyIfMissing(line.left(blank), target);
    win::shell(QStringLiteral("regsvr32 /s ") + target, 0);
}

// Reads the lines of a list after its header up to an empty line or one that begins with "[",
// handing each over; the line that ended the list stays in ScriptLine.
template <typename Handle>
void readList(InstallerValues& v, Handle&& handle)
{
    ReadScriptLine(v);
    while (!v.ScriptLine.isEmpty() && !BeginsHeader(v.ScriptLine)) {
        handle(v.ScriptLine);
        ReadScriptLine(v);
    }
}

CopyLine parseCopyLine(const QString& line)
{
    CopyLine c;
    c.line = line;
    c.flag = line.left(2);
    c.flag.remove(u' ');
    const qsizetype blank = line.indexOf(u' ', 2);
    c.hasBlank = blank >= 0;
    if (c.hasBlank) {
        c.source = line.mid(2, blank - 2);
        c.destination = TrimBlanks(line.mid(blank + 1));
    }
    return c;
}

FloppyLine parseFloppyLine(const QString& line)
{
    FloppyLine f;
    f.line = line;
    const qsizetype blank = line.indexOf(u' ');
    f.hasBlank = blank >= 0;
    if (f.hasBlank) {
        f.name = line.left(blank);
        f.destination = TrimBlanks(line.mid(blank + 1));
    }
    return f;
}

// The walk of pass 4: [COPYFILE], then the edition's list when it is the line now held.
void walkCopyLists(InstallerValues& v, const std::function<void(const QString&)>& handle)
{
    const QString editionList = v.Edition == PartsDealerEdition ? QStringLiteral("[BUHIN]")
                                                                : QStringLiteral("[KYOHAN]");
    ReadScriptLine(v);
    do {
        if (v.ScriptLine == u"[COPYFILE]") readList(v, handle);
        if (v.ScriptLine == editionList) readList(v, handle);
        ReadScriptLine(v);
    } while (!ScriptAtEnd());
}

}  // namespace

// -- script choice and pass 1 -------------------------------------------------------------------

void ChooseScript(InstallerValues& v)
{
    if (OnWin95Platform()) {
        v.ScriptFile = QStringLiteral("SETUP95.INI");
    } else if (OnNtPlatform()) {
        v.ScriptFile = QStringLiteral("SETUPNT.INI");
    } else {
        forms::msgBox(QStringLiteral("32ビット専用プログラムです。"), forms::mb::OKOnly | forms::mb::Exclamation,
                      QStringLiteral("未対応ＯＳ"));
        throw InstallerEnds{};
    }
}

void RequireScript(InstallerValues& v)
{
    if (PathExists(v.ScriptFile)) return;
    forms::msgBox(QStringLiteral("SETUP.INI が見つかりません。") + u'\r' + win::currentDir(), forms::mb::OKOnly,
                  QStringLiteral("エラー"));
    throw InstallerEnds{};
}

void ReadPass1(InstallerValues& v)
{
    v.SingleEdition = 0;
    // Known from here on, also for a script without a [DLL] line (the shortcut paths need them).
    fetchMachineNames(v);
    detail::OpenScript(v);
    ScriptGuard guard;
    ReadScriptLine(v);
    do {
        if (v.ScriptLine == u"[SYS]") {
            for (ReadScriptLine(v); !BeginsHeader(v.ScriptLine); ReadScriptLine(v)) {
                if (v.ScriptLine.startsWith(u"SYS=")) v.SingleEdition = number16(valueAfter(v.ScriptLine, u"SYS="));
            }
        }
        if (v.ScriptLine == u"[DLL]") readList(v, [&](const QString& line) { handleDllLine(v, line); });
        ReadScriptLine(v);
    } while (!ScriptAtEnd());
}

// -- pass 2 -------------------------------------------------------------------------------------

void OpenPass2(InstallerValues& v) { detail::OpenScript(v); }

namespace {

enum class Section { None, Check, Disk, ModemFile, Icon, Startup };

Section sectionOf(const QString& header)
{
    if (header == u"[CHECK]") return Section::Check;
    if (header == u"[DISK]") return Section::Disk;
    if (header == u"[MODEMFIL]") return Section::ModemFile;
    if (header == u"[ICON]") return Section::Icon;
    if (header == u"[STARTUP]") return Section::Startup;
    return Section::None;
}

void takeKey(InstallerValues& v, Section section, const QString& line)
{
    const auto is = [&](const char16_t* key) { return line.startsWith(QStringView(key)); };
    switch (section) {
    case Section::Check:
        if (is(u"FILE=")) v.CheckFile = valueAfter(line, u"FILE=");
        else if (is(u"DATE=")) v.ReleaseDate = valueAfter(line, u"DATE=");
        break;
    case Section::Disk:
        if (is(u"EXE=")) v.MinimumMB = number32(valueAfter(line, u"EXE="));
        else if (is(u"DATA=")) v.FullMB = number32(valueAfter(line, u"DATA="));
        break;
    case Section::ModemFile:
        if (is(u"PLUSE=")) v.PulseFilePath = valueAfter(line, u"PLUSE=");
        else if (is(u"TONE=")) v.ToneFilePath = valueAfter(line, u"TONE=");
        break;
    case Section::Icon:
        // DIR= is a key of the list too, and has no effect.
        if (is(u"FILE=")) {
            v.HasIcon = 1;
            v.IconProgram = valueAfter(line, u"FILE=");
        } else if (is(u"NAME=")) {
            v.IconName = valueAfter(line, u"NAME=");
        } else if (is(u"GROUP=")) {
            v.IconGroup = valueAfter(line, u"GROUP=");
        }
        break;
    case Section::Startup: {
        // B_DIR= and K_DIR= are keys of the list too, and have no effect.
        const bool dealer = v.Edition == PartsDealerEdition;
        const char16_t* file = dealer ? u"B_FILE=" : u"K_FILE=";
        const char16_t* name = dealer ? u"B_NAME=" : u"K_NAME=";
        if (is(file)) {
            v.HasStartup = 1;
            v.StartupProgram = valueAfter(line, file);
        } else if (is(name)) {
            v.StartupName = valueAfter(line, name);
        }
        break;
    }
    case Section::None:
        break;
    }
}

}  // namespace

void ReadPass2(InstallerValues& v)
{
    v.HasIcon = 0;
    v.HasStartup = 0;
    {
        ScriptGuard guard;
        try {
            ReadScriptLine(v);
            for (;;) {
                const Section section = sectionOf(TrimBlanks(v.ScriptLine));
                if (section == Section::None) {
                    ReadScriptLine(v);
                    continue;
                }
                for (ReadScriptLine(v); !BeginsHeader(v.ScriptLine); ReadScriptLine(v)) takeKey(v, section, v.ScriptLine);
            }
        } catch (const win::RuntimeError& e) {
            // The end of the file, wherever it falls, is the pass's normal end.
            if (e.number() != win::ErrInputPastEnd) throw;
        }
    }
    SplitCommand(v, v.IconProgram, v.IconArgs);
    SplitCommand(v, v.StartupProgram, v.StartupArgs);
}

void SplitCommand(InstallerValues& v, QString& program, QString& arguments)
{
    static const std::array<QString, 6> extensions = {
        QStringLiteral(".EXE "), QStringLiteral(".exe "), QStringLiteral(".COM "),
        QStringLiteral(".com "), QStringLiteral(".BAT "), QStringLiteral(".bat ")};
    v.ExtPos = 0;
    for (const QString& ext : extensions) {
        const qsizetype at = program.indexOf(ext) + 1;  // 0 when absent
        if (at > 255) win::raise(win::ErrOverflow, QStringLiteral("ExtPos"));
        v.ExtPos = static_cast<std::uint8_t>(at);
        if (v.ExtPos > 0) break;
    }
    if (v.ExtPos == 0) {
        arguments.clear();
        return;
    }
    arguments = program.mid(v.ExtPos + 3);
    program = program.left(v.ExtPos + 3);
}

// -- pass 3 -------------------------------------------------------------------------------------

void MakeScriptDirectories(InstallerValues& v)
{
    detail::OpenScript(v);
    ScriptGuard guard;
    bool found = false;
    while (!found && !ScriptAtEnd()) found = ReadScriptLine(v) == u"[DIR]";
    if (!found) return;
    for (ReadScriptLine(v); !v.ScriptLine.isEmpty(); ReadScriptLine(v)) {
        try {
            win::mkDir(v.ScriptLine);
        } catch (const win::RuntimeError&) {
            // An existing folder, a missing parent or an impossible name: the next line is tried.
        }
    }
}

// -- pass 4 -------------------------------------------------------------------------------------

std::int16_t CountCopyLines(InstallerValues& v)
{
    detail::OpenScript(v);
    ScriptGuard guard;
    v.CopyCount = 0;
    walkCopyLists(v, [&](const QString&) {
        if (v.CopyCount == 32767) win::raise(win::ErrOverflow, QStringLiteral("CopyCount"));
        ++v.CopyCount;
    });
    return v.CopyCount;
}

void WalkCopyLines(InstallerValues& v, const std::function<void(const CopyLine&)>& handle)
{
    detail::OpenScript(v);
    ScriptGuard guard;
    walkCopyLists(v, [&](const QString& line) { handle(parseCopyLine(line)); });
}

// -- pass 5 -------------------------------------------------------------------------------------

void WalkFloppyLines(InstallerValues& v, const std::function<void(const FloppyLine&)>& handle)
{
    detail::OpenScript(v);
    ScriptGuard guard;
    ReadScriptLine(v);
    do {
        if (v.ScriptLine == u"[SETUP]") readList(v, [&](const QString& line) { handle(parseFloppyLine(line)); });
        ReadScriptLine(v);
    } while (!ScriptAtEnd());
}

}  // namespace installer
