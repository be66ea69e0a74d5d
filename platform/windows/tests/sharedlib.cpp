// A library built as rbtlib and rawdisc are (hidden visibility, one export) over the platform layer,
// for the test that it shares the program's layer.
#include "win/win.h"

#include <cstring>

// Writes the current directory as the library sees it into buf, changes the current directory to
// `next`, and shows a system message box; returns the box's answer.
extern "C" __attribute__((visibility("default"))) int velnor_test_shared(char* buf, int size, const char* next) {
    const QByteArray dir = win::currentDir().toUtf8();
    std::strncpy(buf, dir.constData(), static_cast<std::size_t>(size));
    buf[size - 1] = '\0';
    win::setCurrentDir(QString::fromUtf8(next));
    win::setLastError(win::winerr::NotAllAssigned);
    return win::systemMessageBox(QStringLiteral("from the library"), QString(), 64);
}
