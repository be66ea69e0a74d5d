// The shortcut step on fresh temporary machines of each family, with the built set-up toolkit
// loaded by its bare name from the CD (the installer's current folder) and Program Manager behind
// the shortcut screen's label. What the step leaves is read back as the tree of drive C:.
#include "installer/shortcuts.h"

#include "error_of.h"
#include "forms/forms.h"
#include "forms/testing.h"
#include "installer/common.h"
#include "progman/progman.h"
#include "qt_printers.h"
#include "temp_machine.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

namespace installer {
namespace {

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;
using win::testing::errorOf;
using win::testing::TempMachine;

// What a folder holds: "dir/" entries, link files as their lines joined by "|", other files as
// "file". Keys are paths below the drive's root with "/".
using Tree = std::map<QString, QString>;

// A link file with the lines "Target=X" and "Arguments= /A" becomes the value "Target=X|Arguments=
// /A", so a comparison covers the content of links, while other files count only by being there.
Tree treeOf(const fs::path& root) {
    Tree tree;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const QString rel = QString::fromStdString(fs::relative(e.path(), root).generic_string());
        if (e.is_directory()) {
            // The closing slash keeps a folder apart from a file of the same name, which matters
            // in the tests that put a file where a folder is expected.
            tree[rel + u'/'] = QString();
        } else if (rel.endsWith(u".lnk"_s)) {
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Dropping empty parts removes the piece after the last CR LF, so the value does not
            // end in "|".
            tree[rel] = win::fromAnsi(QByteArray::fromStdString(bytes)).split(u"\r\n"_s, Qt::SkipEmptyParts).join(u'|');
        } else {
            tree[rel] = u"file"_s;
        }
    }
    return tree;
}

// Tests compare the whole set at once, so an entry nobody expected fails them just as a missing
// one does.
struct Changes {
    Tree added;    // new or changed entries, as they are now
    Tree removed;  // entries gone, as they were
    friend bool operator==(const Changes&, const Changes&) = default;
};

Changes changes(const Tree& before, const Tree& after) {
    Changes c;
    for (const auto& [path, what] : after) {
        const auto old = before.find(path);
        // A link whose text changed is listed under added with its new text and not under removed.
        // A rewritten file that is not a link goes unnoticed, since its value is "file" both
        // times; tests that care read such a file back themselves.
        if (old == before.end() || old->second != what) c.added[path] = what;
    }
    for (const auto& [path, what] : before)
        if (!after.count(path)) c.removed[path] = what;
    return c;
}

void PrintTo(const Tree& t, std::ostream* os) {
    *os << "{\n";
    for (const auto& [path, what] : t) *os << "  " << path.toStdString() << " = " << what.toStdString() << '\n';
    *os << '}';
}
// GoogleTest finds this by argument-dependent lookup and prints both sides of a failed comparison
// with it.
void PrintTo(const Changes& c, std::ostream* os) {
    *os << "added ";
    PrintTo(c.added, os);
    *os << "\nremoved ";
    PrintTo(c.removed, os);
}

// The shortcut screen's hidden label, on a loaded form.
struct Form6 : forms::Form {
    Form6() : Form(u"Form6"_s, 4800, 3600) {
        lblDDE = &addLabel(u"lblDDE"_s, 120, 120, 4000, 600);
        lblDDE->setCaption(u"このﾗﾍﾞﾙはﾌﾟﾛｸﾞﾗﾑ ﾏﾈｰｼﾞｬとの DDE 通信に利用されます。"_s);
        lblDDE->setVisible(false);
    }
    forms::Label* lblDDE;
};

// The three routes through the step: shell links in one set of folders, shell links moved to the
// shared profile, and Program Manager commands.
enum class Kind { Win95, NtShell, NtProgman };

// These prefixes are written as treeOf writes its keys, with "/" and a closing slash, so a prefix
// plus a name is a key. SharedProgramsNt is built from AllUsersNt and has to stay below it,
// because constants of one source file are initialized in the order they are defined.
const QString Programs95 = u"WINDOWS/ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ/"_s;
const QString UserProgramsNt = u"WINNT/ProFiles/yamada/ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ/"_s;
const QString AllUsersNt = u"WINNT/ProFiles/All Users/"_s;
const QString SharedProgramsNt = AllUsersNt + u"ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ/"_s;

// The blank after "Arguments=" belongs to IconArgs, which is " /A"; the shell path hands the
// arguments on unchanged.
const QString MenuLink = u"Target=C:\\VELNOR\\APLI\\QL6TERM.EXE|Arguments= /A"_s;
const QString StartupLink = u"Target=C:\\VELNOR\\APLI\\QL6BEGIN.EXE|Arguments="_s;

// A fresh machine of the family with the installed programs, the toolkit on the CD as the current
// folder, the values of a script with both items, and the shortcut screen loaded.
struct Step {
    explicit Step(Kind kind) : kind(kind), m(kind == Kind::Win95 ? 2 : 1) {
        m.setIni(u"user"_s, u"yamada"_s);
        // This decides what the toolkit answers to fNTWithShell on NT. On the 95 family the value
        // plays no part, since ShellLinksAvailable returns true before it loads the toolkit.
        m.setIni(u"ntshell"_s, kind == Kind::NtProgman ? u"0"_s : u"1"_s);
        m.makeFresh();
        m.insertCd();
        // The step loads the toolkit by its bare name, so it has to lie in the folder that becomes
        // current on the next line.
        fs::copy_file(STKIT_MEDIA_COPY, m.drive(u'd') / "STKIT432.DLL");
        win::setCurrentDir(u"D:\\"_s);
        m.writeBytes(u"C:\\VELNOR\\APLI\\QL6TERM.EXE"_s, "ELF");
        m.writeBytes(u"C:\\VELNOR\\APLI\\QL6BEGIN.EXE"_s, "ELF");

        // Read from the machine just made, because the step builds all its folder paths from
        // WindowsDir and UserName; values of another family would point it at folders this machine
        // lacks.
        v.WindowsDir = win::windowsDir();
        v.SystemDir = win::systemDir();
        v.UserName = win::userName();
        v.HasIcon = 1;
        v.IconProgram = u"C:\\VELNOR\\APLI\\QL6TERM.EXE"_s;
        v.IconArgs = u" /A"_s;
        v.IconName = u"電子カタログ"_s;
        v.IconGroup = u"ベルノア"_s;
        // StartupArgs stays empty, which is why StartupLink ends in "Arguments=" and the Program
        // Manager command for this item ends in a blank.
        v.HasStartup = 1;
        v.StartupProgram = u"C:\\VELNOR\\APLI\\QL6BEGIN.EXE"_s;
        v.StartupName = u"回線接続"_s;

        // The current group is one variable for the whole process, so without this a test would
        // start with the group the previous one left.
        CurrentGroup().clear();
        progman::install();
        form = new Form6;
        form->load();
    }
    ~Step() {
        form->unload();
        forms::test::flushDeletes();
        win::resetCurrentDir();
    }
    Tree tree() const { return treeOf(m.drive(u'c')); }
    // Runs the step; what changed on drive C:.
    Changes run() {
        // The first snapshot is taken here, not in the constructor, so whatever a test writes or
        // removes while preparing is not counted as a change of the step.
        const Tree before = tree();
        MakeShortcuts(v, *form->lblDDE);
        return changes(before, tree());
    }
    // The transcript of Program Manager, each failure without its reason.
    QStringList transcript() const {
        QStringList lines = progman::transcript();
        // A line such as "failed [CreateGroup()] (reason)" is cut two characters after the
        // position of ")] (", which keeps the closing ")]" and drops the reason. Lines starting
        // with "ok" stay whole.
        for (QString& line : lines)
            if (const auto at = line.indexOf(u")] ("_s); line.startsWith(u"failed "_s) && at >= 0)
                line.truncate(at + 2);
        return lines;
    }

    Kind kind;
    TempMachine m;
    InstallerValues v;
    Form6* form = nullptr;
    forms::test::FakeServices services;  // the toolkit's retries do not wait
    forms::test::FakeMessageBoxes boxes;  // any box fails the test
};

TEST(ShortcutStep, Win95MakesTheGroupTheLinkItsTwoCopiesAndTheStartupItem) {
    Step s(Kind::Win95);
    const Changes c = s.run();
    // Only the group's folder is new. The Startup folder is part of a fresh machine, so of the
    // startup item just the link shows up.
    EXPECT_EQ(c, (Changes{{{Programs95 + u"ベルノア/"_s, u""_s},
                           {Programs95 + u"ベルノア/電子カタログ.lnk"_s, MenuLink},
                           {u"WINDOWS/ﾃﾞｽｸﾄｯﾌﾟ/電子カタログ.lnk"_s, MenuLink},
                           {u"WINDOWS/ｽﾀｰﾄ ﾒﾆｭｰ/電子カタログ.lnk"_s, MenuLink},
                           {Programs95 + u"ｽﾀｰﾄｱｯﾌﾟ/回線接続.lnk"_s, StartupLink}},
                          {}}));
    EXPECT_EQ(s.v.LastErrorNumber, 0);
    // The startup item comes last and makes its own group current, replacing the program's group.
    EXPECT_EQ(CurrentGroup(), u"ｽﾀｰﾄｱｯﾌﾟ"_s);
}

TEST(ShortcutStep, NtWithTheShellMovesEverythingIntoAllUsers) {
    Step s(Kind::NtShell);
    const Changes c = s.run();
    // The user's group folder came and went; nothing of the user's profile changed.
    EXPECT_EQ(c, (Changes{{{SharedProgramsNt + u"ベルノア/"_s, u""_s},
                           {SharedProgramsNt + u"ベルノア/電子カタログ.lnk"_s, MenuLink},
                           {AllUsersNt + u"ﾃﾞｽｸﾄｯﾌﾟ/電子カタログ.lnk"_s, MenuLink},
                           {AllUsersNt + u"ｽﾀｰﾄ ﾒﾆｭｰ/電子カタログ.lnk"_s, MenuLink},
                           {SharedProgramsNt + u"ｽﾀｰﾄｱｯﾌﾟ/回線接続.lnk"_s, StartupLink}},
                          {}}));
    // Making the shared Startup folder, which a fresh machine has, is the one recorded error.
    EXPECT_EQ(s.v.LastErrorNumber, 75);
    // On NT the startup item is made with an empty group, so its link first lands in the user's
    // Programs folder and is moved to the shared Startup folder from there. That leaves the
    // current group empty.
    EXPECT_EQ(CurrentGroup(), u""_s);
}

TEST(ShortcutStep, NtKeepsTheUsersGroupFolderWhileItHoldsOtherItems) {
    Step s(Kind::NtShell);
    // With a startup item, making the existing shared Startup folder would record 75 as well, and
    // the check at the end could not tell the two causes apart.
    s.v.HasStartup = 0;
    // A second link in the user's group folder: rmDir removes only an empty folder, so this one
    // file has to keep the folder in place.
    s.m.writeFile(u"C:\\WINNT\\ProFiles\\yamada\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ベルノア\\取扱説明.lnk"_s,
                  {u"Target=C:\\VELNOR\\README.TXT"_s, u"Arguments="_s});
    const Changes c = s.run();
    EXPECT_TRUE(c.removed.empty());
    EXPECT_EQ(c.added.count(SharedProgramsNt + u"ベルノア/電子カタログ.lnk"_s), 1u);
    // Exactly the other link remains, which shows that the step's own link was moved out and not
    // merely copied.
    EXPECT_EQ(s.m.list(u"C:\\WINNT\\ProFiles\\yamada\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ベルノア"_s), QStringList{u"取扱説明.lnk"_s});
    EXPECT_EQ(s.v.LastErrorNumber, 75);  // the folder could not be removed
}

TEST(ShortcutStep, ProgramManagerGetsTheGroupAndItemCommands) {
    Step s(Kind::NtProgman);
    const Changes c = s.run();
    // ReplaceItem fails on the first run because no item has that title yet, and AddItem follows
    // regardless. The command line is the short path, one blank and the arguments; with " /A" that
    // makes two blanks. The startup item asks for an empty group, so both of its group commands
    // fail and the active group stays as it was.
    const QStringList firstRun = {
        u"ok [CreateGroup(ベルノア)]"_s,
        u"ok [ShowGroup(ベルノア, 1)]"_s,
        u"failed [ReplaceItem(電子カタログ)]"_s,
        u"ok [AddItem(C:\\VELNOR\\APLI\\QL6TERM.EXE  /A,電子カタログ,,,)]"_s,
        u"failed [CreateGroup()]"_s,
        u"failed [ShowGroup(, 1)]"_s,
        u"failed [ReplaceItem(回線接続)]"_s,
        u"ok [AddItem(C:\\VELNOR\\APLI\\QL6BEGIN.EXE ,回線接続,,,)]"_s,
    };
    EXPECT_EQ(s.transcript(), firstRun);
    // The startup item lands in the group Program Manager holds active.
    EXPECT_EQ(progman::groups(), QStringList{u"ベルノア"_s});
    const std::vector<progman::Item> items = {{u"電子カタログ"_s, u"C:\\VELNOR\\APLI\\QL6TERM.EXE  /A"_s},
                                              {u"回線接続"_s, u"C:\\VELNOR\\APLI\\QL6BEGIN.EXE "_s}};
    EXPECT_EQ(progman::items(u"ベルノア"_s), items);
    // No link is made; only the empty shared group folder of the move to All Users.
    EXPECT_EQ(c, (Changes{{{SharedProgramsNt + u"ベルノア/"_s, u""_s}}, {}}));
    // PmDdeExecute sets the busy pointer and takes it back once per exchange; a depth of 0 shows
    // the two stay paired even though some of its commands failed.
    EXPECT_EQ(BusyDepth(), 0);

    // Run again: each item replaces itself.
    s.run();
    // Equality with the first run's list rules out duplicates: ReplaceItem now finds the old title
    // and AddItem puts the item back, in the same order.
    EXPECT_EQ(progman::items(u"ベルノア"_s), items);
    // The transcript keeps growing over both runs, so the lines of the first are skipped before
    // filtering.
    EXPECT_EQ(s.transcript().mid(firstRun.size()).filter(u"ReplaceItem"_s),
              (QStringList{u"ok [ReplaceItem(電子カタログ)]"_s, u"ok [ReplaceItem(回線接続)]"_s}));
}

TEST(ShortcutStep, ProgramManagerItemUsesTheShortPathOfTheProgram) {
    Step s(Kind::NtProgman);
    s.v.HasStartup = 0;
    s.v.IconProgram = u"C:\\VELNOR\\電子カタログ\\Catalog Menu.exe"_s;
    // Without arguments the separating blank is still added, so the expected command line is the
    // short path followed by one blank.
    s.v.IconArgs = QString();
    s.m.writeBytes(s.v.IconProgram, "ELF");
    s.run();
    EXPECT_EQ(progman::items(u"ベルノア"_s),
              (std::vector<progman::Item>{{u"電子カタログ"_s, win::shortPathName(s.v.IconProgram) + u' '}}));
    // Guards the check above: if the short and the long path were the same, that check would pass
    // even if the step never shortened anything.
    EXPECT_NE(win::shortPathName(s.v.IconProgram), s.v.IconProgram);

    // A program without a short path (not there) is no item: 53 from the item's procedure.
    const QStringList before = progman::transcript();
    // ShortPathOf is evaluated before PmAddItem is called, so its error leaves the procedure
    // before any exchange starts and the transcript does not grow.
    EXPECT_EQ(errorOf([&] { MakeIconItem(*s.form->lblDDE, u"C:\\VELNOR\\NONE.EXE"_s, QString(), u"無"_s); }), 53);
    EXPECT_EQ(progman::transcript(), before);
}

TEST(ShortcutStep, WithoutProgramManagerNothingIsMadeAndNothingShown) {
    Step s(Kind::NtProgman);
    // Each statement of the exchange now fails and is ignored inside PmDdeExecute, so the step
    // sees no error there and goes on to its file work. That is why the shared group folder still
    // appears below.
    s.m.setIni(u"progman"_s, u"0"_s);
    const Changes c = s.run();
    EXPECT_TRUE(progman::groups().isEmpty());
    EXPECT_TRUE(progman::transcript().isEmpty());
    EXPECT_EQ(c, (Changes{{{SharedProgramsNt + u"ベルノア/"_s, u""_s}}, {}}));
    EXPECT_TRUE(s.boxes.boxes().empty());
    EXPECT_EQ(BusyDepth(), 0);
    // The pointer must be back to normal even when no exchange succeeded, since the statement that
    // resets it stands outside the ignored ones.
    EXPECT_EQ(forms::Screen::mousePointer(), forms::pointers::Default);
}

TEST(ShortcutStep, NoItemAskedLeavesTheMachineAsItWas) {
    for (const Kind kind : {Kind::Win95, Kind::NtShell, Kind::NtProgman}) {
        SCOPED_TRACE(int(kind));
        // The flags are compared with 1 exactly, so 2 and -1, which a plain truth test would
        // accept, ask for nothing just as 0 does.
        for (const std::int16_t flag : {std::int16_t(0), std::int16_t(2), std::int16_t(-1)}) {
            Step s(kind);
            s.v.HasIcon = flag;
            s.v.HasStartup = flag;
            EXPECT_EQ(s.run(), Changes{});
            EXPECT_EQ(s.v.LastErrorNumber, 0);
            EXPECT_TRUE(progman::transcript().isEmpty());
        }
    }
}

TEST(ShortcutStep, AStartupItemAlreadyThereIsNotMadeAgain) {
    struct Case {
        Kind kind;
        QString existing;  // below C:\, the name's .lnk or .pif
        bool made;
    };
    // On NT only the shared Startup folder is looked at, so the link in the user's own one does
    // not prevent a new item. The .bat case shows that just .lnk and .pif count, and the
    // upper-case .PIF that letter case is ignored.
    const QString startup95 = u"WINDOWS\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ\\"_s;
    const QString sharedStartup = u"WINNT\\ProFiles\\All Users\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ\\"_s;
    const QString userStartup = u"WINNT\\ProFiles\\yamada\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ\\"_s;
    for (const Case& c : {Case{Kind::Win95, startup95 + u"回線接続.lnk"_s, false},
                          Case{Kind::Win95, startup95 + u"回線接続.pif"_s, false},
                          Case{Kind::Win95, startup95 + u"回線接続.bat"_s, true},
                          Case{Kind::NtShell, sharedStartup + u"回線接続.lnk"_s, false},
                          Case{Kind::NtShell, sharedStartup + u"回線接続.PIF"_s, false},
                          Case{Kind::NtShell, userStartup + u"回線接続.lnk"_s, true}}) {
        SCOPED_TRACE(c.existing.toStdString());
        Step s(c.kind);
        // The text "old" is no valid link, so the read-back below tells an untouched file from one
        // made anew.
        s.m.writeBytes(u"C:\\"_s + c.existing, "old");
        const Changes ch = s.run();
        const QString made = (c.kind == Kind::Win95 ? Programs95 : SharedProgramsNt) + u"ｽﾀｰﾄｱｯﾌﾟ/回線接続.lnk"_s;
        // This catches overwriting too: a link at this path whose text went from "old" to a target
        // would be listed as changed and count as 1.
        EXPECT_EQ(ch.added.count(made), c.made ? 1u : 0u);
        EXPECT_TRUE(ch.removed.empty());
        EXPECT_EQ(s.m.readFile(u"C:\\"_s + c.existing), "old");
        // The program item is made regardless.
        EXPECT_EQ(ch.added.count((c.kind == Kind::Win95 ? u"WINDOWS/"_s : AllUsersNt) + u"ﾃﾞｽｸﾄｯﾌﾟ/電子カタログ.lnk"_s), 1u);
    }
}

TEST(ShortcutStep, AQuoteInANameIsAnApostropheOnTheShellPathOnly) {
    {
        Step s(Kind::Win95);
        s.v.IconGroup = u"ベルノア\"新\""_s;
        s.v.IconName = u"電子\"カタログ\""_s;
        s.v.StartupName = u"\"接続\""_s;
        const Changes c = s.run();
        // The copies succeed only because the step turns its own copies of the names into
        // apostrophe form before building paths; the toolkit creates the files under those names,
        // and a path with a quote would miss them.
        EXPECT_EQ(c, (Changes{{{Programs95 + u"ベルノア'新'/"_s, u""_s},
                               {Programs95 + u"ベルノア'新'/電子'カタログ'.lnk"_s, MenuLink},
                               {u"WINDOWS/ﾃﾞｽｸﾄｯﾌﾟ/電子'カタログ'.lnk"_s, MenuLink},
                               {u"WINDOWS/ｽﾀｰﾄ ﾒﾆｭｰ/電子'カタログ'.lnk"_s, MenuLink},
                               {Programs95 + u"ｽﾀｰﾄｱｯﾌﾟ/'接続'.lnk"_s, StartupLink}},
                              {}}));
        EXPECT_EQ(s.v.LastErrorNumber, 0);
        EXPECT_EQ(s.v.IconName, u"電子\"カタログ\""_s);  // the values keep their quotes
    }
    {
        Step s(Kind::NtShell);
        s.v.IconName = u"電子\"カタログ\""_s;
        s.v.HasStartup = 0;
        const Changes c = s.run();
        EXPECT_EQ(c.added.count(SharedProgramsNt + u"ベルノア/電子'カタログ'.lnk"_s), 1u);
        EXPECT_TRUE(c.removed.empty());
        // The folder can go only when it is empty, so this also shows that the link deleted from
        // it was looked up by its apostrophe name.
        EXPECT_FALSE(s.m.fileExists(u"C:\\WINNT\\ProFiles\\yamada\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ベルノア"_s));
    }
    {
        Step s(Kind::NtProgman);
        s.v.HasStartup = 0;
        s.v.IconGroup = u"ベルノア\"新\""_s;
        s.v.IconName = u"電子\"カタログ\""_s;
        s.run();
        const QStringList t = s.transcript();
        // Two group commands and two item commands, with no startup item. The size is asserted
        // first because the next checks index the list, and they use endsWith since the result
        // word in front is not the point here.
        ASSERT_EQ(t.size(), 4);
        EXPECT_TRUE(t[0].endsWith(u"[CreateGroup(ベルノア\"新\")]"_s));
        EXPECT_TRUE(t[3].endsWith(u"[AddItem(C:\\VELNOR\\APLI\\QL6TERM.EXE  /A,電子\"カタログ\",,,)]"_s));
    }
}

TEST(ShortcutStep, AnEmptyGroupPutsTheLinkIntoTheProgramsFolderAndRemovesNoFolder) {
    {
        Step s(Kind::Win95);
        s.v.IconGroup.clear();
        s.v.HasStartup = 0;
        const Changes c = s.run();
        EXPECT_EQ(c.added.count(Programs95 + u"電子カタログ.lnk"_s), 1u);
        // The link and its two copies make three; a fourth entry would mean that a folder was made
        // for the empty group.
        EXPECT_EQ(c.added.size(), 3u);
        EXPECT_EQ(s.v.LastErrorNumber, 0);
    }
    // NT: the user's Programs folder, emptied by the move, stays.
    Step s(Kind::NtShell);
    s.v.IconGroup.clear();
    s.v.HasStartup = 0;
    // Takes away the subfolder so that the move leaves the user's Programs folder empty. With the
    // subfolder there, rmDir would fail on it and the test would pass even if the step tried to
    // remove the Programs folder.
    fs::remove(s.m.linuxPath(u"C:\\WINNT\\ProFiles\\yamada\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ"_s));
    const Changes c = s.run();
    EXPECT_EQ(c, (Changes{{{SharedProgramsNt + u"電子カタログ.lnk"_s, MenuLink},
                           {AllUsersNt + u"ﾃﾞｽｸﾄｯﾌﾟ/電子カタログ.lnk"_s, MenuLink},
                           {AllUsersNt + u"ｽﾀｰﾄ ﾒﾆｭｰ/電子カタログ.lnk"_s, MenuLink}},
                          {}}));
    EXPECT_TRUE(s.m.list(u"C:\\WINNT\\ProFiles\\yamada\\ｽﾀｰﾄ ﾒﾆｭｰ"_s).contains(u"ﾌﾟﾛｸﾞﾗﾑ"_s));
}

TEST(ShortcutStep, NtKeepsTheUsersLinksWhenTheirMoveFails) {
    Step s(Kind::NtShell);
    // Files where the shared group and the shared Startup folder would be.
    s.m.writeBytes(u"C:\\WINNT\\ProFiles\\All Users\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ベルノア"_s, "x");
    // A fresh machine has a folder at this path, and it must go before a file can take its place.
    fs::remove(s.m.linuxPath(u"C:\\WINNT\\ProFiles\\All Users\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ"_s));
    s.m.writeBytes(u"C:\\WINNT\\ProFiles\\All Users\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ"_s, "x");
    const Changes c = s.run();
    // With a file in the way the copy into the shared folder fails, the moved flag stays false and
    // the deletion is skipped, so both links remain in the user's profile. The desktop and Start
    // menu copies are made before the move and are not affected. The user's group folder stays
    // because it still holds its link.
    EXPECT_EQ(c, (Changes{{{UserProgramsNt + u"ベルノア/"_s, u""_s},
                           {UserProgramsNt + u"ベルノア/電子カタログ.lnk"_s, MenuLink},
                           {UserProgramsNt + u"回線接続.lnk"_s, StartupLink},
                           {AllUsersNt + u"ﾃﾞｽｸﾄｯﾌﾟ/電子カタログ.lnk"_s, MenuLink},
                           {AllUsersNt + u"ｽﾀｰﾄ ﾒﾆｭｰ/電子カタログ.lnk"_s, MenuLink}},
                          {}}));
    EXPECT_NE(s.v.LastErrorNumber, 0);
}

TEST(ShortcutStep, TheToolkitIsAskedTenTimesThenTheStepGoesOn) {
    Step s(Kind::Win95);
    // A file in the place of the group folder: the toolkit can make neither the folder nor the link.
    s.m.writeBytes(u"C:\\WINDOWS\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ベルノア"_s, "x");
    EXPECT_EQ(errorOf([] { MakeShellGroupFolder(u"ベルノア"_s); }), 75);
    // Ten tries have nine waits between them: the tenth failure raises 75 before another sleep.
    EXPECT_EQ(s.services.sleeps, std::vector<int>(9, 100));
    // The link goes into the group named two checks earlier. MakeShellGroupFolder sets the current
    // group before it asks the toolkit, so the name stands although the folder could not be made.
    EXPECT_EQ(errorOf([] { MakeShellLinkItem(u"C:\\X.EXE"_s, QString(), u"X"_s); }), 75);

    // The step records the failures and still makes the startup item.
    const Changes c = s.run();
    EXPECT_EQ(c, (Changes{{{Programs95 + u"ｽﾀｰﾄｱｯﾌﾟ/回線接続.lnk"_s, StartupLink}}, {}}));
    // Actions that succeed do not clear the record, so the startup item made afterwards leaves the
    // earlier error in place.
    EXPECT_EQ(s.v.LastErrorNumber, 76);  // the last failure: the copy of the link never made
    EXPECT_EQ(s.v.LastErrorText, u"Path not found"_s);
}

TEST(ShortcutStep, NamesThatLeaveTheirFolderAreRefused) {
    struct Case {
        Kind kind;
        QString group, name, startup;
    };
    // An empty name or startup field switches that item off, so each case meets the refusal
    // through one bad name only. The cases cover both separators and a bare "..", in the group,
    // the title and the startup name.
    for (const Case& c : {Case{Kind::Win95, u"..\\..\\VELNOR"_s, u"電子カタログ"_s, u""_s},
                          Case{Kind::Win95, u"ベルノア"_s, u"..\\..\\..\\電子カタログ"_s, u""_s},
                          Case{Kind::Win95, u""_s, u""_s, u"..\\回線接続"_s},
                          Case{Kind::NtShell, u"a/b"_s, u"電子カタログ"_s, u""_s},
                          Case{Kind::NtShell, u"ベルノア"_s, u".."_s, u""_s},
                          Case{Kind::NtShell, u""_s, u""_s, u"..\\..\\回線接続"_s},
                          Case{Kind::NtProgman, u"..\\x"_s, u"電子カタログ"_s, u""_s},
                          Case{Kind::NtProgman, u""_s, u""_s, u"a\\回線接続"_s}}) {
        SCOPED_TRACE((c.group + u'|' + c.name + u'|' + c.startup).toStdString());
        Step s(c.kind);
        s.v.HasIcon = c.name.isEmpty() ? 0 : 1;
        s.v.IconGroup = c.group;
        s.v.IconName = c.name;
        s.v.HasStartup = c.startup.isEmpty() ? 0 : 1;
        s.v.StartupName = c.startup;
        const Changes ch = s.run();
        // Folders are allowed here: with a good group and a bad title the group is made before the
        // title is refused. What must not appear is a link anywhere on the drive.
        for (const auto& [path, what] : ch.added) EXPECT_FALSE(path.endsWith(u".lnk"_s)) << path.toStdString();
        EXPECT_TRUE(ch.removed.empty());
        // Later actions repeat the refusal and do not replace it with another number. A refused
        // group is already the current group, so making the item raises 52 too, as does each path
        // built from the bad name.
        EXPECT_EQ(s.v.LastErrorNumber, 52);
        // A bad startup name raises in the check for an existing item; the item then counts as
        // present and the step returns before it sends Program Manager anything.
        EXPECT_TRUE(progman::transcript().isEmpty());
    }
}

TEST(ShortcutStep, AToolkitThatCannotBeReachedIsRecorded) {
    Step s(Kind::Win95);
    fs::remove(s.m.drive(u'd') / "STKIT432.DLL");
    // On the 95 family the route is chosen without the toolkit, so its absence shows only when a
    // folder or link is to be made. The copies then find no link to copy.
    EXPECT_EQ(s.run(), Changes{});
    // The number left at the end comes from the startup item, whose link is the last action to
    // need the toolkit; the failed copies of the program's link were recorded before it.
    EXPECT_EQ(s.v.LastErrorNumber, 53);
}

TEST(QuotesToApostrophesTest, ReplacesEveryQuoteKeepingTheLength) {
    QString text = u"\"a\"\"b c\""_s;
    QuotesToApostrophes(text);
    // Two quotes side by side become two apostrophes, so the text keeps its 8 characters.
    EXPECT_EQ(text, u"'a''b c'"_s);
}

}  // namespace
}  // namespace installer
