// velnor_fresh_machine: makes a fresh machine for the demo and by hand: machine.ini for the family,
// the Windows tree with the emulator product installed, and the simulated host's data with one
// account.
//
//   velnor_fresh_machine [--platform 2|1|0|3] [--user NAME] [--ntshell 1|0]
//                        [--host-user USER] [--host-password PASSWORD] [--force] [DIR]
//
// DIR defaults to the machine VELNOR_MACHINE names (or the default machine). An existing
// machine.ini is replaced only with --force; files already in the machine are kept.
#include "simhost.h"
#include "win/win.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: velnor_fresh_machine [--platform 2|1|0|3] [--user NAME] [--ntshell 1|0]\n"
                 "                            [--host-user USER] [--host-password PASSWORD] [--force] [DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string platform = "2";
    std::string user;
    std::string ntshell = "1";
    std::string hostUser = "USER01";
    std::string hostPassword = "PASS01";
    bool force = false;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--platform") {
            if (!value(platform) || (platform != "0" && platform != "1" && platform != "2" && platform != "3"))
                return usage();
        } else if (a == "--user") {
            if (!value(user) || user.empty() || user.find_first_of("\\/:*?\"<>|\n") != std::string::npos)
                return usage();
        } else if (a == "--ntshell") {
            if (!value(ntshell) || (ntshell != "0" && ntshell != "1")) return usage();
        } else if (a == "--host-user") {
            if (!value(hostUser)) return usage();
        } else if (a == "--host-password") {
            if (!value(hostPassword)) return usage();
        } else if (a == "--force") {
            force = true;
        } else if (!a.empty() && a[0] != '-' && dir.empty()) {
            dir = a;
        } else {
            return usage();
        }
    }
    try {
        const fs::path machine = fs::absolute(dir.empty() ? win::machineDir() : fs::path(dir));
        ::setenv("VELNOR_MACHINE", machine.c_str(), 1);
        const fs::path ini = machine / "machine.ini";
        if (fs::exists(ini) && !force) {
            std::fprintf(stderr, "velnor_fresh_machine: %s already holds a machine.ini (--force replaces it)\n",
                         machine.c_str());
            return 1;
        }
        win::ensureMachine(machine);
        {
            std::ofstream out(ini, std::ios::trunc);
            out << "[machine]\nplatform=" << platform << "\nntshell=" << ntshell << "\ncdrom=D\n";
            if (!user.empty()) out << "user=" << user << "\n";
            if (!out.flush()) {
                std::fprintf(stderr, "velnor_fresh_machine: cannot write %s\n", ini.c_str());
                return 1;
            }
        }
        win::layOutFreshMachine();
        simhost::seedHost(machine, hostUser, hostPassword);
        std::printf("fresh machine %s: platform %s, Windows in %s, host account %s\n", machine.c_str(),
                    platform.c_str(), win::windowsDir().toUtf8().constData(), hostUser.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velnor_fresh_machine: %s\n", e.what());
        return 1;
    }
}
