// The simulated host: the distributor's host application as a terminal session meets it.
// The temux daemon makes one HostLink per connected session and drives it from the session's
// thread; a HostLink is not shared between threads.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace simhost {

constexpr int Rows = 24;
constexpr int Cols = 80;
constexpr int ScreenBytes = Rows * Cols;  // 1920 bytes of code page 932, row after row

// Attention identifiers as the terminal sends them.
constexpr int AidEnter = 125;
constexpr int AidClear = 109;
constexpr int AidPf3 = 243;
constexpr int AidNone = 96;

class HostLink {
public:
    virtual ~HostLink() = default;

    // The current screen: exactly ScreenBytes bytes. Each call counts as one read of the screen
    // (the switch that holds back the job screen counts these).
    virtual std::string readScreen() = 0;
    // Increases whenever the host paints a new screen (reads in wait mode wait for a change).
    virtual unsigned long screenSerial() const = 0;
    // True while the host has not yet answered the last attention key.
    virtual bool keyboardLocked() const = 0;

    // Data typed into the screen (code page 932 bytes; field -1 = at the cursor, n = the start of
    // input field n), then the attention key pressed (AidNone: no key, the data only). ESC "Q" in
    // the data is the emulator's keyboard reset, not typed text. Returns false when the host
    // refuses the send (a test switch); the answer may come later (the slow switch).
    virtual bool send(const std::string& data, int aid, int field) = 0;
};

// A host for a session of the machine; its data lives in <machine>/host/ (made with the default
// sample when missing). Returns null when the connection path names no host we know.
std::unique_ptr<HostLink> connectHost(const std::filesystem::path& machine, const std::string& connPath);

}  // namespace simhost
