// A program for the tests that run the layer in a process of its own (copied into a machine):
// prints the current directory, then for each argument the Windows path where the library of that
// name was found, or the error number of the load.
#include "win/win.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::printf("%s\n", win::currentDir().toUtf8().constData());
    for (int i = 1; i < argc; ++i) {
        try {
            const win::Library lib(QString::fromUtf8(argv[i]));
            lib.symbol("velnor_test_answer");
            std::printf("%s\n", lib.path().toUtf8().constData());
        } catch (const win::RuntimeError& e) {
            std::printf("%d\n", e.number());
        }
    }
    return 0;
}
