#include "utilities/launch.h"

#include "forms/msgbox.h"
#include "installer/common.h"
#include "win/win.h"

namespace utilities {

namespace {

constexpr int StartStyle = 2;  // minimized, with the focus
constexpr int StopStyle = forms::mb::OKOnly + forms::mb::Critical;

template <typename Test>
bool testSafely(Test test) {
    try {
        return test() != installer::TruthFalse;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

QString confirmTitle() { return QStringLiteral("確認メッセージ"); }
QString errorTitle() { return QStringLiteral("エラー"); }

bool onWin95Platform() { return testSafely(installer::OnWin95Platform); }
bool onNtPlatform() { return testSafely(installer::OnNtPlatform); }

bool startCommand(const QString& commandLine, const QString& note) {
    try {
        win::shell(commandLine, StartStyle);
        return true;
    } catch (const std::exception&) {
        const QString file = commandLine.section(u' ', 0, 0);
        QString text = QStringLiteral("「%1」を起動できません。").arg(file);
        if (!note.isEmpty()) text += u'\n' + note;
        forms::msgBox(text, StopStyle, errorTitle());
        return false;
    }
}

}  // namespace utilities
