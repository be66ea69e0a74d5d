// A label's link to a registered service, on a real label of a shown form.
#include "fixture.h"
#include "error_of.h"

using win::testing::errorOf;

namespace {

// A service that answers while `up` is set and performs every command but "[no]".
struct EchoService {
    // The callbacks registered here keep the address of this object, so it must stay in place
    // until its destructor unregisters the topic.
    explicit EchoService(const QString& topic) : topic(topic)
    {
        // The first callback reads up each time it is called, so a test can take the service down
        // or bring it back after registering.
        forms::registerLinkService(topic, {[this] { return up; },
                                           [this](const QString& command) {
                                               // Recorded before the answer is given, so a refused
                                               // command is in the list too.
                                               received << command;
                                               // Calling an empty std::function would throw, and
                                               // most tests leave the hook unset.
                                               if (onCommand) onCommand();
                                               return command != "[no]";
                                           }});
    }
    // Ends the registration while the members that the callbacks use still exist.
    ~EchoService() { forms::unregisterLinkService(topic); }

    QString topic;
    bool up = true;
    QStringList received;
    // Runs while a command is being performed; the timeout test uses it to let time pass.
    std::function<void()> onCommand;
};

}  // namespace

TEST(LabelLink, OpensAManualConversationAndSendsCommands)
{
    FormsCleanup cleanup;
    EchoService echo("ECHO|SYSTEM");
    forms::Label& label = *shownTinyForm()->lblMsg;
    EXPECT_EQ(label.linkMode(), 0);
    EXPECT_EQ(label.linkTimeout(), 50);

    label.setLinkTopic("echo|system");  // names compare without regard to case
    EXPECT_EQ(label.linkMode(), 0);     // setting the topic opens nothing
    label.setLinkMode(forms::linkmode::Manual);
    label.setLinkMode(forms::linkmode::Manual);  // no second opening, no error
    label.setLinkTimeout(100);
    label.linkExecute("[one]");
    label.linkExecute("[two]");
    // The service's false reaches the caller as an error, although the command did arrive, as the
    // next check shows.
    EXPECT_EQ(errorOf([&] { label.linkExecute("[no]"); }), forms::linkerr::Refused);
    EXPECT_EQ(echo.received, (QStringList{"[one]", "[two]", "[no]"}));
    EXPECT_EQ(label.linkMode(), 2);  // a refused command leaves the conversation open

    label.setLinkMode(forms::linkmode::None);
    label.setLinkTopic("");
    EXPECT_EQ(errorOf([&] { label.linkExecute("[three]"); }), forms::linkerr::NoChannel);
    // Still three, so the command on the closed link failed before it reached the service.
    EXPECT_EQ(echo.received.size(), 3);
}

TEST(LabelLink, ATopicThatNobodyAnswersRaises282AndKeepsTheLinkClosed)
{
    FormsCleanup cleanup;
    EchoService echo("ECHO|SYSTEM");
    echo.up = false;
    forms::Label& label = *shownTinyForm()->lblMsg;

    // In turn: a registered service that is down, an unknown name, a name without its second half,
    // and a known name with another second half.
    for (const QString topic : {"ECHO|SYSTEM", "NOBODY|SYSTEM", "ECHO", "ECHO|OTHER"}) {
        SCOPED_TRACE(topic.toStdString());
        EXPECT_EQ(errorOf([&] { label.setLinkTopic(topic); }), forms::linkerr::NoAnswer);
        // The assignment raises and yet the label keeps the new topic, so the opening below fails
        // on that same topic.
        EXPECT_EQ(label.linkTopic(), topic);
        EXPECT_EQ(errorOf([&] { label.setLinkMode(forms::linkmode::Manual); }), forms::linkerr::NoAnswer);
        EXPECT_EQ(label.linkMode(), 0);
        EXPECT_EQ(errorOf([&] { label.linkExecute("[x]"); }), forms::linkerr::NoChannel);
    }
    label.setLinkTopic("");  // always taken
    // The empty topic can be assigned without an error, but there is nothing to open with it.
    EXPECT_EQ(errorOf([&] { label.setLinkMode(forms::linkmode::Manual); }), forms::linkerr::NoAnswer);

    // The service comes up: the same label now opens.
    echo.up = true;
    // The topic was emptied above, so it has to be set again before the link can open.
    label.setLinkTopic("ECHO|SYSTEM");
    label.setLinkMode(forms::linkmode::Manual);
    label.linkExecute("[x]");
    EXPECT_EQ(echo.received, QStringList{"[x]"});

    // The error carries the toolkit's classic text.
    try {
        label.setLinkTopic("NOBODY|SYSTEM");
        // Without this the test would pass when nothing is thrown, since the text is only checked
        // in the catch.
        ADD_FAILURE() << "no error";
    } catch (const win::RuntimeError& e) {
        EXPECT_EQ(e.text(), "No foreign application responded to a DDE initiate");
    }
}

TEST(LabelLink, ANewTopicOnAnOpenLinkReopensWithItsOwnService)
{
    FormsCleanup cleanup;
    EchoService first("ONE|T");
    EchoService second("TWO|T");
    forms::Label& label = *shownTinyForm()->lblMsg;
    label.setLinkTopic("ONE|T");
    label.setLinkMode(forms::linkmode::Manual);
    // On an open link the new topic connects at once, so no second setLinkMode is needed before
    // the command.
    label.setLinkTopic("TWO|T");
    EXPECT_EQ(label.linkMode(), 2);
    label.linkExecute("[a]");
    EXPECT_EQ(first.received, QStringList{});
    EXPECT_EQ(second.received, QStringList{"[a]"});

    // A topic that does not answer closes the link.
    second.up = false;
    // The label already has this topic. Assigning it again still asks the service, finds it down
    // and closes the link.
    EXPECT_EQ(errorOf([&] { label.setLinkTopic("TWO|T"); }), forms::linkerr::NoAnswer);
    EXPECT_EQ(label.linkMode(), 0);
}

TEST(LabelLink, ACommandThatOutlastsTheTimeoutRaises286AfterItWasPerformed)
{
    FormsCleanup cleanup;
    forms::test::FakeServices fake;
    EchoService echo("ECHO|SYSTEM");
    qint64 takes = 0;
    // Moves the fake clock on instead of waiting, so a command of 6553 seconds costs the test no
    // time. Both variables are captured by reference, so each case can set its own duration.
    echo.onCommand = [&] { fake.clock = fake.clock.addMSecs(takes); };
    forms::Label& label = *shownTinyForm()->lblMsg;
    label.setLinkTopic("ECHO|SYSTEM");
    label.setLinkMode(forms::linkmode::Manual);

    struct Case {
        int timeout;
        qint64 takes;
        int error;
    };
    // The timeout counts tenths of a second: 100 allows 10000 ms, and one millisecond more raises.
    // A timeout of -1 acts as 65535 tenths, which is 6553500 ms. With 0, a command that takes no
    // time still passes.
    for (const Case c : {Case{100, 10000, 0}, Case{100, 10001, forms::linkerr::Timeout},
                         Case{-1, 6553500, 0}, Case{-1, 6553501, forms::linkerr::Timeout},
                         Case{0, 0, 0}}) {
        SCOPED_TRACE(c.timeout);
        label.setLinkTimeout(c.timeout);
        takes = c.takes;
        EXPECT_EQ(errorOf([&] { label.linkExecute("[x]"); }), c.error);
    }
    // All five commands arrived, including the two that raised: the timeout is reported after the
    // work and does not undo it.
    EXPECT_EQ(echo.received.size(), 5);
}

TEST(LabelLink, RefusesModesAndTimeoutsItDoesNotHave)
{
    FormsCleanup cleanup;
    EchoService echo("ECHO|SYSTEM");
    forms::Label& label = *shownTinyForm()->lblMsg;
    label.setLinkTopic("ECHO|SYSTEM");
    for (int mode : {1, 3, 4, -1}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(errorOf([&] { label.setLinkMode(mode); }), forms::linkerr::InvalidValue);
        // A refused mode leaves the link as it was, closed.
        EXPECT_EQ(label.linkMode(), 0);
    }
    // -1 is a valid timeout, so -2 is the first value below the range. The default of 50 stays in
    // force after the error.
    EXPECT_EQ(errorOf([&] { label.setLinkTimeout(-2); }), forms::linkerr::InvalidValue);
    EXPECT_EQ(label.linkTimeout(), 50);
}
