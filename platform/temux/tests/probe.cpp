// velnor_temux_probe: a small client program for the daemon tests. Each argument is one TEMUXAPI call;
// each call prints one line "name result code [value]" and flushes, so that a test can follow a
// probe that is still running.
//   open | close | connect:H:PATH | disconnect:H | send:H:MODE:WAIT:KEY:FIELD[:TEXT] (TEXT "\e" = ESC)
//   recv:H:MODE:WAIT (value: the first screen row, trimmed; "JOB=" if the screen holds it)
//   sense:H | start:H | wait:H | end:H | sleep:MS
//   window (value: the emulator window's width and height, its display's available width and
//   height, the cell's width and height, and the position of its frame; "none" without a window)
// --gui first makes a QApplication (the emulator screen then has a window).
#include "temuxapi.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Cuts at no more than maxParts - 1 colons, so the last part keeps its own: "connect:1:a:b" with 3
// gives "connect", "1" and "a:b". The result holds at least one part, even for an empty text, so
// p[0] can be read without a test.
std::vector<std::string> split(const std::string& text, std::size_t maxParts)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() + 1 < maxParts) {
        auto colon = text.find(':', start);
        if (colon == std::string::npos)
            break;
        parts.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// A missing part and a text without leading digits both give 0, so "recv:1" reads with mode 0 and
// wait 0.
int number(const std::vector<std::string>& p, std::size_t i)
{
    return i < p.size() ? std::atoi(p[i].c_str()) : 0;
}

// The blank before the value is printed only with a value: tests compare whole lines such as
// "start 0 0". Without the flush, output to a pipe would stay in the buffer until the probe ends,
// and a test waiting for a line would not see it.
void print(const std::string& name, int32_t result, int32_t code, const std::string& value = {})
{
    std::printf("%s %d %d%s%s\n", name.c_str(), result, code, value.empty() ? "" : " ", value.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    // Declared outside the if so that the application lives until main returns; a window needs it
    // throughout the calls.
    std::unique_ptr<QApplication> app;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--gui") == 0) {
        // Qt takes argc by reference and may remove options of its own from argv, so the loop
        // below reads both only after this.
        app = std::make_unique<QApplication>(argc, argv);
        first = 2;
    }
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        // The limit keeps colons within the last field: "send:1:1:5:125:-1:A:B" with 7 parts sends
        // the text "A:B", and a connect path may hold them too.
        const auto p = split(arg, arg.rfind("send:", 0) == 0 ? 7 : arg.rfind("connect:", 0) == 0 ? 3 : 4);
        const std::string& name = p[0];
        // Both start at -1, so a code that the call leaves alone is not printed as 0.
        int32_t code = -1;
        int32_t result = -1;
        if (name == "open") {
            int16_t h = -1;
            result = TemuxOpen(&h, &code);
            print(name, result, code, std::to_string(h));
        } else if (name == "close") {
            result = TemuxClose(1, &code);
            print(name, result, code);
        } else if (name == "connect") {
            result = TemuxConnect(static_cast<int16_t>(number(p, 1)), &code, nullptr, p.size() > 2 ? p[2].c_str() : "");
            print(name, result, code);
        } else if (name == "disconnect") {
            result = TemuxDisconnect(number(p, 1), &code, 1, 5);
            print(name, result, code);
        } else if (name == "send") {
            const std::string given = p.size() > 6 ? p[6] : "";
            std::string text;
            for (std::size_t i = 0; i < given.size(); ++i) {
                // Only the pair \e is replaced; a backslash before another character, or at the
                // end, is sent as it is. "\e1" becomes two bytes, ESC and "1".
                if (given[i] == '\\' && i + 1 < given.size() && given[i + 1] == 'e') {
                    text += '\x1b';
                    ++i;
                } else {
                    text += given[i];
                }
            }
            TemuxSendControl control{static_cast<int16_t>(number(p, 2)), 0, static_cast<int16_t>(number(p, 3))};
            // The length counts the bytes after the replacement. The descriptor only points into
            // text, which must therefore outlive the call.
            TemuxSendDescriptor desc{static_cast<int16_t>(text.size()), text.c_str()};
            // A FIELD left out is passed as 0, while sendText in the test support passes -1 by
            // default; write -1 to get the same call.
            result = TemuxSend(number(p, 1), &code, &control, 0, 1, static_cast<int16_t>(number(p, 4)),
                               static_cast<int16_t>(number(p, 5)), 0, &desc);
            print(name, result, code);
        } else if (name == "recv") {
            TemuxSendControl control{static_cast<int16_t>(number(p, 2)), 0, static_cast<int16_t>(number(p, 3))};
            const TemuxRecvBlock* block = nullptr;
            result = TemuxRecv(static_cast<int16_t>(number(p, 1)), &code, &control, 0, 1, nullptr, nullptr, 0, &block);
            std::string value;
            if (result == 0 && block) {
                // The text is copied because the block must not be read after its release. The
                // release has a code of its own, so that the printed one stays the code of the
                // read.
                std::string screen(block->BlockText, block->BlockLength);
                std::string row = screen.substr(0, 80);
                // In a row of blanks nothing is found, npos + 1 wraps to 0 and the whole row is
                // erased; the line then ends after the code.
                row.erase(row.find_last_not_of(' ') + 1);
                // The search covers the whole screen, not just the row that is printed otherwise.
                value = screen.find("JOB=") != std::string::npos ? "JOB=" : row;
                int32_t releaseCode = -1;
                TemuxRelease(static_cast<int16_t>(number(p, 1)), &releaseCode, block);
            }
            print(name, result, code, value);
        } else if (name == "sense") {
            // The call gets two places in one zeroed area; the flag printed is the third byte of
            // the second, area[4]. It prints as 0 when the call writes nothing there.
            unsigned char area[10] = {};
            result = TemuxSense(static_cast<int16_t>(number(p, 1)), &code, area, area + 2);
            print(name, result, code, std::to_string(area[4]));
        } else if (name == "start") {
            result = TemuxScreenStart(number(p, 1), &code, "", 0);
            print(name, result, code);
        } else if (name == "wait") {
            result = TemuxScreenWait(number(p, 1), &code, 0);
            print(name, result, code);
        } else if (name == "end") {
            result = TemuxScreenEnd(number(p, 1), &code);
            print(name, result, code);
        } else if (name == "window") {
            std::string value = "none";
            // Without --gui there are no widgets and the value stays "none". The loop does not
            // stop at a match, so with several windows the last one counts.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || !w->windowTitle().startsWith(QLatin1String("TEMUX")))
                    continue;
                const QRect area = w->screen()->availableGeometry();
                const QSize cell = w->property("cellSize").toSize();
                // The position is that of the frame but the size is that of the contents, without
                // the frame.
                const QRect frame(w->frameGeometry().topLeft(), w->size());
                // These eight values follow name, result and code, which makes the eleven fields
                // the display test splits the line into.
                value = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                            .arg(frame.width()).arg(frame.height()).arg(area.width()).arg(area.height())
                            .arg(cell.width()).arg(cell.height()).arg(frame.x()).arg(frame.y())
                            .toStdString();
            }
            print(name, 0, 0, value);
        } else if (name == "sleep") {
            // This blocks the thread: no Qt events are handled meanwhile, so a window neither
            // repaints nor takes keys.
            std::this_thread::sleep_for(std::chrono::milliseconds(number(p, 1)));
            print(name, 0, 0);
        } else {
            // Calls before the unknown one have already run; those after it are skipped. A
            // TEMUXAPI call that fails does not end the probe: its codes are printed and the exit
            // code stays 0.
            std::fprintf(stderr, "velnor_temux_probe: unknown call %s\n", arg.c_str());
            return 2;
        }
    }
    return 0;
}
