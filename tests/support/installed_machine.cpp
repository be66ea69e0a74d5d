#include "installed_machine.h"

#include "session/bridge.h"

#include "forms/automation.h"
#include "temuxtesting.h"
#include "txbridge.h"
#include "win/win.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "simhost.h"

namespace fs = std::filesystem;

namespace testsupport {

fs::path binDir() { return VELNOR_TEST_BIN_DIR; }
fs::path libDir() { return VELNOR_TEST_LIB_DIR; }
fs::path programPath(const QString& name) { return binDir() / name.toStdString(); }
fs::path bridgeLibrary() { return VELNOR_TEST_TXBRIDGE; }
fs::path recordingBridgeLibrary() { return VELNOR_TEST_RECBRIDGE; }
fs::path temuxDaemon() { return temuxtest::daemonProgram(); }

namespace {

const QString& BridgeWinPath = session::BridgePath;

void copyInto(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    // Overwriting is what lets useRecordingBridge() replace the bridge that the constructor has
    // already put at the same path.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

}  // namespace

InstalledMachine::InstalledMachine() : InstalledMachine(Options{}) {}

InstalledMachine::InstalledMachine(const Options& options) : options_(options), machine_(options.platform)
{
    machine_.makeDir(QStringLiteral("C:\\VELNOR\\APLI"));
    machine_.makeDir(QStringLiteral("C:\\VELNOR\\QL6DATA"));
    machine_.makeDir(QStringLiteral("C:\\VELNOR\\WORK"));
    machine_.makeDir(QStringLiteral("C:\\TEMUX"));
    if (options_.installBridge)
        copyInto(bridgeLibrary(), machine_.linuxPath(BridgeWinPath));
    if (options_.writeEmu)
        machine_.writeFile(QStringLiteral("C:\\TEMUX\\EMU.emd"),
                           {QStringLiteral("[TEMUX]"), QStringLiteral("ConnPathName=") + options_.connPath});
    if (options_.seedHost)
        simhost::seedHost(machine_.path(), options_.hostUser.toStdString(), options_.hostPassword.toStdString());
    fs::create_directories(fs::path(boxDir().toStdString()));
}

InstalledMachine::~InstalledMachine()
{
    for (auto& p : processes_)
        endIfRunning(*p);
    processes_.clear();
    stopDaemon();
}

// -- the bridge ------------------------------------------------------------------------------------

void InstalledMachine::useRecordingBridge()
{
    copyInto(recordingBridgeLibrary(), machine_.linuxPath(BridgeWinPath));
}

QStringList InstalledMachine::bridgeCalls() const
{
    QFile f(QString::fromStdString((path() / "bridge-calls.log").string()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList InstalledMachine::bridgeCalls(const QString& name) const
{
    QStringList out;
    // The blank after the name keeps out functions whose longer names begin the same way; a line
    // holding the name alone also counts.
    for (const QString& line : bridgeCalls())
        if (line.startsWith(name + u' ') || line == name)
            out << line;
    return out;
}

// Entries add up: ("KC_SEND", 18, 2) and then ("KC_RECV", 5) give "KC_SEND:18:2,KC_RECV:5:1". The
// text reaches a program through its environment, so only programs started afterwards see it.
void InstalledMachine::injectBridgeFailure(const QString& function, int code, int count)
{
    if (!bridgeFail_.isEmpty())
        bridgeFail_ += u',';
    bridgeFail_ += function + u':' + QString::number(code) + u':' + QString::number(count);
}

// -- message boxes ---------------------------------------------------------------------------------

QString InstalledMachine::boxDir() const { return QString::fromStdString((path() / "boxes").string()); }

void InstalledMachine::queueBoxAnswers(std::initializer_list<int> answers)
{
    // Appending puts new answers behind those not yet used. {4, 2} becomes two lines, taken by the
    // first and the second box.
    QFile f(boxDir() + QStringLiteral("/answers"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error("cannot write the box answers");
    for (int a : answers)
        f.write(QByteArray::number(a) + '\n');
}

std::vector<ShownBox> InstalledMachine::shownBoxes() const
{
    return forms::automation::readBoxRecord(boxDir() + QStringLiteral("/shown"));
}

// -- programs --------------------------------------------------------------------------------------

void InstalledMachine::setEnv(const QString& name, const QString& value) { extraEnv_.insert(name, value); }

QProcessEnvironment InstalledMachine::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELNOR_MACHINE"), QString::fromStdString(path().string()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELNOR_BOX_RECORD"), boxDir() + QStringLiteral("/shown"));
    env.insert(QStringLiteral("VELNOR_BOX_ANSWERS"), boxDir() + QStringLiteral("/answers"));
    // Without injected failures the variable is removed, so that one inherited from the caller's
    // environment can't make bridge calls fail.
    if (!bridgeFail_.isEmpty())
        env.insert(QStringLiteral("VELNOR_BRIDGE_FAIL"), bridgeFail_);
    else
        env.remove(QStringLiteral("VELNOR_BRIDGE_FAIL"));
    // The extra variables come last so that setEnv() can override any value set above, such as the
    // offscreen platform.
    for (const QString& key : extraEnv_.keys())
        env.insert(key, extraEnv_.value(key));
    return env;
}

QProcess* InstalledMachine::start(const QString& program, const QStringList& args)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(environment());
    p->setWorkingDirectory(QString::fromStdString(path().string()));
    p->start(QString::fromStdString(programPath(program).string()), args);
    if (!p->waitForStarted(10000))
        throw std::runtime_error("cannot start " + program.toStdString());
    // The fixture keeps ownership. The returned pointer stays valid when the vector grows, because
    // only the unique_ptr moves, not the QProcess.
    processes_.push_back(std::move(p));
    return processes_.back().get();
}

ProcessResult InstalledMachine::finish(QProcess* p, int timeoutMs)
{
    return waitForResult(p, timeoutMs);
}

void endIfRunning(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.kill();
    p.waitForFinished(5000);
}

ProcessResult waitForResult(QProcess* p, int timeoutMs)
{
    ProcessResult r;
    if (!p->waitForFinished(timeoutMs)) {
        r.timedOut = true;
        endIfRunning(*p);
    }
    r.out = p->readAllStandardOutput();
    r.err = p->readAllStandardError();
    r.crashed = !r.timedOut && p->exitStatus() == QProcess::CrashExit;
    r.exitCode = (r.timedOut || r.crashed) ? -1 : p->exitCode();
    return r;
}

ProcessResult InstalledMachine::run(const QString& program, const QStringList& args, int timeoutMs)
{
    return finish(start(program, args), timeoutMs);
}

bool InstalledMachine::waitFor(const std::function<bool()>& condition, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so it runs at least once even with a time-out
    // of 0. A slow condition can overrun the limit, as the time is checked only between calls.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// -- the emulator ----------------------------------------------------------------------------------

std::optional<int> InstalledMachine::daemonPid() const
{
    const pid_t pid = temuxtest::daemonPid(path());
    if (pid == 0)
        return std::nullopt;
    return pid;
}

void InstalledMachine::stopDaemon()
{
    temuxtest::endDaemon(path());
}

QString InstalledMachine::temuxLog() const
{
    QFile f(QString::fromStdString((path() / "temux" / "temux.log").string()));
    // A log that does not exist yet reads as empty, so tests can poll it from the moment they
    // start a program.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// -- the bridge of the test process ----------------------------------------------------------------

struct BridgeClient::Impl {
    void* lib = nullptr;
    template <typename F>
    F fn(const char* name)
    {
        // Callers pass the type taken from the declaration in txbridge.h, so the compiler checks
        // their arguments although the function is found by name at run time.
        auto f = reinterpret_cast<F>(::dlsym(lib, name));
        if (!f)
            throw std::runtime_error(std::string("bridge function missing: ") + name);
        return f;
    }
};

BridgeClient::BridgeClient() : impl_(std::make_unique<Impl>())
{
    // Loads the built library directly and not the copy on the machine, so useRecordingBridge()
    // has no effect on calls made here. RTLD_NOW makes unresolved functions fail at this point
    // instead of at a later call.
    impl_->lib = ::dlopen(bridgeLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!impl_->lib)
        throw std::runtime_error("cannot load the bridge: " + bridgeLibrary().string());
}

BridgeClient::~BridgeClient()
{
    if (impl_->lib)
        ::dlclose(impl_->lib);
}

int BridgeClient::open(int16_t& handle)
{
    // Starting at -1 keeps a call that sets no completion code from passing as success, here and
    // in the methods below.
    int32_t code = -1, ret = 0;
    impl_->fn<decltype(&KC_OPEN)>("KC_OPEN")(&handle, &code, &ret);
    return code;
}

int BridgeClient::connect(int16_t handle, const QString& connPath)
{
    int32_t code = -1, ret = 0;
    // Held in a variable because the bridge gets a bare pointer, which must stay valid during the
    // call.
    const QByteArray path = win::toAnsi(connPath);
    impl_->fn<decltype(&KC_CONNECT)>("KC_CONNECT")(handle, &code, nullptr, path.constData(), &ret);
    return code;
}

int BridgeClient::disconnect(int handle)
{
    int32_t code = -1, ret = 0;
    impl_->fn<decltype(&KC_DISCONNECT)>("KC_DISCONNECT")(handle, &code, 1, 5, &ret);
    return code;
}

int BridgeClient::close()
{
    int32_t code = -1, ret = 0;
    impl_->fn<decltype(&KC_CLOSE)>("KC_CLOSE")(1, &code, &ret);
    return code;
}

int BridgeClient::send(int16_t handle, const QString& text, int key, int waitSeconds)
{
    int32_t code = -1, ret = 0;
    SendControl control{1, 0, int16_t(waitSeconds)};
    auto rec = std::make_unique<SendRecord>();
    // The whole field is filled with blanks first, so what follows the text is defined.
    std::memset(rec->SendText, ' ', sizeof rec->SendText);
    // Converted before it is cut, because the field's limit counts bytes and a Japanese character
    // can take two. SendLength is the length after the cut: "LOGON HOX,VELNOR01,PW4711" gives 25.
    const QByteArray bytes = win::toAnsi(text).left(int(sizeof rec->SendText));
    std::memcpy(rec->SendText, bytes.constData(), size_t(bytes.size()));
    rec->SendLength = int16_t(bytes.size());
    impl_->fn<decltype(&KC_SEND)>("KC_SEND")(handle, &code, &control, 0, 1, int16_t(key), -1, 0, rec.get(), &ret);
    return code;
}

QString BridgeClient::screen(int16_t handle)
{
    int32_t code = -1, ret = 0;
    SendControl control{0, 0, 0};
    auto rec = std::make_unique<ScreenRecord>();
    std::memset(rec.get(), 0, sizeof *rec);
    impl_->fn<decltype(&KC_RECV)>("KC_RECV")(handle, &code, &control, 0, 1, nullptr, nullptr, 0, rec.get(), &ret);
    // Both results must be 0; otherwise the caller gets an empty string, which a search for screen
    // text simply won't match.
    if (ret != 0 || code != 0)
        return {};
    // The reported length is capped so that a larger value can't carry the read past 1921 bytes.
    return win::fromAnsi(rec->ScreenText, size_t(std::min<int>(rec->ScreenLength, 1921)));
}

int BridgeClient::logOn(int16_t handle, const QString& user, const QString& password)
{
    // Returns the completion code of the send only; whether the host accepted the user has to be
    // read from screen().
    return send(handle, QStringLiteral("LOGON HOX,") + user + u',' + password, 125);
}

}  // namespace testsupport
