/*
 * Drives the program from outside in two ways, both switched on by environment variables: message
 * boxes are answered from a file and recorded, and a script of steps plays the part of a person at
 * the keyboard. The script is parsed whole before anything runs, then a shared Run is carried from
 * one single-shot timer to the next, so steps need a running event loop. Keys go through Qt events
 * to whatever has the focus at that moment. The process ends with code 2 for a script that cannot
 * be read or parsed, 3 for a failed step and 4 when the script runs out and the program goes on.
 */
#include "forms/automation.h"

#include "forms/control.h"
#include "forms/focus.h"
#include "forms/form.h"
#include "forms/msgbox.h"
#include "forms/services.h"
#include "widgets.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace forms::automation {

// ---------------------------------------------------------------------------------------------
// Message boxes.

QString escapeRecordText(const QString& text)
{
    // Backslash is escaped along with the separators, so that a text holding a real backslash
    // followed by n comes back as those two characters and not as a line break.
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// The inverse of escapeRecordText. A backslash before any other character yields that character,
// which also covers the doubled backslash; a lone one at the very end is kept as it is.
QString unescapeRecordText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[++i];
        if (n == u'n')
            out += u'\n';
        else if (n == u't')
            out += u'\t';
        else if (n == u'r')
            out += u'\r';
        else
            out += n;
    }
    return out;
}

// A record that cannot be opened gives an empty list, the same as one without boxes. Lines that do
// not fit the format are skipped, among them the empty piece after the final line break.
std::vector<RecordedBox> readBoxRecord(const QString& recordPath)
{
    std::vector<RecordedBox> boxes;
    QFile f(recordPath);
    if (!f.open(QIODevice::ReadOnly))
        return boxes;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        // Splitting before unescaping is what makes four fields certain: tabs inside a title or
        // text are still written as escapes here.
        const QStringList parts = QString::fromUtf8(raw).split(u'\t');
        if (parts.size() != 4)
            continue;
        RecordedBox box;
        QString answer = parts[0];
        box.unanswered = answer.startsWith(u'!');
        if (box.unanswered)
            answer.remove(0, 1);
        bool okAnswer = false, okStyle = false;
        box.answer = answer.toInt(&okAnswer);
        box.style = parts[1].toInt(&okStyle);
        if (!okAnswer || !okStyle)
            continue;
        box.title = unescapeRecordText(parts[2]);
        box.text = unescapeRecordText(parts[3]);
        boxes.push_back(std::move(box));
    }
    return boxes;
}

namespace {

// Answers each box from the queue file and appends one line to the record: answer, style, title
// and text, parted by tabs. Both files are opened anew for each box, so nothing is held in memory
// between boxes.
class ScriptedBoxes : public MessageBoxService {
public:
    ScriptedBoxes(QString record, QString answers) : record_(std::move(record)), answers_(std::move(answers)) {}

    int show(const MessageBox& box) override
    {
        bool answered = false;
        int answer = takeAnswer(answered);
        // With no usable answer the box behaves as if closed, and the record marks this with "!".
        // An OK and Cancel box (style 1) closes with Cancel, so its line starts with "!2", a tab
        // and "1".
        if (!answered)
            answer = closeAnswer(box.style);
        const QString line = (answered ? QString() : QStringLiteral("!")) + QString::number(answer) + u'\t' +
                             QString::number(box.style) + u'\t' + escapeRecordText(box.shownTitle) + u'\t' +
                             escapeRecordText(box.text) + u'\n';
        QFile f(record_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(line.toUtf8());
        return answer;
    }

private:
    // The first answer of the queue, which is rewritten without it.
    int takeAnswer(bool& answered)
    {
        answered = false;
        if (answers_.isEmpty())
            return 0;
        QFile f(answers_);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        QList<QByteArray> lines = f.readAll().split('\n');
        f.close();
        // Blank lines before the first answer are dropped for good, since the rewritten queue
        // starts after them. A queue of "6", "1" gives 6 and leaves "1" for the next box.
        while (!lines.isEmpty() && lines.front().trimmed().isEmpty())
            lines.pop_front();
        if (lines.isEmpty())
            return 0;
        bool ok = false;
        const int answer = lines.front().trimmed().toInt(&ok);
        lines.pop_front();
        // QSaveFile replaces the queue in one go at commit, so the file never holds half of the
        // remaining answers.
        QSaveFile out(answers_);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(lines.join('\n'));
            out.commit();
        }
        // A first line that is no number has been taken off the queue all the same, and the box
        // then counts as unanswered.
        answered = ok;
        return answer;
    }

    QString record_;
    QString answers_;
};

}  // namespace

void installScriptedBoxes(const QString& recordPath, const QString& answersPath)
{
    // Lives as long as the program: the service is not owned by the box layer.
    static std::unique_ptr<ScriptedBoxes> boxes;
    // The new service is installed before the old one is destroyed, so the box layer never points
    // at a deleted object when this is called a second time.
    auto next = std::make_unique<ScriptedBoxes>(recordPath, answersPath);
    setMessageBoxService(next.get());
    boxes = std::move(next);
}

// ---------------------------------------------------------------------------------------------
// Keys.

namespace {

constexpr int stepIntervalMs = 20;
constexpr int defaultExpectPatienceMs = 10000;
// How long the program may take to end by itself after the last step before that counts as a
// failure.
constexpr int endGraceMs = 1000;

// Named keys must match in letter case, while single letters may be given in either case. Returns
// 0 for an unknown name, which parseKeyScript reports as an error.
int qtKeyOf(const QString& name)
{
    static const std::map<QString, int> named = {
        {QStringLiteral("Return"), Qt::Key_Return},       {QStringLiteral("Enter"), Qt::Key_Return},
        {QStringLiteral("Escape"), Qt::Key_Escape},       {QStringLiteral("Tab"), Qt::Key_Tab},
        {QStringLiteral("Space"), Qt::Key_Space},         {QStringLiteral("Backspace"), Qt::Key_Backspace},
        {QStringLiteral("Delete"), Qt::Key_Delete},       {QStringLiteral("Insert"), Qt::Key_Insert},
        {QStringLiteral("Home"), Qt::Key_Home},           {QStringLiteral("End"), Qt::Key_End},
        {QStringLiteral("PageUp"), Qt::Key_PageUp},       {QStringLiteral("PageDown"), Qt::Key_PageDown},
        {QStringLiteral("Left"), Qt::Key_Left},           {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("Up"), Qt::Key_Up},               {QStringLiteral("Down"), Qt::Key_Down},
    };
    if (auto it = named.find(name); it != named.end())
        return it->second;
    if (name.size() == 1) {
        const QChar c = name[0].toUpper();
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            return c.unicode();  // Qt::Key_A.. and Qt::Key_0.. are the characters' codes
    }
    // F1 to F12 are consecutive codes in Qt: "F10" gives n = 10 and so Key_F1 + 9.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == u'F') {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 12)
            return Qt::Key_F1 + n - 1;
    }
    return 0;
}

// "key [shift|ctrl|alt ...] NAME": the key and its modifiers; key 0 when not understood.
int parseKey(const QString& rest, Qt::KeyboardModifiers& mods)
{
    mods = Qt::NoModifier;
    QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return 0;
    // The last word is left for the key, so every word before it has to be a modifier: "ctrl shift
    // Home" gives two modifiers and Home, "foo Home" gives 0.
    while (words.size() > 1) {
        const QString m = words.front().toLower();
        if (m == u"shift")
            mods |= Qt::ShiftModifier;
        else if (m == u"ctrl")
            mods |= Qt::ControlModifier;
        else if (m == u"alt")
            mods |= Qt::AltModifier;
        else
            return 0;
        words.pop_front();
    }
    return qtKeyOf(words.front());
}

// Where a person's keys go: a modal window of the desktop's own when one is open, else the
// control with the keyboard focus, else a window of the program that is no form (the
// emulator's screen).
QWidget* keyTarget()
{
    // The modal window comes first because the focus tracker knows only the toolkit's controls and
    // may still name one behind that window.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal->focusWidget() ? modal->focusWidget() : modal;
    if (Control* c = FocusTracker::instance().current())
        return c->widget();
    return QApplication::focusWidget();
}

void sendKey(QWidget* target, int qtKey, Qt::KeyboardModifiers mods, const QString& text)
{
    // The press is handled before sendEvent returns and may close the form and delete the widget.
    // The guarded pointer then turns null and the release is not sent.
    QPointer<QWidget> w = target;
    if (!w)
        return;
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(w, &press);
    if (w) {
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
        QApplication::sendEvent(w, &release);
    }
}

// Text widgets insert the event's text, not its key code, so a letter key needs both: A gives "a",
// or "A" with Shift. With Ctrl or Alt the text stays empty, so that the key acts as a command and
// inserts nothing.
QString textOfKey(int qtKey, Qt::KeyboardModifiers mods)
{
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        const QChar c(char16_t(u'a' + (qtKey - Qt::Key_A)));
        return (mods & Qt::ShiftModifier) ? c.toUpper() : c;
    }
    if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde)
        return QString(QChar(char16_t(qtKey)));
    return {};
}

void typeText(const QString& text)
{
    for (QChar ch : text) {
        // For ASCII the key code is the upper-case character, so "a" goes out as Key_A with the
        // text "a". Other characters, Japanese for example, have key 0 and are carried by the text
        // alone. The target is looked up for each character, as one may move the focus.
        const int key = ch.unicode() < 128 ? ch.toUpper().unicode() : 0;
        sendKey(keyTarget(), key, Qt::NoModifier, QString(ch));
    }
}

// The form a person looks at: the one with the keyboard focus, else the last one shown.
Form* activeForm()
{
    if (Control* c = FocusTracker::instance().current())
        return &c->form();
    Form* last = nullptr;
    for (Form* f : Form::loadedForms())
        if (f->shown())
            last = f;
    return last;
}

bool anyFormShown()
{
    for (Form* f : Form::loadedForms())
        if (f->shown())
            return true;
    return false;
}

void say(QString message)
{
    // Control characters become dots to keep the output readable; line breaks stay because
    // describe() puts each label on a line of its own.
    for (QChar& c : message)
        if (c.unicode() < 0x20 && c != u'\n')
            c = u'.';
    std::fprintf(stderr, "keyscript: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
}

// What the form shows, to tell why an expectation failed: its captions (never the text of a
// text box, which may hold a password).
QString describe(Form* form)
{
    if (!form)
        return QStringLiteral("no form is shown");
    QString out = QStringLiteral("%1 \"%2\"").arg(form->name(), form->caption());
    for (Control* c : form->controls()) {
        if (c->kind() != Kind::Label || !c->visible())
            continue;
        const QString caption = static_cast<Label*>(c)->caption().trimmed();
        if (caption.isEmpty())
            continue;
        // An index of 0 or more marks a member of a control array, shown as name(index).
        const QString name = c->index() >= 0 ? QStringLiteral("%1(%2)").arg(c->name()).arg(c->index()) : c->name();
        out += QStringLiteral("\n  %1=[%2]").arg(name, caption);
    }
    return out;
}

bool saveShot(const QString& path)
{
    QPixmap image;
    if (QScreen* display = QGuiApplication::primaryScreen())
        image = display->grabWindow(0);
    if (image.isNull()) {
        // A platform without a frame buffer to read: the form in front.
        if (Form* form = activeForm())
            image = form->widget()->grab();
    }
    return !image.isNull() && image.save(path, "PNG");
}

// The person takes the diskette out of drive A: (its folder in the machine goes), or puts the one
// in a folder in (the folder's files become the drive's). False, with the reason, when it cannot.
bool diskette(const QString& what, QString& why)
{
    namespace fs = std::filesystem;
    const fs::path drive = detail::machineDirectory() / "a";
    std::error_code ec;
    // Taking out comes first for both forms of the step, so the new diskette's files never mix
    // with those of the old one. A drive folder that does not exist is no error.
    fs::remove_all(drive, ec);
    if (ec) {
        why = QStringLiteral("the diskette cannot be taken out: %1").arg(QString::fromLocal8Bit(ec.message().c_str()));
        return false;
    }
    if (what == u"out")
        return true;
    // Skips the three characters of "in "; parseKeyScript lets through only "out" or "in" with a
    // folder.
    const fs::path source = fs::path(what.mid(3).trimmed().toStdString());
    if (!fs::is_directory(source, ec)) {
        why = QStringLiteral("no diskette folder %1").arg(what.mid(3).trimmed());
        return false;
    }
    fs::copy(source, drive, fs::copy_options::recursive, ec);
    if (ec) {
        why = QStringLiteral("the diskette cannot be put in: %1").arg(QString::fromLocal8Bit(ec.message().c_str()));
        return false;
    }
    return true;
}

// The state of one script, shared by its ticks. Each pending timer holds a reference, so it lives
// until a tick sets no further timer.
struct Run {
    QStringList steps;
    // Index of the step the next tick runs; tick() moves it on before running the step.
    int next = 0;
    bool started = false;
    QElapsedTimer waiting;  // an expect step waiting for its form
    int patienceMs = defaultExpectPatienceMs;
    QElapsedTimer ended;    // the script has run out
};

// Wait asks for the same step again at the next tick; Fail ends the script and the program.
enum class Outcome { Done, Wait, Fail };

Outcome runStep(Run& run, const QString& step)
{
    const QString verb = step.section(u' ', 0, 0);
    // Only the one blank after the verb is dropped, so "type  ab" types a blank and then "ab". For
    // a step without an argument this is empty.
    const QString rest = step.mid(verb.size() + 1);
    if (verb == u"type") {
        typeText(rest);
    } else if (verb == u"key") {
        Qt::KeyboardModifiers mods;
        const int key = parseKey(rest, mods);
        sendKey(keyTarget(), key, mods, textOfKey(key, mods));
    } else if (verb == u"expect") {
        Form* form = activeForm();
        if (form && form->name() == rest) {
            // Stops the clock, so that the next expect step gets the full patience again.
            run.waiting.invalidate();
            return Outcome::Done;
        }
        // The clock starts at the first miss and runs on over the repeats. With the default
        // patience that is up to about 500 tries, one every 20 ms; a patience of 0 fails at the
        // first miss.
        if (!run.waiting.isValid())
            run.waiting.start();
        if (run.waiting.elapsed() < run.patienceMs)
            return Outcome::Wait;
        say(QStringLiteral("expected %1, the screen is %2").arg(rest, describe(form)));
        return Outcome::Fail;
    } else if (verb == u"shot") {
        if (!saveShot(rest)) {
            say(QStringLiteral("cannot save %1").arg(rest));
            return Outcome::Fail;
        }
    } else if (verb == u"close") {
        if (Form* form = activeForm())
            form->widget()->close();
    } else if (verb == u"diskette") {
        QString why;
        if (!diskette(rest, why)) {
            say(why);
            return Outcome::Fail;
        }
    }
    return Outcome::Done;
}

void tick(const std::shared_ptr<Run>& run);

// Each tick is a timer of its own, set before the step runs: a step whose handler runs an event
// loop of its own (a window that waits for the user) has the next steps run inside that loop.
void schedule(const std::shared_ptr<Run>& run)
{
    // With the application as context, a timer still pending when the application object goes is
    // dropped and not fired.
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(stepIntervalMs, app, [run] { tick(run); });
}

void tick(const std::shared_ptr<Run>& run)
{
    // Looks again at each tick until a form is shown, without a limit. The first step runs one
    // tick after that.
    if (!run->started) {
        schedule(run);
        if (!anyFormShown())
            return;
        run->started = true;
        return;
    }
    if (run->next >= run->steps.size()) {
        if (!run->ended.isValid())
            run->ended.start();
        // Ticks go on through the grace period, so a program whose last step closes it can leave
        // its event loop normally and never reaches the exit code 4.
        if (run->ended.elapsed() < endGraceMs) {
            schedule(run);
            return;
        }
        say(QStringLiteral("the script ended while the program still runs"));
        end(4);
        return;
    }
    // The index is moved on before the step runs. If the step opens a modal loop, the ticks inside
    // it go on with the following step and do not repeat this one.
    const int index = run->next++;
    schedule(run);
    // Named by its verb only: what a type step types may be a password.
    const QString verb = run->steps[index].section(u' ', 0, 0);
    Outcome outcome;
    // Sending keys runs the program's own handlers, whose exceptions can come back through here.
    // They are turned into a failed step and so do not leave the timer's callback into Qt's event
    // loop.
    try {
        outcome = runStep(*run, run->steps[index]);
    } catch (const std::exception& e) {
        say(QStringLiteral("step %1 (%2) failed: %3").arg(index + 1).arg(verb, QString::fromLocal8Bit(e.what())));
        outcome = Outcome::Fail;
    } catch (...) {
        say(QStringLiteral("step %1 (%2) failed").arg(index + 1).arg(verb));
        outcome = Outcome::Fail;
    }
    // Goes back only when no nested tick has moved the script on meanwhile; otherwise steps
    // already done would run again.
    if (outcome == Outcome::Wait && run->next == index + 1)
        run->next = index;  // the same step again at the next tick
    if (outcome == Outcome::Fail) {
        // The next tick is already scheduled. Skipping to the end keeps it from running further
        // steps if end() returns, as a test's replacement does.
        run->next = int(run->steps.size());
        end(3);
    }
}

}  // namespace

// Checks the whole script before any step runs and brings each line into the form runStep expects.
// On failure steps is left untouched and error names the line, counted from 1 with blank and
// comment lines included.
bool parseKeyScript(const QString& text, QStringList& steps, QString& error)
{
    QStringList out;
    int number = 0;
    for (QString line : text.split(u'\n')) {
        ++number;
        line.remove(u'\r');
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const QString verb = trimmed.section(u' ', 0, 0);
        const QString rest = trimmed.mid(verb.size()).trimmed();
        const auto fail = [&](const QString& why) {
            error = QStringLiteral("line %1: %2: %3").arg(number).arg(why, trimmed);
            return false;
        };
        if (verb == u"type") {
            // The text as written after "type " (its blanks kept).
            const qsizetype from = line.indexOf(QStringLiteral("type")) + 5;
            // Taken from the untrimmed line, so blanks at the end are typed too, while an
            // indentation before the verb is not: "  type ab " becomes "type ab ".
            out << QStringLiteral("type ") + line.mid(from);
        } else if (verb == u"key") {
            Qt::KeyboardModifiers mods;
            if (parseKey(rest, mods) == 0)
                return fail(QStringLiteral("unknown key"));
            out << QStringLiteral("key ") + rest;
        } else if (verb == u"expect" || verb == u"shot") {
            if (rest.isEmpty())
                return fail(QStringLiteral("%1 of what").arg(verb));
            out << verb + u' ' + rest;
        } else if (verb == u"close") {
            if (!rest.isEmpty())
                return fail(QStringLiteral("close takes nothing more"));
            out << verb;
        } else if (verb == u"diskette") {
            if (rest != u"out" && !(rest.startsWith(QStringLiteral("in ")) && !rest.mid(3).trimmed().isEmpty()))
                return fail(QStringLiteral("diskette out, or diskette in FOLDER"));
            out << verb + u' ' + rest;
        } else {
            return fail(QStringLiteral("not understood"));
        }
    }
    steps = out;
    return true;
}

// Returns at once; the steps run later from the event loop.
void startKeyScript(const QStringList& steps)
{
    auto run = std::make_shared<Run>();
    run->steps = steps;
    bool ok = false;
    const int patience = qEnvironmentVariableIntValue("VELNOR_EXPECT_PATIENCE_MS", &ok);
    // An unset, non-numeric or negative value keeps the default of ten seconds.
    if (ok && patience >= 0)
        run->patienceMs = patience;
    schedule(run);
}

void installFromEnvironment()
{
    const QString record = qEnvironmentVariable("VELNOR_BOX_RECORD");
    // The boxes do not depend on the script: either can be switched on alone. Without an answers
    // file every box is answered as if closed, and still recorded.
    if (!record.isEmpty())
        installScriptedBoxes(record, qEnvironmentVariable("VELNOR_BOX_ANSWERS"));

    const QString script = qEnvironmentVariable("VELNOR_KEY_SCRIPT");
    if (script.isEmpty())
        return;
    QFile file(script);
    QStringList steps;
    QString error;
    if (!file.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("cannot read %1").arg(script));
        end(2);
        return;
    }
    if (!parseKeyScript(QString::fromUtf8(file.readAll()), steps, error)) {
        say(error);
        end(2);
        return;
    }
    startKeyScript(steps);
}

}  // namespace forms::automation
