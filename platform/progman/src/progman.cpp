/*
 * Turns an execute string into a list of commands, checks them all, then runs them in order on the
 * files of the machine's progman folder. Each command reads the groups and the active name afresh
 * and writes its result back, so it sees what the one before it did. Between commands, memory
 * holds just the place left by a ReplaceItem, which has to outlive a single execute because a
 * client may send ReplaceItem and AddItem separately. A refusal travels up as a short text and
 * ends in the transcript, while a file that cannot be written is raised as an error. One lock
 * covers this whole path.
 */
#include "progman/progman.h"

#include "forms/link.h"
#include "win/win.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <mutex>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace progman {

namespace {

// ---------------------------------------------------------------------------------------------
// Parsing.
struct Command {
    // The name keeps its typed letter case and the arguments have lost their quotes. A parsed
    // command has at least one argument: "[AddItem()]" gives a single empty one.
    QString name;
    QStringList args;
};

// Why a command failed; empty for success.
using Failure = QString;

// Only the space counts. A tab before a quote is therefore read as unquoted text, and the quote
// then makes the string malformed.
bool isBlank(QChar c) { return c == u' '; }

// The commands of an execute string, or nothing when it does not parse.
std::optional<std::vector<Command>> parse(const QString& s)
{
    std::vector<Command> commands;
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Past the end this gives a null character, which equals none of the characters compared
    // below, so looking ahead needs no bounds check.
    auto at = [&](qsizetype k) { return k < n ? s[k] : QChar(); };
    while (i < n) {
        // A command must start exactly where the last one ended, so a blank or line break between
        // two commands fails here.
        if (s[i] != u'[') return std::nullopt;
        ++i;
        Command command;
        while (i < n && s[i].unicode() < 128 && s[i].isLetter()) command.name += s[i++];
        if (command.name.isEmpty() || at(i) != u'(') return std::nullopt;
        ++i;
        for (;;) {
            // j looks ahead past blanks while i stays put. If no quote follows, the argument still
            // starts at i and keeps its blanks: "(Parts, 1)" gives "Parts" and " 1".
            qsizetype j = i;
            while (isBlank(at(j))) ++j;
            if (at(j) == u'"') {
                // The text runs to the very next quote; there is no way to write a quote inside
                // it. After the closing quote only blanks may come before the comma or
                // parenthesis.
                const qsizetype close = s.indexOf(u'"', j + 1);
                if (close < 0) return std::nullopt;
                command.args << s.mid(j + 1, close - j - 1);
                i = close + 1;
                while (isBlank(at(i))) ++i;
            } else {
                const qsizetype start = i;
                while (i < n && s[i] != u',' && s[i] != u')') {
                    if (s[i] == u'(' || s[i] == u'[' || s[i] == u']' || s[i] == u'"') return std::nullopt;
                    ++i;
                }
                // Empty text is added too, so positions stay right: "(x,y,,,)" gives five
                // arguments, the last three empty.
                command.args << s.mid(start, i - start);
            }
            if (at(i) == u',') {
                ++i;
                continue;
            }
            if (at(i) != u')') return std::nullopt;
            ++i;
            break;
        }
        if (at(i) != u']') return std::nullopt;
        ++i;
        commands.push_back(std::move(command));
    }
    // An empty string never enters the loop and counts as malformed.
    if (commands.empty()) return std::nullopt;
    return commands;
}

// A text that the group files can hold as it is.
Failure checkText(const QString& text)
{
    // Tab and line break separate fields and items in a group file, so a title holding one would
    // not read back as written.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QStringLiteral("control character");
    // A character without a code in the page does not survive the way there and back, which the
    // comparison shows.
    if (win::fromAnsi(win::toAnsi(text)) != text) return QStringLiteral("not in code page 932");
    return {};
}

Failure checkGroupName(const QString& name)
{
    if (name.isEmpty()) return QStringLiteral("empty group name");
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : name)
        if (refused.contains(c)) return QStringLiteral("bad group name");
    // Two dots are refused anywhere in the name, not only as the whole of it.
    if (name.contains(QStringLiteral("..")) || name.endsWith(u'.') || name.endsWith(u' '))
        return QStringLiteral("bad group name");
    // Device names are compared on the part before the first dot, in capitals: "nul.txt" gives
    // "NUL" and is refused.
    const QString base = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList devices = {"CON", "PRN", "AUX", "NUL"};
    const bool numbered = base.size() == 4 && (base.startsWith(QStringLiteral("COM")) || base.startsWith(QStringLiteral("LPT")))
                          && base[3] >= u'1' && base[3] <= u'9';
    if (devices.contains(base) || numbered) return QStringLiteral("bad group name");
    // The limit is in UTF-8 bytes, the form used for the file name, and the 4 are for ".grp". 251
    // Latin letters just fit; half-width katakana take three bytes each, so 83 of them fit and 84
    // do not.
    if (name.toUtf8().size() + 4 > 255) return QStringLiteral("group name too long");
    return {};
}

// Blanks around the number are dropped, so " 1" gives 1. Empty text is not a number.
std::optional<int> number(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The files.
fs::path groupFile(const QString& storedName)
{
    // The name goes into the path as it is; callers pass one that checkGroupName accepted or that
    // the folder listing gave.
    return folder() / (storedName + QStringLiteral(".grp")).toStdString();
}

// The stored spelling of a group, found without regard to letter case.
std::optional<QString> findGroup(const QString& name)
{
    for (const QString& stored : groups())
        if (stored.compare(name, Qt::CaseInsensitive) == 0) return stored;
    return std::nullopt;
}

void save(const fs::path& file, const QByteArray& bytes)
{
    // The bytes go to a temporary file that replaces the old one on commit, so a failed write
    // leaves the former content in place.
    QSaveFile f(QString::fromStdString(file.string()));
    const QString name = QString::fromStdString(file.filename().string());
    if (!f.open(QIODevice::WriteOnly)) win::raise(win::ErrPathFileAccess, name);
    if (f.write(bytes) != bytes.size() || !f.commit()) win::raise(win::ErrDeviceIO, name);
}

void writeItems(const QString& group, const std::vector<Item>& list)
{
    // The whole group is rewritten in list order, since that order is the only record of where an
    // item stands.
    QByteArray bytes;
    for (const Item& item : list)
        bytes += win::toAnsi(item.title) + '\t' + win::toAnsi(item.commandLine) + "\r\n";
    save(groupFile(group), bytes);
}

void setActive(const QString& group) { save(folder() / "active", win::toAnsi(group) + "\r\n"); }

void record(const QString& commands, const Failure& failure)
{
    QString shown = commands;
    // A malformed string arrives here without checkText, so it may hold line breaks; written out
    // as \r and \n they keep the entry on one line.
    shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
    // Both marks are filled in one call, so a "%2" inside the execute string stays plain text.
    const QString line = failure.isEmpty() ? QStringLiteral("ok ") + shown
                                           : QStringLiteral("failed %1 (%2)").arg(shown, failure);
    QFile f(QString::fromStdString((folder() / "transcript.log").string()));
    const QByteArray bytes = line.toUtf8() + '\n';
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size())
        win::raise(win::ErrPathFileAccess, QStringLiteral("transcript.log"));
}

// ---------------------------------------------------------------------------------------------
// The commands.

// Where the next AddItem into a group puts its item after a ReplaceItem there.
struct PendingPlace {
    // The machine is kept because the current one can change within a process; a place noted on
    // one must not be used on another.
    fs::path machine;
    QString group;
    std::size_t index = 0;
};
// Touched only by run(), which execute() calls with the mutex held.
std::optional<PendingPlace> pending;
std::mutex mutex;  // one execute at a time

std::optional<QString> active()
{
    // The name in the file is looked up among the groups, so one whose group file has gone counts
    // as no active group.
    const QString name = activeGroup();
    return name.isEmpty() ? std::nullopt : findGroup(name);
}

enum class Kind { CreateGroup, ShowGroup, ReplaceItem, AddItem };

// What a command asks for, checked before anything runs.
struct Checked {
    Kind kind = Kind::CreateGroup;
    // For AddItem, check() leaves a title in args[1] even when the command gave none, and run()
    // relies on that.
    QStringList args;
    int show = 0;
};

// The title of an item added without one: the program's file name without its extension.
QString programTitle(const QString& commandLine)
{
    QString program = commandLine.trimmed().section(u' ', 0, 0);
    program.remove(u'"');
    // Each search gives -1 when nothing is found, and mid(0) then keeps the whole word.
    // "C:\APP\DIAL.EXE /Q" becomes "DIAL.EXE" here and "DIAL" below; a name that starts with its
    // only dot is kept whole.
    const qsizetype cut = std::max({program.lastIndexOf(u'\\'), program.lastIndexOf(u'/'), program.lastIndexOf(u':')});
    program = program.mid(cut + 1);
    const qsizetype dot = program.lastIndexOf(u'.');
    return dot > 0 ? program.left(dot) : program;
}

// The command's name and arguments, without looking at what Program Manager holds.
Failure check(const Command& command, Checked& out)
{
    const QStringList& args = command.args;
    // Texts are checked before the name is looked at, so a control character is reported even for
    // an unknown command.
    for (const QString& arg : args)
        if (Failure f = checkText(arg); !f.isEmpty()) return f;
    const auto is = [&](const char* name) {
        return command.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    out.args = args;
    if (is("CreateGroup")) {
        out.kind = Kind::CreateGroup;
        if (args.size() != 1) return QStringLiteral("wrong arguments");
        return checkGroupName(args[0]);
    }
    if (is("ShowGroup")) {
        out.kind = Kind::ShowGroup;
        if (args.size() != 2) return QStringLiteral("wrong arguments");
        if (Failure f = checkGroupName(args[0]); !f.isEmpty()) return f;
        const std::optional<int> show = number(args[1]);
        if (!show || *show < 1 || *show > 8) return QStringLiteral("bad show code");
        out.show = *show;
        return {};
    }
    if (is("ReplaceItem")) {
        out.kind = Kind::ReplaceItem;
        // "[ReplaceItem()]" has one argument, an empty one, so the count alone would let it
        // through.
        if (args.size() != 1 || args[0].isEmpty()) return QStringLiteral("wrong arguments");
        return {};
    }
    if (is("AddItem")) {
        out.kind = Kind::AddItem;
        if (args.isEmpty() || args.size() > 9) return QStringLiteral("wrong arguments");
        // Trimmed for the test only; the command line is stored with its blanks.
        if (args[0].trimmed().isEmpty()) return QStringLiteral("no command line");
        // Icon index, position, hot key and minimized are numbers when given.
        for (int k : {3, 4, 5, 7, 8})
            if (k < args.size() && !args[k].trimmed().isEmpty() && !number(args[k]))
                return QStringLiteral("wrong arguments");
        if (args.size() < 2 || args[1].isEmpty()) {
            // The optional fields have been checked by now and run() reads just these two.
            out.args = QStringList{args[0], programTitle(args[0])};
            if (out.args[1].isEmpty()) return QStringLiteral("no title");
        }
        return {};
    }
    return QStringLiteral("unknown command");
}

Failure run(const Checked& command)
{
    const QStringList& args = command.args;
    switch (command.kind) {
    case Kind::CreateGroup: {
        std::optional<QString> stored = findGroup(args[0]);
        if (!stored) {
            // A new group is an empty file, written before the active name that points to it. An
            // existing group keeps its items and its spelling.
            save(groupFile(args[0]), {});
            stored = args[0];
        }
        setActive(*stored);
        return {};
    }
    case Kind::ShowGroup: {
        const std::optional<QString> stored = findGroup(args[0]);
        if (!stored) return QStringLiteral("no such group");
        if (command.show == 1 || command.show == 2 || command.show == 3 || command.show == 5) setActive(*stored);
        return {};
    }
    case Kind::ReplaceItem: {
        const std::optional<QString> group = active();
        if (!group) return QStringLiteral("no active group");
        std::vector<Item> list = items(*group);
        const auto it = std::find_if(list.begin(), list.end(), [&](const Item& item) {
            return item.title.compare(args[0], Qt::CaseInsensitive) == 0;
        });
        if (it == list.end()) return QStringLiteral("no such item");
        // Taken before the erase, which moves later items up. Replacing A in A, B, C notes 0 and
        // leaves B, C; the next AddItem then inserts at 0.
        const auto index = static_cast<std::size_t>(it - list.begin());
        list.erase(it);
        writeItems(*group, list);
        // Set after the file is written, so a write that raises notes no place.
        pending = PendingPlace{win::machineDir(), *group, index};
        return {};
    }
    case Kind::AddItem: {
        const std::optional<QString> group = active();
        if (!group) return QStringLiteral("no active group");
        std::vector<Item> list = items(*group);
        std::size_t place = list.size();
        if (pending && pending->machine == win::machineDir() && pending->group == *group)
            place = std::min(pending->index, list.size());
        pending.reset();
        // The command gives the command line first and the title second; Item holds them the other
        // way round.
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), Item{args[1], args[0]});
        writeItems(*group, list);
        return {};
    }
    }
    return QStringLiteral("unknown command");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
bool answers()
{
    const win::MachineConfig config = win::machineConfig();
    if (config.progman) return *config.progman != 0;
    return config.platform == 1 && !config.ntShell;
}

bool execute(const QString& commands)
{
    // Asked before the folder is made, so a machine without Program Manager gets no progman
    // folder.
    if (!answers()) return false;
    // Reading a group, changing it and writing it back must not mix with another execute. The
    // mutex is not recursive, so nothing below may call execute() again.
    std::lock_guard lock(mutex);
    std::error_code ec;
    // Made before parsing, because even a malformed string needs the folder for its transcript
    // line.
    fs::create_directories(folder(), ec);
    if (ec) win::raiseErrno(ec.value(), QStringLiteral("progman"));

    Failure failure;
    std::vector<Checked> checked;
    if (const std::optional<std::vector<Command>> parsed = parse(commands)) {
        // Every command is checked before the first runs: a bad one changes nothing.
        for (const Command& command : *parsed) {
            // check() fills the entry just added. After a failure that entry may be half filled,
            // which does no harm as the list is then not run.
            failure = check(command, checked.emplace_back());
            if (!failure.isEmpty()) break;
        }
        if (failure.isEmpty())
            for (const Checked& command : checked) {
                failure = run(command);
                if (!failure.isEmpty()) break;
            }
    } else {
        failure = QStringLiteral("malformed");
    }
    record(commands, failure);
    return failure.isEmpty();
}

void install()
{
    forms::registerLinkService(QString::fromLatin1(Topic), {answers, execute});
}

fs::path folder() { return win::machineDir() / "progman"; }

QStringList groups()
{
    QStringList names;
    std::error_code ec;
    // A missing folder sets the error code and ends the loop at once, giving an empty list.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder(), ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".grp") continue;
        // Only the last extension goes: "a.b.grp" is the group "a.b".
        names << QString::fromStdString(entry.path().stem().string());
    }
    names.sort();
    return names;
}

std::vector<Item> items(const QString& group)
{
    std::vector<Item> list;
    const std::optional<QString> stored = findGroup(group);
    if (!stored) return list;
    QFile f(QString::fromStdString(groupFile(*stored).string()));
    if (!f.open(QIODevice::ReadOnly)) return list;
    for (QByteArray line : f.readAll().split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;
        // Cutting by bytes is right for code page 932: the second byte of a two-byte character is
        // 0x40 or higher, never a tab or line break. A line without a tab becomes a title with no
        // command line.
        const qsizetype tab = line.indexOf('\t');
        list.push_back(tab < 0 ? Item{win::fromAnsi(line), QString()}
                               : Item{win::fromAnsi(line.left(tab)), win::fromAnsi(line.mid(tab + 1))});
    }
    return list;
}

QString activeGroup()
{
    QFile f(QString::fromStdString((folder() / "active").string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray line = f.readAll();
    // Only the first line counts: "Parts\r\n" is cut to "Parts\r" and then to "Parts".
    line.truncate(line.indexOf('\n') < 0 ? line.size() : line.indexOf('\n'));
    if (line.endsWith('\r')) line.chop(1);
    return win::fromAnsi(line);
}

QStringList transcript()
{
    QFile f(QString::fromStdString((folder() / "transcript.log").string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    // The last line ends in a line break, so the split leaves an empty piece behind it; an empty
    // file gives just that piece.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace progman
