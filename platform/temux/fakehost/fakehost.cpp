// A stand-in host for building the daemon before the simulated host exists: a logon screen that
// takes "LOGON HOX,<user>,<password>" with the password "TESTPW77", a job screen with "JOB=", PF3
// to a menu, Enter there back to the job screen, LOGOFF back to the logon. Only for the daemon's own build; the real host replaces it.
#include "simhost.h"

#include <algorithm>

namespace simhost {
namespace {

class FakeHost : public HostLink {
public:
    FakeHost() { paint("LOGON PLEASE"); }
    std::string readScreen() override { return screen_; }
    unsigned long screenSerial() const override { return serial_; }
    bool keyboardLocked() const override { return false; }
    bool atMenu() const override { return atMenu_; }
    bool send(const std::string& data, int aid, int) override
    {
        std::string text = data;
        if (text.rfind("\x1bQ", 0) == 0)
            text.erase(0, 2);
        if (aid == AidNone)
            return true;
        const bool wasAtMenu = atMenu_;
        atMenu_ = false;
        if (aid == AidPf3 && loggedOn_) {
            paint("MENU");
            atMenu_ = true;
        } else if (aid == AidEnter && wasAtMenu && text.empty())
            paint("JOB=");
        else if (aid == AidClear)
            paint(loggedOn_ ? "" : "LOGON PLEASE");
        else if (aid == AidEnter && text.rfind("LOGON HOX,", 0) == 0) {
            loggedOn_ = text.size() >= 8 && text.substr(text.size() - 8) == "TESTPW77";
            paint(loggedOn_ ? "JOB=" : "LOGON REFUSED");
            return loggedOn_;
        } else if (aid == AidEnter && text == "LOGOFF") {
            loggedOn_ = false;
            paint("LOGON PLEASE");
        } else if (aid == AidEnter && loggedOn_)
            paint("REPLY " + text.substr(0, 60));
        else
            paint(screen_.substr(0, 80));
        return true;
    }

private:
    void paint(const std::string& first)
    {
        screen_.assign(ScreenBytes, ' ');
        std::copy_n(first.begin(), std::min<std::size_t>(first.size(), ScreenBytes), screen_.begin());
        ++serial_;
    }
    std::string screen_;
    unsigned long serial_ = 0;
    bool loggedOn_ = false;
    bool atMenu_ = false;
};

}  // namespace

std::unique_ptr<HostLink> connectHost(const std::filesystem::path&, const std::string& connPath)
{
    if (!connPath.empty() && connPath != "SIM")
        return nullptr;
    return std::make_unique<FakeHost>();
}

}  // namespace simhost
