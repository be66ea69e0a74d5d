// A run of the terminal past its logon and job-screen wait, on a machine of the test's own, with
// a recording bridge that answers with scripted host screens: the screens on the offscreen
// platform. The fixture of the screens' tests (sales, estimate, stock, printing).
#pragma once

#include "frame/screen_frame.h"
#include "startup/screens.h"
#include "state/terminal_state.h"
#include "tests/fake_bridge.h"

#include "temp_machine.h"

#include <forms/focus.h>
#include <forms/testing.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace term::test {

// A reply screen of 1920 characters: texts at 1-based positions, and the status block after the
// one "/" at 1761 (the filler to 1771, the warning 1772-1781, the message from 1782).
inline QString replyScreen(std::initializer_list<std::pair<int, QString>> parts, const QString& warning = {},
                           const QString& message = {})
{
    QString s(1920, u' ');
    for (const auto& [pos, text] : parts)
        s.replace(pos - 1, text.size(), text);
    s.replace(1760, 1, QStringLiteral("/"));
    s.replace(1771, 10, warning.leftJustified(10).left(10));
    s.replace(1781, message.size(), message);
    return s;
}

inline QString blanks(int n) { return QString(n, u' '); }

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installScreens();
        resetTerminal();
        TerminalState& s = terminal();
        s.RunMarker = QStringLiteral("3");  // past the logon and the job-screen wait
        s.PrintFlag = QStringLiteral("1");
        s.SessionHandle = 1;
        machine.writeFile(QStringLiteral("c:\\VELNOR\\work\\duble.vbd"), {QStringLiteral("1")});
    }
    void TearDown() override
    {
        if (TerminalScreen* screen = currentScreen())
            screen->unload();
        forms::test::flushDeletes();
    }

    // Linked part numbers as the catalog's hand-over leaves them: item n is M "1", part number
    // "P00n-2nn-3" and quantity n.
    void link(int count)
    {
        TerminalState& s = terminal();
        for (int n = 1; n <= count; ++n) {
            LinkedPart& p = s.LinkedPartTable[n];
            p.M = QStringLiteral("1");
            p.Hinban1 = QStringLiteral("P%1").arg(n, 3, 10, QChar(u'0'));
            p.Hinban2 = QStringLiteral("2%1").arg(n, 2, 10, QChar(u'0'));
            p.Hinban3 = QStringLiteral("3");
            p.Suryo = QString::number(n);
        }
        s.LinkedPartTable[count + 1].Hinban1 = QStringLiteral("*****");
        s.LinkedCount = count;
        s.LinkedPage = 0;
    }

    template <typename T = TerminalScreen>
    T* open(ScreenId id)
    {
        return dynamic_cast<T*>(openScreen(id));
    }
    template <typename T = TerminalScreen>
    T* current()
    {
        return dynamic_cast<T*>(currentScreen());
    }
    static forms::Control* focus() { return forms::FocusTracker::instance().current(); }
    static void type(const QString& text) { forms::test::typeText(text); }
    static void press(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { forms::test::pressKey(key, m); }
    // The sends of transaction requests (fourth value 6).
    std::vector<Call> requests() const
    {
        std::vector<Call> out;
        for (const auto& c : bridge.calls)
            if (c.send && c.arg4 == 6)
                out.push_back(c);
        return out;
    }
    static int countVisible(const forms::Form& form, forms::Kind kind)
    {
        int n = 0;
        for (forms::Control* c : form.controls())
            if (c->kind() == kind && c->visible())
                ++n;
        return n;
    }

    win::testing::TempMachine machine;
    forms::test::FakeServices services;
    forms::test::FakeMessageBoxes boxes;
    FakeBridge bridge;
};

}  // namespace term::test
