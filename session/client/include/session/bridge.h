// TXBRIDGE as the session programs and the terminal reach it, and the way the session programs'
// steps report a platform failure. The bridge's Windows path stands here and nowhere else.
//
//   session::Bridge bridge;                              // nothing loaded yet
//   decltype(&KC_CLOSE) kcClose = nullptr;
//   bridge.bind(kcClose, "KC_CLOSE")(handle, &code, &ret);   // loads, looks up, calls
//
// The library is loaded from its Windows path at the first call that needs it; each function is
// looked up at its own first call and kept in the caller's slot. A library that cannot be loaded,
// or that lacks the function, raises win::RuntimeError and is tried again at the next call.
#pragma once

#include "win/win.h"

#include <QString>

#include <memory>

namespace session {

inline const QString BridgePath = QStringLiteral("c:\\VELNOR\\APLI\\TXBRIDGE.dll");

class Bridge {
public:
    // The function kept in slot, looked up by name while the slot is still empty.
    template <typename F>
    F bind(F& slot, const char* name)
    {
        if (!slot)
            slot = library().function<F>(name);
        return slot;
    }

private:
    win::Library& library();
    std::unique_ptr<win::Library> library_;
};

// What a program tells the user when the bridge cannot be loaded or lacks a function.
QString bridgeUnusableText();

// A step that cannot go on: what to tell the user.
struct Failure {
    QString text;
};

// The step's text followed by the platform's error: "what" LF "(エラー 53: ...)".
QString describe(const QString& what, const win::RuntimeError& e);

// Runs a step; a platform failure becomes a Failure with the step's text and the error.
template <typename Step>
auto step(const QString& what, Step&& run) -> decltype(run())
{
    try {
        return run();
    } catch (const win::RuntimeError& e) {
        throw Failure{describe(what, e)};
    }
}

}  // namespace session
