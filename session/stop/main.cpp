// QL6STOP: ends the working day's host session: disconnects it from the host, closes it and
// clears both markers. No window; it shows nothing, not even on failure, and always clears the
// markers. The exit status is 0 when every step could be carried out, 1 otherwise.
#include "session/bridge.h"
#include "session/files.h"
#include "txbridge.h"
#include "win/win.h"

#include <cstdint>

namespace {

// TXBRIDGE, bound by its path at the first call of each function.
session::Bridge bridge;
decltype(&KC_DISCONNECT) kcDisconnect = nullptr;
decltype(&KC_CLOSE) kcClose = nullptr;

std::int16_t SessionHandle = 0;
std::int32_t CompletionCode = 0;
std::int32_t ApiReturn = 0;
std::int32_t DiscOption1 = 0;
std::int32_t DiscOption2 = 0;

void disconnect() { bridge.bind(kcDisconnect, "KC_DISCONNECT")(SessionHandle, &CompletionCode, DiscOption1, DiscOption2, &ApiReturn); }
void close() { bridge.bind(kcClose, "KC_CLOSE")(SessionHandle, &CompletionCode, &ApiReturn); }

int Main()
{
    bool complete = true;
    int LastHandle = 0;

    // A handle file that is missing or holds no number gives handle 0, which no session has:
    // the disconnect fails, nothing is searched, and the close and the markers still run.
    try {
        SessionHandle = session::readHandle(session::HandleFile);
    } catch (const win::RuntimeError&) {
        SessionHandle = 0;
        complete = false;
    }

    try {
        DiscOption2 = 5;
        DiscOption1 = 1;
        disconnect();
        if (CompletionCode != 0) {
            LastHandle = SessionHandle;
            for (int HandleIndex = 1; HandleIndex <= LastHandle; ++HandleIndex) {
                SessionHandle = std::int16_t(HandleIndex);
                disconnect();
                if (CompletionCode == 0)
                    break;
            }
        }
        close();
        if (CompletionCode != 0) {
            for (int HandleIndex = 1; HandleIndex <= LastHandle; ++HandleIndex) {
                SessionHandle = std::int16_t(HandleIndex);
                close();
                if (CompletionCode == 0)
                    break;
            }
        }
    } catch (const win::RuntimeError&) {
        // The bridge cannot be loaded or lacks a function: the markers are cleared all the same.
        complete = false;
    }

    for (const QString& marker : {session::RunMarkerFile, session::OnlineMarkerWriteName}) {
        try {
            session::writeMarker(marker, false);
        } catch (const win::RuntimeError&) {
            complete = false;
        }
    }
    return complete ? 0 : 1;
}

}  // namespace

int main()
{
    try {
        return Main();
    } catch (...) {
        return 1;
    }
}
