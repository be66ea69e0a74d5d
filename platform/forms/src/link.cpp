/*
 * Keeps one table of link services for the whole process, found by topic, and lets a Label hold a
 * conversation with one of them. A label looks its service up when its topic or mode is set and
 * keeps it in link_; linkExecute then uses that held service without another lookup. Failures are
 * thrown as win::RuntimeError with a number from linkerr and the text that linkErrorText gives for
 * it.
 */
#include "forms/link.h"

#include "forms/controls.h"
#include "forms/services.h"
#include "win/win.h"

#include <QHash>

#include <mutex>

namespace forms {

namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<const LinkService>> services;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Service and topic names compare without regard to letter case.
QString keyOf(const QString& topic) { return topic.toUpper(); }

// The shared reference keeps the service alive after the lock is released, even if it is
// unregistered meanwhile. An unknown topic gives null.
std::shared_ptr<const LinkService> serviceOf(const QString& topic)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.services.value(keyOf(topic));
}

[[noreturn]] void raiseLink(int number, const QString& detail)
{
    throw win::RuntimeError(number, linkErrorText(number), detail);
}

// The service of the topic when it answers now, else NoAnswer.
std::shared_ptr<const LinkService> openService(const QString& topic)
{
    std::shared_ptr<const LinkService> service;
    if (!topic.isEmpty()) service = serviceOf(topic);
    // A service without an answers function counts as answering. The function runs after serviceOf
    // has released the mutex, so it may itself register or unregister services.
    if (!service || (service->answers && !service->answers()))
        raiseLink(linkerr::NoAnswer, topic.isEmpty() ? QStringLiteral("no topic") : topic);
    return service;
}

}  // namespace

QString linkErrorText(int number)
{
    switch (number) {
    case linkerr::NoAnswer: return QStringLiteral("No foreign application responded to a DDE initiate");
    case linkerr::Refused: return QStringLiteral("Foreign application won't perform DDE method or operation");
    case linkerr::Timeout: return QStringLiteral("Timeout while waiting for DDE response");
    case linkerr::NoChannel: return QStringLiteral("DDE method invoked with no channel open");
    case linkerr::InvalidValue: return QStringLiteral("Invalid property value");
    default: return win::errorText(number);
    }
}

void registerLinkService(const QString& topic, LinkService service)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Registering a topic again replaces the entry, but labels that already hold the old service
    // keep it.
    r.services.insert(keyOf(topic), std::make_shared<const LinkService>(std::move(service)));
}

void unregisterLinkService(const QString& topic)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.services.remove(keyOf(topic));
}

// ---------------------------------------------------------------------------------------------
void Label::setLinkTopic(const QString& topic)
{
    const int mode = linkMode_;
    // The old link is closed before the lookup, so if openService throws, the label has the new
    // topic, no service and mode None. The earlier mode comes back only after the new service has
    // answered.
    link_.reset();
    linkMode_ = linkmode::None;
    linkTopic_ = topic;
    if (topic.isEmpty()) return;
    std::shared_ptr<const LinkService> service = openService(topic);
    if (mode != linkmode::None) {
        link_ = std::move(service);
        linkMode_ = mode;
    }
}

void Label::setLinkMode(int mode)
{
    if (mode != linkmode::None && mode != linkmode::Manual)
        raiseLink(linkerr::InvalidValue, QStringLiteral("LinkMode %1").arg(mode));
    if (mode == linkmode::None) {
        link_.reset();
        linkMode_ = linkmode::None;
        return;
    }
    if (linkMode_ == mode) return;
    // The service is opened before the mode changes, so a failed open leaves the mode as it was.
    link_ = openService(linkTopic_);
    linkMode_ = mode;
}

void Label::setLinkTimeout(int tenths)
{
    if (tenths < -1) raiseLink(linkerr::InvalidValue, QStringLiteral("LinkTimeout %1").arg(tenths));
    linkTimeout_ = tenths;
}

void Label::linkExecute(const QString& command)
{
    if (linkMode_ == linkmode::None || !link_) raiseLink(linkerr::NoChannel, command);
    // The conversation's own reference: a command may replace the registration or close this link.
    const std::shared_ptr<const LinkService> service = link_;
    const QDateTime sent = now();
    const bool done = service->execute && service->execute(command);
    if (!done) raiseLink(linkerr::Refused, command);
    // The timeout counts tenths of a second: 50 allows 5000 ms, and -1 counts as 65535 tenths,
    // about 109 minutes. The command is measured after it returns, not interrupted, so Timeout can
    // follow a command that was carried out.
    const qint64 allowed = 100LL * (linkTimeout_ < 0 ? 65535 : linkTimeout_);
    if (sent.msecsTo(now()) > allowed) raiseLink(linkerr::Timeout, command);
}

}  // namespace forms
