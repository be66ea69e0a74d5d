// A temporary machine with a fresh Windows tree, a CD in D: and the installer's current directory
// there, the script written onto the CD, and the message boxes faked.
#pragma once

#include "forms/testing.h"
#include "installer/script.h"
#include "temp_machine.h"
#include "win/win.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace installer::test {

class ScriptMachine : public ::testing::Test {
protected:
    explicit ScriptMachine(int platform = 2) : m(platform)
    {
        m.makeFresh();
        m.insertCd();
        win::setCurrentDir(QStringLiteral("D:\\"));
        v.ScriptFile = QStringLiteral("SETUP95.INI");
    }
    ~ScriptMachine() override { CloseScript(); }

    // The script on the CD in CP932, each line ended by CR LF.
    void script(const QStringList& lines) const { m.writeFile(QStringLiteral("D:\\SETUP95.INI"), lines); }
    void scriptBytes(const QByteArray& bytes) const { m.writeBytes(QStringLiteral("D:\\SETUP95.INI"), bytes); }

    // The regsvr32 starts recorded so far.
    QStringList registrations() const { return m.platformLog().filter(QStringLiteral("regsvr32")); }

    win::testing::TempMachine m;
    forms::test::FakeMessageBoxes boxes;
    InstallerValues v;
};

}  // namespace installer::test
