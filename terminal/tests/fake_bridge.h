// A recording stand-in for the bridge: every send and read with the values the terminal passed,
// scripted completion codes and host screens.
#pragma once

#include "host/exchange.h"
#include "tests/qt_print.h"
#include "win/win.h"

#include <QString>

#include <cstring>
#include <deque>
#include <functional>
#include <vector>

namespace term::test {

struct Call {
    bool send = false;
    int handle = 0;
    int mode = 0, reserved = 0, wait = 0;
    int arg1 = 0, arg2 = 0, arg5 = 0;
    int key = 0, arg4 = 0;
    int length = 0;
    QString data;  // the first `length` bytes of the send, decoded

    // "send 1/5 key 125 -1 <data>" or "read 0/0": one line for table comparisons.
    QString brief() const
    {
        if (!send) return QStringLiteral("read %1/%2").arg(mode).arg(wait);
        QString shown = data;
        shown.replace(QChar(27), QStringLiteral("ESC"));
        return QStringLiteral("send %1/%2 key %3 %4 [%5]").arg(mode).arg(wait).arg(key).arg(arg4).arg(shown);
    }
};

class FakeBridge : public HostBridge {
public:
    FakeBridge() { setBridgeForTesting(this); }
    ~FakeBridge() override { setBridgeForTesting(nullptr); }

    std::vector<Call> calls;
    std::deque<int> sendCodes;     // popped per send; 0 when empty
    std::deque<int> readCodes;     // popped per read; 0 when empty
    std::deque<QString> screens;   // popped per successful read; the last one stays
    bool throwOnCall = false;      // as if the library could not be loaded
    bool throwOnRecv = false;      // as if its read could not be reached
    std::function<void()> onCall;  // run at every call (for example to move a test clock on)

    // The job screen and a reply screen with a status block after the last "/".
    static QString jobScreen() { return QStringLiteral("  MENU   JOB=      ") + QString(1900, u' '); }
    static QString reply(const QString& warning, const QString& message)
    {
        return QStringLiteral("REPLY DATA /") + QString(10, u'-') + FixedText<10>(warning).str() + message;
    }

    std::int32_t send(std::int32_t handle, std::int32_t* code, ::SendControl* control, std::int32_t arg1,
                      std::int32_t arg2, std::int16_t key, std::int16_t arg4, std::int32_t arg5,
                      ::SendRecord* record, std::int32_t* apiReturn) override
    {
        if (throwOnCall) win::raise(win::ErrFileNotFound, QStringLiteral("TXBRIDGE.dll"));
        if (onCall) onCall();
        Call c;
        c.send = true;
        c.handle = handle;
        c.mode = control->ControlMode;
        c.reserved = control->ControlReserved;
        c.wait = control->ControlWait;
        c.arg1 = arg1;
        c.arg2 = arg2;
        c.arg5 = arg5;
        c.key = key;
        c.arg4 = arg4;
        c.length = record->SendLength;
        c.data = win::fromAnsi(record->SendText, std::size_t(std::max<int>(0, record->SendLength)));
        calls.push_back(c);
        *code = pop(sendCodes);
        *apiReturn = *code;
        return *code;
    }

    std::int32_t recv(std::int16_t handle, std::int32_t* code, ::SendControl* control, std::int16_t arg1,
                      std::int32_t arg2, void*, void*, std::int32_t arg5, ::ScreenRecord* record,
                      std::int32_t* apiReturn) override
    {
        if (throwOnCall || throwOnRecv) win::raise(win::ErrFileNotFound, QStringLiteral("TXBRIDGE.dll"));
        if (onCall) onCall();
        Call c;
        c.handle = handle;
        c.mode = control->ControlMode;
        c.reserved = control->ControlReserved;
        c.wait = control->ControlWait;
        c.arg1 = arg1;
        c.arg2 = arg2;
        c.arg5 = arg5;
        calls.push_back(c);
        *code = pop(readCodes);
        if (*code == 0 && !screens.empty()) {
            const QByteArray bytes = win::toAnsi(screens.front());
            if (screens.size() > 1) screens.pop_front();
            const std::size_t n = std::min<std::size_t>(bytes.size(), 1920);
            std::memset(record->ScreenText, ' ', 1920);
            std::memcpy(record->ScreenText, bytes.constData(), n);
            record->ScreenLength = std::int16_t(n);
        }
        *apiReturn = *code;
        return *code;
    }

    QStringList briefs() const
    {
        QStringList out;
        for (const Call& c : calls) out << c.brief();
        return out;
    }
    std::vector<Call> sends() const
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.send) out.push_back(c);
        return out;
    }

private:
    static int pop(std::deque<int>& q)
    {
        if (q.empty()) return 0;
        const int v = q.front();
        q.pop_front();
        return v;
    }
};

}  // namespace term::test
