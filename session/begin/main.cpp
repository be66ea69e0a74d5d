// QL6BEGIN: opens the emulator's host session for the working day, stores its handle for the
// other programs and connects it to the host. No window: only its message boxes.
#include "forms/application.h"
#include "forms/msgbox.h"
#include "session/bridge.h"
#include "session/files.h"
#include "txbridge.h"
#include "win/win.h"

#include <cstdint>

namespace {

// -- TXBRIDGE, bound by its path at the first call of each function -------------------------------

session::Bridge bridge;
decltype(&KC_OPEN) kcOpen = nullptr;
decltype(&KC_CONNECT) kcConnect = nullptr;
decltype(&KC_DISCONNECT) kcDisconnect = nullptr;
decltype(&KC_CLOSE) kcClose = nullptr;

// -- program-wide values ----------------------------------------------------------------------------

std::int16_t SessionHandle = 0;
std::int32_t CompletionCode = 0;
std::int32_t ApiReturn = 0;
const char* const ConnText = nullptr;  // never set: passed as a null text
QString ConnPath;
std::int32_t DiscOption1 = 0;
std::int32_t DiscOption2 = 0;

const QString BoxTitle = QStringLiteral("TEMUX");
constexpr int RetryCancelStyle = 4133;  // system-modal, question, Retry and Cancel
constexpr int NoticeStyle = 4144;       // system-modal, exclamation, OK
constexpr int FailureStyle = 4112;      // system-modal, stop, OK
const QString NotStarted = QStringLiteral("インターフェイスは起動されませんでした");
const QString EmuFile = QStringLiteral("C:\\TEMUX\\EMU.emd");

using session::Failure;
using session::step;

void disconnect()
{
    step(session::bridgeUnusableText(),
         [] { bridge.bind(kcDisconnect, "KC_DISCONNECT")(SessionHandle, &CompletionCode, DiscOption1, DiscOption2, &ApiReturn); });
}

// The connection path: the value of the first "ConnPathName" item of the emulator's connection
// file, taken from its 14th character on; empty when the file is not there as "EMU.emd".
QString readConnPath()
{
    const QString EmuFileName = win::dir(EmuFile);
    if (EmuFileName != QStringLiteral("EMU.emd"))
        return {};
    QString EmuLine;
    step(QStringLiteral("エミュレータの接続ファイルを読めません。\n") + EmuFile, [&] {
        win::InputFile file(QStringLiteral("C:\\TEMUX\\EMU.EMD"));
        do {
            if (file.eof())
                throw Failure{QStringLiteral("エミュレータの接続ファイルに ConnPathName がありません。\n") + EmuFile};
            EmuLine = file.readItem();
        } while (EmuLine.left(12) != QStringLiteral("ConnPathName"));
    });
    if (EmuLine.size() < 13)
        throw Failure{QStringLiteral("エミュレータの接続ファイルの ConnPathName に値がありません。\n") + EmuFile};
    return EmuLine.mid(13);
}

int Main()
{
    // Both markers cleared.
    step(QStringLiteral("実行マーカーを書き込めません。\n") + session::RunMarkerFile,
         [] { session::writeMarker(session::RunMarkerFile, false); });
    step(QStringLiteral("オンラインマーカーを書き込めません。\n") + session::OnlineMarkerWriteName,
         [] { session::writeMarker(session::OnlineMarkerWriteName, false); });

    for (;;) {
        // Open.
        step(session::bridgeUnusableText(),
             [] { bridge.bind(kcOpen, "KC_OPEN")(&SessionHandle, &CompletionCode, &ApiReturn); });
        if (CompletionCode != 0) {
            const int Answer = forms::msgBox(QStringLiteral("TEMUX OPEN失敗 Error Code = ") + win::hexCode(CompletionCode),
                                             RetryCancelStyle, BoxTitle);
            if (Answer == forms::mb::Retry)
                continue;
            forms::msgBox(NotStarted, NoticeStyle, BoxTitle);
            return 0;
        }
        step(QStringLiteral("セッション番号を書き込めません。\n") + session::HandleFile,
             [] { session::writeHandle(SessionHandle); });

        // Connect.
        ConnPath = readConnPath();
        const QByteArray path = win::toAnsi(ConnPath);  // an empty text, never a null one
        step(session::bridgeUnusableText(), [&] {
            bridge.bind(kcConnect, "KC_CONNECT")(SessionHandle, &CompletionCode, ConnText, path.constData(), &ApiReturn);
        });
        if (CompletionCode == 0)
            return 0;
        const int Answer = forms::msgBox(QStringLiteral("TEMUX CONNECT失敗 Error Code = ") + win::hexCode(CompletionCode),
                                         RetryCancelStyle, BoxTitle);
        if (Answer != forms::mb::Retry) {
            forms::msgBox(NotStarted, NoticeStyle, BoxTitle);
            return 0;
        }

        // Retry: let go of the failed session, then open anew.
        DiscOption2 = 5;
        DiscOption1 = 1;
        disconnect();
        const int LastHandle = SessionHandle;
        for (int HandleIndex = 1; HandleIndex <= LastHandle; ++HandleIndex) {
            SessionHandle = std::int16_t(HandleIndex);
            disconnect();
            if (CompletionCode == 0)
                break;
        }
        step(session::bridgeUnusableText(),
             [] { bridge.bind(kcClose, "KC_CLOSE")(SessionHandle, &CompletionCode, &ApiReturn); });
    }
}

}  // namespace

int main(int argc, char** argv)
{
    forms::Application app(argc, argv, QStringLiteral("QL6BEGIN"));
    try {
        return Main();
    } catch (const Failure& f) {
        forms::msgBox(f.text + u'\n' + NotStarted, FailureStyle, BoxTitle);
    } catch (const std::exception& e) {
        forms::msgBox(QStringLiteral("予期しないエラーが発生しました。\n") + QString::fromLocal8Bit(e.what()) + u'\n' + NotStarted,
                      FailureStyle, BoxTitle);
    }
    return 1;
}
