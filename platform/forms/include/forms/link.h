// Conversations between programs (the links of a Label, see controls.h).
//
// A program that offers a conversation registers a service under its link topic,
// "service|topic" (for example "PROGMAN|PROGMAN"); a Label whose LinkTopic names it then opens a
// conversation with it and sends it commands (LinkExecute). Names compare without regard to
// letter case. The toolkit knows no service of its own: whatever answers was registered by the
// program, so that this layer never depends on the programs it talks to.
//
// The link's failures are runtime errors (win::RuntimeError) with the classic numbers below.
#pragma once

#include <QString>

#include <functional>

namespace forms {

namespace linkmode {
constexpr int None = 0;
constexpr int Manual = 2;
}  // namespace linkmode

namespace linkerr {
constexpr int NoAnswer = 282;      // no service answered the topic
constexpr int Refused = 285;       // the service would not perform the command
constexpr int Timeout = 286;       // the service took longer than the link's time-out
constexpr int NoChannel = 293;     // a command sent without an open conversation
constexpr int InvalidValue = 380;  // a property value the link does not take
}  // namespace linkerr

// The classic text of a link error number.
QString linkErrorText(int number);

struct LinkService {
    // Whether the service takes up a conversation now (unset: always).
    std::function<bool()> answers;
    // Performs one command; false when the service refuses it (unset: refuses every command).
    // A win::RuntimeError it throws reaches the sender as it is.
    std::function<bool(const QString& command)> execute;
};

// Registers (or replaces) the service of a topic; unregistering an unknown topic does nothing.
// A conversation already open keeps the service it opened with.
void registerLinkService(const QString& topic, LinkService service);
void unregisterLinkService(const QString& topic);

}  // namespace forms
