// A temporary machine for the installer: a fresh Windows tree, and a small installation CD of the
// test's own (its set-up script, the built set-up toolkit and the files it lists) inserted as D:,
// the installer's current folder.
#pragma once

#include "temp_machine.h"
#include "win/win.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>

namespace installer::testing {

namespace fs = std::filesystem;

class InstallerMachine {
public:
    explicit InstallerMachine(int platform = 2) : machine(platform)
    {
        machine.makeFresh();
        cdFile(QStringLiteral("STKIT432.DLL"), readLinux(STKIT_MEDIA_COPY));
    }

    // A file of the CD (before insertCd) by its path from the CD's root ("APLI\\MAIN.EXE"),
    // folders made.
    void cdFile(const QString& relative, const QByteArray& bytes)
    {
        const fs::path p = fs::path(staging.path().toStdString()) / QString(relative).replace(u'\\', u'/').toStdString();
        fs::create_directories(p.parent_path());
        QFile f(QString::fromStdString(p.string()));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    // The set-up script of the family, CP932 with CR LF.
    void script(const QStringList& lines, const QString& name = QStringLiteral("SETUP95.INI"))
    {
        cdFile(name, win::toAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    // Inserts the CD (every file read-only, as on a disc) and makes D:\ current.
    void insertCd()
    {
        machine.insertCd(fs::path(staging.path().toStdString()));
        win::resetCurrentDir();
        win::setCurrentDir(QStringLiteral("D:\\"));
    }

    static QByteArray readLinux(const char* path)
    {
        QFile f(QString::fromLocal8Bit(path));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    win::testing::TempMachine machine;
    QTemporaryDir staging;
};

}  // namespace installer::testing
