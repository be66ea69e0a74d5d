#include "utilities/launch.h"

#include "forms/msgbox.h"
#include "installer/common.h"
#include "win/win.h"

namespace utilities {

namespace {

constexpr int StartStyle = 2;  // minimized, with the focus
constexpr int StopStyle = forms::mb::OKOnly + forms::mb::Critical;

int exitCodeKept = 0;

std::optional<bool> test(installer::Truth (*platformTest)(), TestErrors errors) {
    QString why;
    try {
        return platformTest() != installer::TruthFalse;
    } catch (const win::RuntimeError& e) {
        why = win::errorText(e.number());
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    }
    if (errors == TestErrors::Ignored)
        return false;
    forms::msgBox(QStringLiteral("「STKIT432.DLL」を使えません。\n%1").arg(why), StopStyle, errorTitle());
    failProgram();
    return std::nullopt;
}

}  // namespace

QString confirmTitle() { return QStringLiteral("確認メッセージ"); }
QString errorTitle() { return QStringLiteral("エラー"); }

std::optional<bool> onWin95Platform(TestErrors errors) { return test(installer::OnWin95Platform, errors); }
std::optional<bool> onNtPlatform(TestErrors errors) { return test(installer::OnNtPlatform, errors); }

bool startCommand(const QString& commandLine, const QString& note) {
    try {
        win::shell(commandLine, StartStyle);
        return true;
    } catch (const std::exception&) {
        const QString file = commandLine.section(u' ', 0, 0);
        QString text = QStringLiteral("「%1」を起動できません。").arg(file);
        if (!note.isEmpty()) text += u'\n' + note;
        forms::msgBox(text, StopStyle, errorTitle());
        failProgram();
        return false;
    }
}

bool startForFamilies(const QString& win95, const QString& nt, TestErrors errors, const QString& note) {
    struct Family {
        std::optional<bool> (*test)(TestErrors);
        const QString& command;
    };
    for (const Family& family : {Family{onWin95Platform, win95}, Family{onNtPlatform, nt}}) {
        const std::optional<bool> on = family.test(errors);
        if (!on)
            return false;
        if (*on && !startCommand(family.command, note))
            return false;
    }
    return true;
}

int exitCode() { return exitCodeKept; }
void failProgram() { exitCodeKept = 1; }
void resetExitCode() { exitCodeKept = 0; }

}  // namespace utilities
