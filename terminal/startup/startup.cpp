/*
 * Carries the start from the two markers to the first input screen, leaving the run marker, the
 * hand-over record and the job code in terminal() for what runs next. The order counts: the job
 * code is cut from the record just read, and it chooses the screen.
 */
#include "startup/startup.h"

#include "frame/screen_frame.h"
#include "host/exchange.h"

#include "forms/msgbox.h"
#include "forms/services.h"
#include "session/files.h"
#include "win/win.h"

namespace term {

namespace {
const QString FileErrorTitle = QStringLiteral("ファイルエラー");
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
    // The text has 5 + 10 + 3 + 8 = 26 characters, and blanks fill the line to 80.
    return FixedText<80>(line).str();
}

void Main(const std::function<void(ScreenId)>& open)
{
    auto& st = terminal();

    // 1. The online screen may be in use at the same time.
    if (session::markerIfPresent(session::Marker::Online) == QStringLiteral("1")) {
        const QString title = QStringLiteral("二重運用警告");
        forms::msgBox(QStringLiteral("ＱＬ６オンラインが起動している可能性があります。"), 4096, title);
        forms::msgBox(QStringLiteral("正常に動作しない場合がありますので、ただちにオンラインを終了させて下さい。"),
                      4096, title);
        try {
            // A failed log write is ignored, so it does not stop the start.
            win::appendLine(paths::OnCheckLog, onCheckLine(forms::now()));
        } catch (const win::RuntimeError&) {
        }
    }

    // 2. One terminal at a time.
    st.RunMarker = session::markerIfPresent(session::Marker::Run);
    // Tested before this run writes its own "1", which would otherwise look like another terminal.
    if (st.RunMarker == QStringLiteral("1")) endProgram();
    st.RunMarker = QStringLiteral("1");
    try {
        session::writeMarker(session::Marker::Run, true);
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
    // FixedText positions are 1-based, so this takes the record's first three characters.
    st.JobCode = st.InterfaceRecord.mid(1, 3);

    // 4. The input screen of the job; its load logs on.
    const ScreenId id = screenOfJob(st.JobCode.str());
    if (open)
        open(id);
    else
        openScreen(id);
}

}  // namespace term
