/*
 * Makes the one TerminalState at the first terminal() call and resets it by assignment.
 */
#include "state/terminal_state.h"

#include <cstring>
#include <memory>

namespace term {

ScreenRecordText::ScreenRecordText()
{
    // Replaces the zeros of bytes{}, so text not yet filled holds blanks.
    std::memset(bytes.ScreenText, ' ', sizeof bytes.ScreenText);
}

namespace {
std::unique_ptr<TerminalState>& slot()
{
    static std::unique_ptr<TerminalState> state = std::make_unique<TerminalState>();
    return state;
}
}  // namespace

TerminalState& terminal() { return *slot(); }

void resetTerminal() { *slot() = TerminalState(); }

}  // namespace term
