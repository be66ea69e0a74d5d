#include "forms/instance.h"

#include "forms/application.h"
#include "forms/form.h"
#include "widgets.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <memory>

#include <unistd.h>

namespace forms {

namespace {

constexpr int AnswerWaitMs = 5000;

struct InstanceState {
    bool decided = false;
    bool previous = false;
    QString name;
    bool remoteTarget = false;     // appActivate went to the other copy
    QPointer<Form> localTarget;    // ... or to a form of this program
};

InstanceState& state()
{
    static InstanceState s;
    return s;
}

Form* findForm(const QString& title)
{
    const auto forms = Form::loadedForms();
    for (Form* f : forms)
        if (f->shown() && f->caption() == title) return f;
    // Like the original: a title that starts the caption will do.
    for (Form* f : forms)
        if (f->shown() && !title.isEmpty() && f->caption().startsWith(title, Qt::CaseInsensitive))
            return f;
    return nullptr;
}

// "% R" is Alt+Space (the window menu), then R. Returns the menu letter, or 0.
QChar windowMenuCommand(const QString& keys)
{
    QString k = keys;
    k.remove(u'~');
    if (k.size() == 3 && k.at(0) == u'%' && k.at(1) == u' ')
        return k.at(2).toUpper();
    return QChar();
}

bool applyKeys(Form* form, const QString& keys)
{
    const QChar command = windowMenuCommand(keys);
    if (command.isNull() || !form || !form->shown())
        return false;
    QWidget* w = form->widget();
    switch (command.unicode()) {
    case u'R':
        if (w->windowState() & Qt::WindowMinimized)
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        else if ((w->windowState() & Qt::WindowMaximized) && form->controlBox()
                 && form->borderStyle() != 0)
            w->showNormal();
        form->activateWindow();
        return true;
    case u'N': w->showMinimized(); return true;
    case u'X': w->showMaximized(); return true;
    case u'C': form->unload(UnloadMode::ControlMenu); return true;
    default: return false;
    }
}

Form* activeForm()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()); app) {
        QWidget* active = QApplication::activeWindow();
        for (Form* f : Form::loadedForms())
            if (f->widget() == active) return f;
    }
    const auto forms = Form::loadedForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if ((*it)->shown()) return *it;
    return nullptr;
}

// One request, one line: "ACTIVATE\t<title>" or "KEYS\t<keys>"; the answer "OK" or "NO" (or
// "QUEUED", below).
QByteArray answer(const QByteArray& line)
{
    const QString request = QString::fromUtf8(line);
    const qsizetype tab = request.indexOf(u'\t');
    const QString verb = request.left(tab);
    const QString argument = tab < 0 ? QString() : request.mid(tab + 1);
    if (verb == u"ACTIVATE") {
        Form* f = findForm(argument);
        if (!f) return "NO\n";
        f->activateWindow();
        state().localTarget = f;
        return "OK\n";
    }
    if (verb == u"KEYS") {
        Form* f = state().localTarget ? state().localTarget.data() : activeForm();
        return applyKeys(f, argument) ? "OK\n" : "NO\n";
    }
    return "NO\n";
}

// Requests are read on a thread of their own, so that a first copy that is busy (a bridge call
// blocks its event loop while the user works on the emulator screen) still answers at once. What
// a request asks of the windows is done on the program's own thread: when that thread is busy
// for longer than the wait below, the answer is "QUEUED" and the request is carried out as soon
// as the first copy runs its event loop again, as the original platform's input queue does.
// VELNOR_INSTANCE_GUI_WAIT_MS, when set, gives that wait in milliseconds (for tests).
constexpr int DefaultGuiWaitMs = 1500;

int guiWaitMs()
{
    static const int wait = [] {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue("VELNOR_INSTANCE_GUI_WAIT_MS", &ok);
        return ok && v >= 0 ? v : DefaultGuiWaitMs;
    }();
    return wait;
}

QByteArray answerOnGuiThread(const QByteArray& line)
{
    struct Pending {
        QSemaphore done;
        QByteArray reply;
    };
    auto pending = std::make_shared<Pending>();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [pending, line] {
            pending->reply = answer(line);
            pending->done.release();
        },
        Qt::QueuedConnection);
    if (pending->done.tryAcquire(1, guiWaitMs()))
        return pending->reply;
    return "QUEUED\n";
}

class ServerThread : public QThread {
public:
    explicit ServerThread(const QString& name) : name_(name) {}
    bool listening() const { return listening_; }
    QSemaphore started;

protected:
    void run() override
    {
        QLocalServer server;
        server.setSocketOptions(QLocalServer::UserAccessOption);
        listening_ = server.listen(name_);
        started.release();
        if (!listening_)
            return;
        QObject::connect(&server, &QLocalServer::newConnection, &server, [&server] {
            while (QLocalSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                    while (socket->canReadLine()) {
                        QByteArray line = socket->readLine(4096);
                        line.chop(line.endsWith('\n') ? 1 : 0);
                        socket->write(answerOnGuiThread(line));
                        socket->flush();
                    }
                });
                QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        exec();
    }

private:
    QString name_;
    bool listening_ = false;
};

ServerThread* serverThread = nullptr;

void stopServer()
{
    if (!serverThread)
        return;
    serverThread->quit();
    serverThread->wait(2000);
}

bool ask(const QString& verb, const QString& argument)
{
    QLocalSocket socket;
    socket.connectToServer(state().name);
    if (!socket.waitForConnected(AnswerWaitMs))
        return false;
    QString arg = argument;
    arg.replace(u'\n', u' ');
    socket.write((verb + u'\t' + arg + u'\n').toUtf8());
    if (!socket.waitForBytesWritten(AnswerWaitMs))
        return false;
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (!socket.waitForReadyRead(AnswerWaitMs))
            return false;
        reply += socket.readAll();
    }
    socket.disconnectFromServer();
    return reply.startsWith("OK") || reply.startsWith("QUEUED");
}

}  // namespace

QString instanceServerName(const QString& program)
{
    const std::filesystem::path machine = detail::machineDirectory();
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(machine, ec);
    if (ec) canonical = machine;
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(canonical.string()),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .left(12);
    QString safe;
    for (QChar c : program.toLower())
        safe += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QChar(u'_');
    return QStringLiteral("velnor-%1-u%2-%3").arg(safe).arg(getuid()).arg(QString::fromLatin1(hash));
}

bool prevInstance()
{
    InstanceState& s = state();
    if (s.decided)
        return s.previous;
    if (!QCoreApplication::instance())
        return false;  // asked before the program started: decide later
    s.decided = true;
    s.name = instanceServerName(exeName());
    // Two copies starting together must not both become the first.
    QLockFile lock(QDir::temp().filePath(s.name + QStringLiteral(".lock")));
    lock.tryLock(AnswerWaitMs);
    {
        QLocalSocket probe;
        probe.connectToServer(s.name);
        if (probe.waitForConnected(1000)) {
            probe.disconnectFromServer();
            s.previous = true;
            return true;
        }
    }
    QLocalServer::removeServer(s.name);  // a socket left by a copy that crashed
    serverThread = new ServerThread(s.name);
    serverThread->start();
    serverThread->started.acquire();
    qAddPostRoutine(stopServer);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, stopServer);
    s.previous = false;
    return false;
}

bool appActivate(const QString& title)
{
    InstanceState& s = state();
    if (s.decided && s.previous) {
        s.remoteTarget = ask(QStringLiteral("ACTIVATE"), title);
        return s.remoteTarget;
    }
    Form* f = findForm(title);
    if (!f)
        return false;
    f->activateWindow();
    s.localTarget = f;
    s.remoteTarget = false;
    return true;
}

bool sendKeys(const QString& keys, bool)
{
    InstanceState& s = state();
    if (s.remoteTarget)
        return ask(QStringLiteral("KEYS"), keys);
    Form* f = s.localTarget ? s.localTarget.data() : activeForm();
    return applyKeys(f, keys);
}

}  // namespace forms
