// Tells how it was started: its folder, its arguments and the machine it belongs to.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    std::printf("cwd=%s\n", std::filesystem::current_path().c_str());
    for (int i = 1; i < argc; ++i) std::printf("arg=%s\n", argv[i]);
    const char* machine = std::getenv("VELNOR_MACHINE");
    std::printf("machine=%s\n", machine ? machine : "");
    return argc - 1;
}
