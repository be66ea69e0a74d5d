#include "host/exchange.h"

#include "state/fields.h"

#include "forms/msgbox.h"
#include "forms/services.h"
#include "session/bridge.h"
#include "session/files.h"
#include "win/win.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace term {

void endProgram()
{
    forms::end(0);
    throw ProgramEnded{};
}

// ---------------------------------------------------------------------------------------------
// The bridge library.
namespace {

class LibraryBridge : public HostBridge {
public:
    std::int32_t send(std::int32_t handle, std::int32_t* code, ::SendControl* control, std::int32_t arg1,
                      std::int32_t arg2, std::int16_t key, std::int16_t arg4, std::int32_t arg5,
                      ::SendRecord* record, std::int32_t* apiReturn) override
    {
        bindBoth();
        return send_(handle, code, control, arg1, arg2, key, arg4, arg5, record, apiReturn);
    }
    std::int32_t recv(std::int16_t handle, std::int32_t* code, ::SendControl* control, std::int16_t arg1,
                      std::int32_t arg2, void* area1, void* area2, std::int32_t arg5, ::ScreenRecord* record,
                      std::int32_t* apiReturn) override
    {
        bindBoth();
        return recv_(handle, code, control, arg1, arg2, area1, area2, arg5, record, apiReturn);
    }

private:
    // Both functions at the first host call: a library that lacks the read fails before any
    // request has gone out, never between a send and its reply.
    void bindBoth()
    {
        bridge_.bind(send_, "KC_SEND");
        bridge_.bind(recv_, "KC_RECV");
    }

    session::Bridge bridge_;
    decltype(&KC_SEND) send_ = nullptr;
    decltype(&KC_RECV) recv_ = nullptr;
};

std::unique_ptr<LibraryBridge>& librarySlot()
{
    static std::unique_ptr<LibraryBridge> bridge;
    return bridge;
}
HostBridge* testBridge = nullptr;

// The two receive areas: passed to every read, never set or read by the terminal.
char recvArea1[256];
char recvArea2[256];

bool showsJobScreen() { return terminal().ScreenRecord.ScreenText.str().contains(u"JOB="); }

// The busy pointer while a host call may wait (none where there is no application).
class BusyPointer {
public:
    BusyPointer() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (shown_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyPointer()
    {
        if (shown_) QGuiApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool shown_;
};

}  // namespace

HostBridge& libraryBridge()
{
    auto& b = librarySlot();
    if (!b) b = std::make_unique<LibraryBridge>();
    return *b;
}

HostBridge& bridge()
{
    if (testBridge) return *testBridge;
    return libraryBridge();
}

void setBridgeForTesting(HostBridge* b) { testBridge = b; }

void unloadBridge() { librarySlot().reset(); }

// ---------------------------------------------------------------------------------------------
// Sends and reads.
std::int32_t SendToHost(int controlMode, int wait, int key, int fourthValue, const QString& data, int length)
{
    auto& st = terminal();
    st.SendControl = {std::int16_t(controlMode), 0, std::int16_t(wait)};
    st.SendArg1 = 0;
    st.SendArg2 = 1;
    st.SendKey = std::int16_t(key);
    st.SendArg4 = std::int16_t(fourthValue);
    st.SendArg5 = 0;
    st.SendRecord.SendLength = std::int16_t(length);
    st.SendRecord.SendText = data;

    // The ANSI form of the record: the text in code page 932, cut or padded to its 4,097 bytes.
    ::SendRecord record{};
    record.SendLength = st.SendRecord.SendLength;
    const QByteArray ansi = win::toAnsi(st.SendRecord.SendText.str());
    std::memset(record.SendText, ' ', sizeof record.SendText);
    std::memcpy(record.SendText, ansi.constData(), std::min<std::size_t>(ansi.size(), sizeof record.SendText));

    const BusyPointer busy;
    bridge().send(st.SessionHandle, &st.CompletionCode, &st.SendControl, st.SendArg1, st.SendArg2, st.SendKey,
                  st.SendArg4, st.SendArg5, &record, &st.ApiReturn);

    st.SendRecord.SendLength = record.SendLength;
    st.SendRecord.SendText = win::fromAnsi(record.SendText, sizeof record.SendText);
    return st.CompletionCode;
}

std::int32_t ReadHostScreen(int controlMode, int wait)
{
    auto& st = terminal();
    st.SendControl = {std::int16_t(controlMode), 0, std::int16_t(wait)};
    st.SendArg1 = 0;
    st.SendArg2 = 1;
    st.SendArg5 = 0;
    // The record's bytes stay between reads (see ScreenRecordText), so its ANSI form is at hand.
    auto& record = st.ScreenRecord.bytes;
    std::optional<BusyPointer> busy;
    if (controlMode != 0) busy.emplace();
    bridge().recv(st.SessionHandle, &st.CompletionCode, &st.SendControl, st.SendArg1, st.SendArg2, recvArea1,
                  recvArea2, st.SendArg5, &record, &st.ApiReturn);
    st.ScreenRecord.ScreenText = win::fromAnsi(record.ScreenText, sizeof record.ScreenText);
    return st.CompletionCode;
}

QString keyboardReset() { return QStringLiteral("\x1bQ"); }

QString logonLine()
{
    const auto& st = terminal();
    return QStringLiteral("LOGON HOX,") + st.HostUser.str() + u',' + trimBlanks(st.HostPassword.str());
}

std::int16_t waitValueOf(const QString& delayCode)
{
    double v = win::val(delayCode);
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, -32768.0, 32767.0);
    return win::cint(v);
}

QString logonErrorText(std::int32_t code)
{
    auto& st = terminal();
    const QString decimal = (code >= 0 ? QStringLiteral(" ") : QString()) + QString::number(code);
    st.StatusText = decimal;
    const double value = win::val(st.StatusText.str());
    const QString text = QStringLiteral("LOGON 出来ません ERROR＿CODE =") + win::hexCode(std::int32_t(value));
    return text.left(30);
}

void takeReplyStatus(const QString& screenText)
{
    auto& st = terminal();
    const QString t = trimBlanks(screenText);
    const int p = int(t.lastIndexOf(u'/')) + 1;  // 0 when there is none
    st.ReplyWarning = t.mid(p + 10, 10);
    st.ReplyMessage = trimBlanks(t.mid(p + 20, 123));
}

// ---------------------------------------------------------------------------------------------
// The job-screen wait, once per run.
void AwaitJobScreen()
{
    auto& st = terminal();
    if (st.RunMarker != QStringLiteral("2")) return;
    st.RunMarker = QStringLiteral("3");

    bool firstPass = true;
    int silentRelogons = 0;  // re-logons that succeeded without bringing the job screen
    for (;;) {
        if (firstPass)
            ReadHostScreen(0, 0);
        else
            ReadHostScreen(1, st.WaitValue);
        firstPass = false;
        if (!showsJobScreen()) {
            SendToHost(1, 10, AidNone, -1, keyboardReset(), 2);
            for (int i = 0; i < 3 && !showsJobScreen(); ++i) ReadHostScreen(1, st.WaitValue);
        }
        if (showsJobScreen()) return;

        // Log on anew: Clear, LOGOFF, Clear and the logon line.
        for (;;) {
            SendToHost(1, 10, AidClear, -1, keyboardReset(), 2);
            SendToHost(1, st.WaitValue, AidEnter, -1, QStringLiteral("LOGOFF"), 6);
            SendToHost(1, 10, AidClear, -1, keyboardReset(), 2);
            const QString line = logonLine();
            const std::int32_t code = SendToHost(1, st.WaitValue, AidEnter, -1, line, int(line.size()));
            if (code == 0 && silentRelogons < MaxSilentRelogons) {
                ++silentRelogons;
                break;
            }
            // A refused logon shows its code; logons that succeed without ever bringing the job
            // screen end the bounded wait with a box of their own.
            QString text;
            if (code != 0) {
                st.ErrorText = logonErrorText(code);
                text = st.ErrorText.str().trimmed();
            } else {
                text = NoJobScreenText;
            }
            const int answer = forms::msgBox(text, 4117, QStringLiteral("ファイルエラー"));
            if (answer != forms::mb::Retry) {
                ReturnToHostMenu();
                endProgram();
            }
            silentRelogons = 0;
        }
    }
}

void ReturnToHostMenu()
{
    auto& st = terminal();
    try {
        SendToHost(1, st.WaitValue, AidPf3, -1, QString(), 0);
    } catch (const win::RuntimeError&) {
        // The bridge could not be reached: the run ends all the same.
    }
    st.CompletionCode = 0;
    st.RunMarker = QStringLiteral(" ");
    try {
        session::writeMarker(session::Marker::Run, false);
    } catch (const win::RuntimeError&) {
    }
}

// ---------------------------------------------------------------------------------------------
// The transaction of an input screen.
namespace {

enum class SendResult { Answered, NotSent, Unknown };

// The request with one retry when the first send is refused; then the reply. A send that was
// lost on the way is never repeated here: the host may have taken it.
SendResult SendRequest(const QString& request)
{
    auto& st = terminal();
    std::int32_t code = SendToHost(2, 0, AidEnter, 6, request, 204);
    if (code != 0 && code != SendUnconfirmed) code = SendToHost(1, st.WaitValue, AidEnter, 6, request, 204);
    if (code == SendUnconfirmed) return SendResult::Unknown;
    if (code != 0) return SendResult::NotSent;
    // A failed read leaves an older screen in ScreenText: never taken for the host's answer. The
    // request went out, so a read that cannot be made at all is no "not sent" either.
    try {
        if (ReadHostScreen(1, st.WaitValue) != 0) return SendResult::Unknown;
    } catch (const win::RuntimeError&) {
        return SendResult::Unknown;
    }
    return SendResult::Answered;
}

}  // namespace

TransactionOutcome RunTransaction(TransactionScreen& screen)
{
    auto& st = terminal();
    if (!screen.executeVisible()) return TransactionOutcome::Busy;
    screen.focusMenuButton();
    screen.setExecuteVisible(false);

    TransactionOutcome outcome = TransactionOutcome::Warning;
    try {
        AwaitJobScreen();
        const QString request = screen.buildRequest();
        if (screen.uncertainRequests.contains(request) &&
            forms::msgBox(ResendText, ResendStyle, ResendTitle) != forms::mb::Yes) {
            // Nothing is sent; the earlier send stays unknown.
            screen.focusFirstField();
            screen.setExecuteVisible(true);
            return TransactionOutcome::Withheld;
        }
        switch (SendRequest(request)) {
        case SendResult::NotSent:
            outcome = TransactionOutcome::NotSent;
            break;
        case SendResult::Unknown:
            outcome = TransactionOutcome::Unknown;
            if (!screen.uncertainRequests.contains(request)) screen.uncertainRequests << request;
            break;
        case SendResult::Answered:
            // A warning or a refusal of this request says nothing of the earlier sends: the user
            // may still come back to one of them.
            break;
        }
        if (outcome == TransactionOutcome::Unknown)
            forms::msgBox(NoReplyText, NoReplyStyle, NoReplyTitle);
        if (outcome == TransactionOutcome::NotSent || outcome == TransactionOutcome::Unknown) {
            screen.focusFirstField();
            st.ReplyMessage.clear();
        } else {
            takeReplyStatus(st.ScreenRecord.ScreenText.str());
            if (st.ReplyWarning.isBlank()) {
                outcome = TransactionOutcome::Accepted;
            } else {
                screen.showWarning(st.ReplyWarning.str());
                screen.focusFirstField();
                st.ReplyWarning = QString();
            }
        }
    } catch (const win::RuntimeError&) {
        // The bridge library could not be reached.
        st.ErrorText = QStringLiteral("「TXBRIDGE.dll」がありません");
        forms::msgBox(st.ErrorText.str().trimmed(), 4112, QStringLiteral("ファイルエラー"));
        screen.focusFirstField();
        st.ReplyMessage.clear();
        outcome = TransactionOutcome::NotSent;
    }
    // Outside the bridge's handler: whatever opening the confirmation does, an accepted entry is
    // never reported as not sent.
    if (outcome == TransactionOutcome::Accepted) {
        screen.uncertainRequests.clear();
        screen.accepted();
        return TransactionOutcome::Accepted;
    }

    if (screen.writesEstimateNote()) {
        try {
            win::writeLine(paths::EstimateNote, st.ReplyMessage.left(1));
        } catch (const win::RuntimeError&) {
        }
    }
    for (const QString& text : screen.jobNotStartedTexts()) {
        if (!st.ReplyMessage.isEmpty() && st.ReplyMessage.startsWith(text)) {
            screen.setCancelVisible(false);
            screen.setExecuteVisible(false);
            screen.showJobNotStarted(st.ReplyMessage);
            return TransactionOutcome::JobNotStarted;
        }
    }
    screen.setExecuteVisible(true);
    return outcome;
}

}  // namespace term
