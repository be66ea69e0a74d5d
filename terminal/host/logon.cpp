#include "host/logon.h"

#include "host/exchange.h"
#include "linked/linked_parts.h"

#include "forms/msgbox.h"
#include "session/files.h"
#include "win/win.h"

namespace term {

namespace {

const QString FileErrorTitle = QStringLiteral("ファイルエラー");

// Runs one step of the logon; a failure shows the box of its stage, Retry runs the step again,
// Cancel returns to the host menu and ends the program.
template <typename Step>
void stageStep(QChar stage, const QString& boxText, Step step)
{
    auto& st = terminal();
    for (;;) {
        st.ErrorStage = QString(stage);
        try {
            step();
            return;
        } catch (const win::RuntimeError&) {
        }
        st.ErrorText = boxText;
        if (forms::msgBox(st.ErrorText.str().trimmed(), 4117, FileErrorTitle) != forms::mb::Retry) {
            ReturnToHostMenu();
            endProgram();
        }
    }
}

}  // namespace

void LogonToHost()
{
    auto& st = terminal();
    if (st.RunMarker != QStringLiteral("1")) return;
    st.RunMarker = QStringLiteral("2");
    st.LinkedPage = 0;
    st.DupCode.clear();

    const QString setupMissing = QStringLiteral("「DENSETUP.FIL」がありません");
    stageStep(u'A', setupMissing, [&] {
        st.SetupLine = win::readFirstItem(paths::Setup);
        st.PrintFlag = QString(st.SetupLine.at(5));
    });
    stageStep(u'A', setupMissing, [&] { win::kill(paths::Interface); });

    // The handle as every program reads it; whatever keeps it from being read (missing, empty,
    // outside 16 bits) is the stage C box.
    stageStep(u'C', QStringLiteral("「TXHNDL.VBD」がありません"), [&] { st.SessionHandle = session::readHandle(); });

    const QString logonMissing = QStringLiteral("「LOGON.FIL」がありません");
    stageStep(u'D', logonMissing, [&] {
        st.LogonLine = win::readFirstItem(paths::Logon);
        st.HostUser = st.LogonLine.mid(5, 8);
    });
    if (st.HostUser.isBlank()) {
        forms::msgBox(QStringLiteral("セットアップが完了していません。ＱＬ６セットアップを行ってください。"), 4112,
                      QStringLiteral("電子カタログ"));
        endProgram();
    }
    st.HostPassword = st.LogonLine.mid(13, 8);
    stageStep(u'D', logonMissing, [&] {
        st.DelayCode = win::readFirstItem(paths::Delay);
        st.WaitValue = waitValueOf(st.DelayCode.str());
    });
    stageStep(u'D', logonMissing, [&] { loadLinkedParts(); });

    // The logon line; a refused logon shows the stage F box, whose Retry clears first.
    bool retry = false;
    for (;;) {
        std::int32_t code = 0;
        stageStep(u'D', logonMissing, [&] {
            if (retry) SendToHost(1, 10, AidClear, -1, keyboardReset(), 2);
            const QString line = logonLine();
            code = SendToHost(1, 5, AidEnter, -1, line, int(line.size()));
        });
        if (code == 0) return;
        st.ErrorStage = QStringLiteral("F");
        st.ErrorText = logonErrorText(code);
        if (forms::msgBox(st.ErrorText.str().trimmed(), 4117, FileErrorTitle) != forms::mb::Retry) {
            ReturnToHostMenu();
            endProgram();
        }
        retry = true;
    }
}

}  // namespace term
