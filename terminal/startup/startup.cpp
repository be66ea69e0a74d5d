#include "startup.h"

#include "frame/screenframe.h"
#include "linkedparts.h"

#include "forms/msgbox.h"
#include "forms/services.h"
#include "sessionfiles.h"
#include "win/win.h"

namespace term {

namespace {

const QString FileErrorTitle = QStringLiteral("ファイルエラー");

// The first item of a file, or nothing when it cannot be read (a missing or empty marker file
// counts as a clear marker).
QString markerValue(const QString& path)
{
    try {
        if (win::dir(path).isEmpty()) return {};
        return win::readFirstItem(path);
    } catch (const win::RuntimeError&) {
        return {};
    }
}

}  // namespace

ScreenId screenOfJob(const QString& jobCode)
{
    if (jobCode == QStringLiteral("A01")) return ScreenId::Gamen1;
    if (jobCode == QStringLiteral("C40")) return ScreenId::Gamen3;
    return ScreenId::Gamen5;
}

QString onCheckLine(const QDateTime& when)
{
    const QString line = QStringLiteral("発生日時 ") + when.date().toString(QStringLiteral("yyyy/MM/dd")) +
                         QStringLiteral(" - ") + when.time().toString(QStringLiteral("HH:mm:ss"));
    return FixedText<80>(line).str();
}

void Main(const std::function<void(ScreenId)>& open)
{
    auto& st = terminal();

    // 1. The online screen may be in use at the same time.
    if (markerValue(paths::OnlineMarker) == QStringLiteral("1")) {
        const QString title = QStringLiteral("二重運用警告");
        forms::msgBox(QStringLiteral("ＱＬ６オンラインが起動している可能性があります。"), 4096, title);
        forms::msgBox(QStringLiteral("正常に動作しない場合がありますので、ただちにオンラインを終了させて下さい。"),
                      4096, title);
        try {
            win::appendLine(paths::OnCheckLog, onCheckLine(forms::now()));
        } catch (const win::RuntimeError&) {
        }
    }

    // 2. One terminal at a time.
    st.RunMarker = markerValue(paths::RunMarker);
    if (st.RunMarker == QStringLiteral("1")) endProgram();
    st.RunMarker = QStringLiteral("1");
    try {
        win::writeLine(paths::RunMarker, st.RunMarker);
    } catch (const win::RuntimeError&) {
    }

    // 3. The catalog hand-over.
    try {
        st.InterfaceRecord = win::readFirstItem(paths::Interface);
    } catch (const win::RuntimeError&) {
        st.ErrorText = QStringLiteral("「INTFACE.FIL」がありません");
        forms::msgBox(st.ErrorText.str().trimmed(), 4112, FileErrorTitle);
        ReturnToHostMenu();
        endProgram();
    }
    st.JobCode = st.InterfaceRecord.mid(1, 3);

    // 4. The input screen of the job; its load logs on.
    const ScreenId id = screenOfJob(st.JobCode.str());
    if (open)
        open(id);
    else
        openScreen(id);
}

// ---------------------------------------------------------------------------------------------
namespace {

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
    stageStep(u'C', QStringLiteral("「TXHNDL.VBD」がありません"),
              [&] { st.SessionHandle = session::readHandle(paths::Handle); });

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
