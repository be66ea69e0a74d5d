// The host screen exchange: the bridge records, the sends and reads of the terminal, the
// one-time wait for the host job screen, the transaction exchange of the input screens and the
// return to the host menu that ends every run.
//
// Layer: host. Uses state/, linked/, the session client and the forms toolkit's boxes; never the
// frame, the screens or the program.
#pragma once

#include "state/terminal_state.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

namespace term {

// Thrown to end the program at once (no unload handling runs). QL6TERM's entry and the frame's
// event handlers catch it and end the process; tests catch it to see that the program ended.
struct ProgramEnded {};
[[noreturn]] void endProgram();

// The two bridge functions the terminal uses. The production bridge is the session client's
// binding of TXBRIDGE (session::Bridge: loaded from its Windows path at the first call, each
// function looked up at its first call; a failure raises win::RuntimeError); tests can put a
// recording bridge in its place.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual std::int32_t send(std::int32_t handle, std::int32_t* code, ::SendControl* control,
                              std::int32_t arg1, std::int32_t arg2, std::int16_t key,
                              std::int16_t arg4, std::int32_t arg5, ::SendRecord* record,
                              std::int32_t* apiReturn) = 0;
    virtual std::int32_t recv(std::int16_t handle, std::int32_t* code, ::SendControl* control,
                              std::int16_t arg1, std::int32_t arg2, void* area1, void* area2,
                              std::int32_t arg5, ::ScreenRecord* record,
                              std::int32_t* apiReturn) = 0;
};
// The bridge in use (the library, loaded on first use, unless a test set another).
HostBridge& bridge();
// Null restores the library bridge. The caller keeps ownership.
void setBridgeForTesting(HostBridge* bridge);
// The library bridge itself, whatever a test set (a test's bridge can forward to it).
HostBridge& libraryBridge();
// Unloads the library bridge (tests that change the machine between cases).
void unloadBridge();

// The emulator's completion code for a send that was handed over but whose completion could not
// be confirmed (the emulator or its link lost on the way): the host may have taken it.
constexpr std::int32_t SendUnconfirmed = 0x1E;

// The completion code of the send. Raises win::RuntimeError when the bridge cannot be reached.
// Every host call that can wait shows the busy pointer while it runs.
std::int32_t SendToHost(int controlMode, int wait, int key, int fourthValue, const QString& data,
                        int length);
// Reads the host screen into ScreenText; gives the completion code.
std::int32_t ReadHostScreen(int controlMode, int wait);

// The logon line: "LOGON HOX," + the 8 characters of HostUser + "," + the trimmed password.
QString logonLine();
// ESC "Q", the emulator's keyboard reset that goes with the Clear and no-key sends.
QString keyboardReset();

// WaitValue of a DelayCode: blanks ignored, the number the text begins with, rounded half to
// even (0 when it begins with no number).
std::int16_t waitValueOf(const QString& delayCode);

// Sets StatusText from a completion code (its decimal text with the sign place, cut to 8) and
// gives the logon error text "LOGON 出来ません ERROR＿CODE =" + hex of StatusText, cut to 30.
QString logonErrorText(std::int32_t code);

// Takes ReplyWarning and ReplyMessage from a reply screen text.
void takeReplyStatus(const QString& screenText);

// At most this many re-logons that succeed without bringing the job screen; then the job-screen box.
constexpr int MaxSilentRelogons = 3;
inline const QString NoJobScreenText = QStringLiteral("ホストの業務画面が表示されません。");

void AwaitJobScreen();
void ReturnToHostMenu();

// What an input screen gives the transaction exchange.
class TransactionScreen {
public:
    virtual ~TransactionScreen() = default;
    // The 204-character request; for the sales and estimate screens also records DupCode and
    // LastRequestRows (whatever the outcome).
    virtual QString buildRequest() = 0;
    // Request accepted: store the page, advance the linked rows, open the confirmation screen
    // and close this one.
    virtual void accepted() = 0;
    virtual void focusFirstField() = 0;
    // The texts compared with the start of ReplyMessage.
    virtual QStringList jobNotStartedTexts() const = 0;
    // The estimate screen writes D.VBD after a warning or a failed send.
    virtual bool writesEstimateNote() const { return false; }

    virtual bool executeVisible() const = 0;
    virtual void setExecuteVisible(bool visible) = 0;
    virtual void setCancelVisible(bool visible) = 0;
    virtual void focusMenuButton() = 0;
    virtual void showWarning(const QString& warning) = 0;     // lblWar
    virtual void showJobNotStarted(const QString& message) = 0;  // lblError

    // The requests of this screen whose sends had no known outcome. Sending one of them again
    // from this screen asks the user first; an answer to another request leaves them unknown.
    QStringList uncertainRequests;
};

// The box of a send whose outcome is unknown, and the question before the same request again.
inline const QString NoReplyTitle = QStringLiteral("ホスト応答なし");
inline const QString NoReplyText =
    QStringLiteral("ホストからの応答がありません。入力はホストに登録されている可能性があります。");
constexpr int NoReplyStyle = 48;
inline const QString ResendText = QStringLiteral("前回の送信結果が不明です。同じ内容をもう一度送信しますか？");
inline const QString ResendTitle = QStringLiteral("確認メッセージ");
constexpr int ResendStyle = 292;  // Yes/No, question, No the default

// How the last transaction went (for tests and the screens). Unknown: the request went out and
// no answer could be read (or the send was lost on the way); Withheld: the user chose not to
// send again a request whose earlier outcome is unknown.
enum class TransactionOutcome { Busy, Accepted, Warning, JobNotStarted, NotSent, Unknown, Withheld };
TransactionOutcome RunTransaction(TransactionScreen& screen);

}  // namespace term
