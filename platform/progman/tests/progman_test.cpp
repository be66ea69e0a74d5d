// Program Manager over a real label's link, on temporary machines.
#include "progman/progman.h"

#include "error_of.h"
#include "forms/forms.h"
#include "forms/testing.h"
#include "qt_printers.h"
#include "temp_machine.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using win::testing::errorOf;
using win::testing::TempMachine;

// GoogleTest looks for PrintTo in the namespace of the value's type, which is the global one for
// Qt's lists, so a failed comparison prints readable text.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(" | ").toStdString() << ']'; }

namespace progman {
// Has to stand in progman, beside Item, to be found in the same way.
inline void PrintTo(const Item& item, std::ostream* os)
{
    *os << '{' << item.title.toStdString() << " | " << item.commandLine.toStdString() << '}';
}
}  // namespace progman

namespace {

// The installer's shortcut form: its hidden label carries the conversation.
struct Form6 : forms::Form {
    Form6() : Form("Form6", 4800, 3600)
    {
        lblDDE = &addLabel("lblDDE", 120, 120, 4000, 600);
        lblDDE->setCaption("このﾗﾍﾞﾙはﾌﾟﾛｸﾞﾗﾑ ﾏﾈｰｼﾞｬとの DDE 通信に利用されます。");
        lblDDE->setVisible(false);
    }
    forms::Label* lblDDE;
};

// A loaded (not shown) Form6, unloaded at the end.
struct LoadedForm6 {
    LoadedForm6()
    {
        // The service is registered before the form exists, so the first topic a test sets already
        // has someone to answer it.
        progman::install();
        form = new Form6;
        form->load();
    }
    ~LoadedForm6()
    {
        // Tests declare the machine before this object, so the form is unloaded while its machine
        // still exists.
        form->unload();
        forms::test::flushDeletes();
    }
    forms::Label& label() const { return *form->lblDDE; }
    Form6* form;
};

// Tries a step, as a client that goes on past every error; the error numbers are collected.
template <typename F>
void attempt(QList<int>& errors, F&& step)
{
    // errorOf gives 0 for a step that went through; an empty list therefore means that no step
    // failed.
    if (const int e = errorOf(step)) errors << e;
}

// One exchange with Program Manager as the installer makes it: mode 2 makes and shows the group,
// mode 1 replaces the item (an error cleared) and adds it. Every error is ignored; the numbers
// are returned for the test to look at.
QList<int> exchange(forms::Label& label, const QString& group, const QString& commandLine, const QString& title,
                    int mode)
{
    QList<int> errors;
    // Stops at the first topic accepted. When nobody answers, all 20 tries leave their error in
    // the list.
    for (int n = 0; n < 20; ++n) {
        const int e = errorOf([&] { label.setLinkTopic("PROGMAN|PROGMAN"); });
        if (e == 0) break;
        errors << e;
        QCoreApplication::processEvents();
    }
    attempt(errors, [&] { label.setLinkMode(forms::linkmode::Manual); });
    for (int n = 0; n < 10; ++n) QCoreApplication::processEvents();
    attempt(errors, [&] { label.setLinkTimeout(100); });
    // Mode 1 does not use the group name: the item goes into whichever group is active at that
    // moment.
    if (mode == 1) {
        attempt(errors, [&] { label.linkExecute("[ReplaceItem(" + title + ")]"); });
        // Sent apart from the ReplaceItem, so the place noted there must last until this execute.
        // The closing ",,,)" gives three empty optional fields, which pass the checks. The command
        // line is not quoted, so it keeps its blanks but may hold no comma.
        attempt(errors, [&] { label.linkExecute("[AddItem(" + commandLine + "," + title + ",,,)]"); });
    } else {
        attempt(errors, [&] { label.linkExecute("[CreateGroup(" + group + ")]"); });
        attempt(errors, [&] { label.linkExecute("[ShowGroup(" + group + ", 1)]"); });
    }
    // The link is closed and the topic emptied even after failed commands, so the next exchange
    // starts from the same state.
    attempt(errors, [&] { label.setLinkMode(forms::linkmode::None); });
    attempt(errors, [&] { label.setLinkTopic(""); });
    return errors;
}

// An NT machine without the new shell: Program Manager runs.
struct NtMachine : TempMachine {
    // No progman key is set, so the answer comes from the platform and shell alone.
    NtMachine() : TempMachine(1) { setIni("ntshell", "0"); }
};

// Gives the raw bytes, so a test sees the code page and line ends as stored. The text for a
// missing file keeps it apart from an empty group.
QByteArray groupBytes(const QString& group)
{
    QFile f(QString::fromStdString((progman::folder() / (group + ".grp").toStdString()).string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Everything Program Manager holds, to see that a failed execute changed nothing.
struct Snapshot {
    // The transcript is left out on purpose: it grows with a failed execute too, and two snapshots
    // would then never be equal.
    QStringList groups;
    QString active;
    std::vector<progman::Item> items;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};
Snapshot snapshot()
{
    Snapshot s{progman::groups(), progman::activeGroup(), {}};
    // groups() is sorted, so the items of an unchanged machine come in the same order each time.
    for (const QString& g : s.groups)
        for (const progman::Item& item : progman::items(g)) s.items.push_back(item);
    return s;
}

}  // namespace

TEST(ProgramManager, AnswersOnNtWithoutTheNewShellUnlessTheMachineSaysOtherwise)
{
    struct Case {
        int platform;
        const char* ntshell;
        const char* progman;  // nullptr: no key
        bool answers;
    };
    // The two rows with "yes" show that a value that is not a number counts as no key: the result
    // follows platform and ntshell, true for 1 and 0, false for 2 and 1.
    const Case cases[] = {
        {2, "1", nullptr, false}, {2, "0", nullptr, false}, {1, "1", nullptr, false},
        {1, "0", nullptr, true},  {1, "0", "0", false},     {1, "1", "1", true},
        {2, "0", "1", true},      {2, "1", "0", false},     {1, "0", "yes", true},
        {2, "1", "yes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "platform=" << c.platform << " ntshell=" << c.ntshell
                                        << " progman=" << (c.progman ? c.progman : "(none)"));
        // Each row has a machine of its own, so no setting carries over to the next.
        TempMachine m(c.platform);
        m.setIni("ntshell", c.ntshell);
        if (c.progman) m.setIni("progman", c.progman);
        EXPECT_EQ(progman::answers(), c.answers);

        LoadedForm6 form;
        const int topicError = errorOf([&] { form.label().setLinkTopic("PROGMAN|PROGMAN"); });
        // With nobody to answer, setting the topic fails with 282, opening the link fails the same
        // way, and the mode stays 0.
        EXPECT_EQ(topicError, c.answers ? 0 : 282);
        EXPECT_EQ(errorOf([&] { form.label().setLinkMode(2); }), c.answers ? 0 : 282);
        EXPECT_EQ(form.label().linkMode(), c.answers ? 2 : 0);
        form.label().setLinkMode(0);
    }
}

TEST(ProgramManager, WithoutItTheExchangesFailSilentlyAndLeaveNothing)
{
    TempMachine m(1);  // NT with the new shell
    LoadedForm6 form;
    // Both exchanges are expected to give the same list, so the sum does not depend on which runs
    // first.
    const QList<int> errors = exchange(form.label(), "ﾊﾟｰﾂ", "C:\\VELNOR\\QL6TERM.EXE ", "ﾊﾟｰﾂ検索", 2)
                              + exchange(form.label(), "ﾊﾟｰﾂ", "C:\\VELNOR\\QL6TERM.EXE ", "ﾊﾟｰﾂ検索", 1);
    // 20 topic attempts, the opening, then the commands with no channel: in each exchange.
    QList<int> one(20, 282);
    one << 282 << 293 << 293;
    EXPECT_EQ(errors, one + one);
    // Called directly, without the link, it is refused as well, and before any folder is made.
    EXPECT_FALSE(progman::execute("[CreateGroup(ﾊﾟｰﾂ)]"));
    EXPECT_FALSE(std::filesystem::exists(progman::folder()));
}

TEST(ProgramManager, TheInstallersExchangesMakeTheGroupAndItsItems)
{
    NtMachine m;
    LoadedForm6 form;
    const QString group = "ﾊﾟｰﾂ ｶﾀﾛｸﾞ";
    const QString program = "C:\\VELNOR\\QL6TERM.EXE  /B";  // short path, a blank, " /B"
    const QString startup = "C:\\VELNOR\\QL6MON.EXE ";      // without arguments: one blank
    const int refused = forms::linkerr::Refused;

    // The program item: group, then item (its ReplaceItem fails on a new item).
    EXPECT_EQ(exchange(form.label(), group, "", "", 2), QList<int>{});
    EXPECT_EQ(exchange(form.label(), group, program, "ﾊﾟｰﾂ検索", 1), QList<int>{refused});
    // The startup item on NT: the empty group fails twice, the item goes into the active group.
    EXPECT_EQ(exchange(form.label(), "", "", "", 2), (QList<int>{refused, refused}));
    // With an empty group name both group commands are refused, so the active group is still the
    // one from the first exchange and takes this item too.
    EXPECT_EQ(exchange(form.label(), "", startup, "監視", 1), QList<int>{refused});

    EXPECT_EQ(progman::groups(), QStringList{group});
    EXPECT_EQ(progman::activeGroup(), group);
    // Compared byte for byte, so the tab, the line ends and the blanks inside and after the
    // command lines all count.
    EXPECT_EQ(groupBytes(group), QByteArray("\xCA\xDF\xB0\xC2\x8C\x9F\x8D\xF5\tC:\\VELNOR\\QL6TERM.EXE  /B\r\n"
                                            "\x8A\xC4\x8E\x8B\tC:\\VELNOR\\QL6MON.EXE \r\n"));
    // One line for each execute, in the order sent; setting topics, modes and the timeout leaves
    // no trace here.
    const QStringList firstRun = {
        "ok [CreateGroup(ﾊﾟｰﾂ ｶﾀﾛｸﾞ)]",
        "ok [ShowGroup(ﾊﾟｰﾂ ｶﾀﾛｸﾞ, 1)]",
        "failed [ReplaceItem(ﾊﾟｰﾂ検索)] (no such item)",
        "ok [AddItem(C:\\VELNOR\\QL6TERM.EXE  /B,ﾊﾟｰﾂ検索,,,)]",
        "failed [CreateGroup()] (empty group name)",
        "failed [ShowGroup(, 1)] (empty group name)",
        "failed [ReplaceItem(監視)] (no such item)",
        "ok [AddItem(C:\\VELNOR\\QL6MON.EXE ,監視,,,)]",
    };
    EXPECT_EQ(progman::transcript(), firstRun);

    // Installing again: the group is taken as it is, the item replaced where it stood.
    EXPECT_EQ(exchange(form.label(), group, "", "", 2), QList<int>{});
    // No error this time: the ReplaceItem finds the item left by the first run.
    EXPECT_EQ(exchange(form.label(), group, "C:\\VELNOR2\\QL6TERM.EXE ", "ﾊﾟｰﾂ検索", 1), QList<int>{});
    // The replaced item stood at 0. Its removal moves the other one up to 0, and the insertion
    // moves it back to 1.
    const std::vector<progman::Item> expected = {{"ﾊﾟｰﾂ検索", "C:\\VELNOR2\\QL6TERM.EXE "},
                                                 {"監視", startup}};
    EXPECT_EQ(progman::items(group), expected);
    // The transcript is only added to, so skipping the first run's lines leaves those of the
    // second.
    EXPECT_EQ(progman::transcript().mid(firstRun.size()),
              (QStringList{"ok [CreateGroup(ﾊﾟｰﾂ ｶﾀﾛｸﾞ)]", "ok [ShowGroup(ﾊﾟｰﾂ ｶﾀﾛｸﾞ, 1)]",
                           "ok [ReplaceItem(ﾊﾟｰﾂ検索)]", "ok [AddItem(C:\\VELNOR2\\QL6TERM.EXE ,ﾊﾟｰﾂ検索,,,)]"}));
    // It never runs an item.
    EXPECT_EQ(m.platformLog(), QStringList{});
}

TEST(ProgramManager, GroupsAreFoundInAnyCaseAndOnlySomeShowCodesActivate)
{
    NtMachine m;
    ASSERT_TRUE(progman::execute("[CreateGroup(Tools)][CreateGroup(Parts)]"));
    // Both commands make their group active, so the last one decides.
    EXPECT_EQ(progman::activeGroup(), "Parts");
    EXPECT_TRUE(progman::execute("[CreateGroup(TOOLS)]"));  // the existing group, its spelling kept
    EXPECT_EQ(progman::groups(), (QStringList{"Parts", "Tools"}));
    EXPECT_EQ(progman::activeGroup(), "Tools");
    for (int show = 1; show <= 8; ++show) {
        SCOPED_TRACE(show);
        // Makes Tools active again before each code, so the check below shows what this code alone
        // did.
        ASSERT_TRUE(progman::execute("[ShowGroup(Tools,1)]"));
        // Also covers a command name and a group name in lower case, and blanks around the number:
        // " 4 " is read as 4.
        ASSERT_TRUE(progman::execute(QStringLiteral("[showgroup(parts, %1 )]").arg(show)));
        const bool activates = show == 1 || show == 2 || show == 3 || show == 5;
        EXPECT_EQ(progman::activeGroup(), activates ? "Parts" : "Tools");
    }
    // The command itself is well formed, so it passes the checks and fails only when it runs and
    // finds no such group.
    EXPECT_FALSE(progman::execute("[ShowGroup(Nowhere,1)]"));
    EXPECT_EQ(progman::transcript().last(), "failed [ShowGroup(Nowhere,1)] (no such group)");
}

TEST(ProgramManager, QuotedArgumentsAndTheOptionalFieldsOfAnItem)
{
    NtMachine m;
    // The quotes are needed here: without them the comma would end the argument and the
    // parenthesis would make the string malformed.
    ASSERT_TRUE(progman::execute("[CreateGroup(\"A, B (1)\")]"));
    // The blanks outside the quotes are dropped; the comma and the parentheses inside are kept.
    ASSERT_TRUE(progman::execute("[AddItem( \"C:\\X,Y.EXE\" , \"T (1)\" )]"));
    ASSERT_TRUE(progman::execute("[AddItem(C:\\APP\\DIAL.EXE /Q)]"));  // title from the program
    // Uses all nine fields, the most that are accepted; only the title and the command line are
    // found again below.
    ASSERT_TRUE(progman::execute("[AddItem(C:\\APP\\B.EXE,B,C:\\APP\\B.ICO,0,10,20,C:\\APP,0,1)]"));
    const std::vector<progman::Item> expected = {
        {"T (1)", "C:\\X,Y.EXE"}, {"DIAL", "C:\\APP\\DIAL.EXE /Q"}, {"B", "C:\\APP\\B.EXE"}};
    EXPECT_EQ(progman::items("A, B (1)"), expected);
}

TEST(ProgramManager, ABadExecuteStringFailsWholeAndChangesNothing)
{
    NtMachine m;
    ASSERT_TRUE(progman::execute("[CreateGroup(G)][AddItem(C:\\A.EXE,A)]"));
    const Snapshot before = snapshot();
    // Many rows open with a command that would work alone, CreateGroup(H) or ReplaceItem(A). Had
    // it run before the bad one was noticed, the snapshot would differ.
    const struct {
        const char* commands;
        const char* reason;
    } cases[] = {
        {"", "malformed"},
        {"CreateGroup(H)", "malformed"},
        {" [CreateGroup(H)]", "malformed"},
        {"[CreateGroup(H)] ", "malformed"},
        {"[CreateGroup(H)", "malformed"},
        {"[CreateGroup H]", "malformed"},
        {"[CreateGroup]", "malformed"},
        {"[CreateGroup(H))]", "malformed"},
        {"[CreateGroup(H(1))]", "malformed"},
        {"[CreateGroup(\"H)]", "malformed"},
        {"[CreateGroup(\"H\"x)]", "malformed"},
        {"[CreateGroup(H)][", "malformed"},
        {"[CreateGroup(H)]\r\n[ReplaceItem(A)]", "malformed"},
        {"[CreateGroup(H)][DeleteGroup(G)]", "unknown command"},
        {"[CreateGroup(H)][ExitProgman(1)]", "unknown command"},
        {"[CreateGroup(H,C:\\H.GRP)]", "wrong arguments"},
        {"[ShowGroup(G)]", "wrong arguments"},
        {"[ShowGroup(G,9)]", "bad show code"},
        {"[ShowGroup(G,x)]", "bad show code"},
        {"[ReplaceItem(A)][ReplaceItem()]", "wrong arguments"},
        {"[ReplaceItem(A)][AddItem()]", "no command line"},
        {"[ReplaceItem(A)][AddItem(C:\\B.EXE,B,,x)]", "wrong arguments"},
        {"[ReplaceItem(A)][AddItem(C:\\B.EXE,B,,,,,,,,)]", "wrong arguments"},
        {"[ReplaceItem(A)][AddItem(\"C:\\B.EXE\tX\",B)]", "control character"},
        {"[ReplaceItem(A)][AddItem(C:\\B.EXE,한)]", "not in code page 932"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands);
        EXPECT_FALSE(progman::execute(c.commands));
        QString shown = QString::fromUtf8(c.commands);
        // Repeats the escapes that record() writes, so the row with a line break can be compared
        // with its single transcript line.
        shown.replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t");
        EXPECT_EQ(progman::transcript().last(), QStringLiteral("failed %1 (%2)").arg(shown, c.reason));
        EXPECT_TRUE(snapshot() == before);
    }

    // A command that fails on what is held ends the execute; what ran before it stays done.
    EXPECT_FALSE(progman::execute("[ReplaceItem(A)][ReplaceItem(A)]"));
    // The first ReplaceItem took A out and the second found nothing to replace. The group itself
    // remains, without items.
    EXPECT_EQ(progman::items("G"), std::vector<progman::Item>{});
    // Over the link the refusal is error 285.
    LoadedForm6 form;
    form.label().setLinkTopic("PROGMAN|PROGMAN");
    form.label().setLinkMode(2);
    // The command name is unknown, so execute() returns false, which the label reports as this
    // error.
    EXPECT_EQ(errorOf([&] { form.label().linkExecute("[Reload()]"); }), 285);
}

TEST(ProgramManager, RefusesGroupNamesThatWouldLeaveItsFolder)
{
    NtMachine m;
    ASSERT_TRUE(progman::execute("[CreateGroup(G)]"));
    // Lists every file and folder below the machine's own folder by name. Contents are not
    // compared, so the growing transcript does not count as a change.
    const auto outside = [&] {
        QStringList names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m.path()))
            names << QString::fromStdString(std::filesystem::relative(entry.path(), m.path()).string());
        names.sort();
        return names;
    };
    // Taken after the first execute, when the progman folder and its transcript already exist.
    const QStringList before = outside();
    for (const char* name : {"..", "..\\x", "../x", "a\\..\\..\\x", "a/b", "a\\b", "C:x", "a*b", "a?b", "a<b", "a>b",
                             "a|b", "CON", "nul.txt", "Com1", "LPT9", "a.", "a ", "..grp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(progman::execute(QStringLiteral("[CreateGroup(\"%1\")]").arg(name)));
        EXPECT_FALSE(progman::execute(QStringLiteral("[ShowGroup(\"%1\",1)]").arg(name)));
        // This reason shows that the name itself was refused; a name that passed the check would
        // have ended in "no such group".
        EXPECT_TRUE(progman::transcript().last().endsWith("(bad group name)"));
        EXPECT_EQ(outside(), before);
        EXPECT_EQ(progman::activeGroup(), "G");
    }
    // With the 4 bytes of ".grp", 252 letters make 256 bytes, one over the limit; 251 make 255 and
    // are accepted below.
    EXPECT_FALSE(progman::execute("[CreateGroup(" + QString(252, u'x') + ")]"));
    EXPECT_EQ(progman::transcript().last().right(21), "(group name too long)");
    EXPECT_TRUE(progman::execute("[CreateGroup(" + QString(251, u'x') + ")]"));
}
