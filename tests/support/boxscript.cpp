/*
 * Answers message boxes from a file instead of waiting for a user, and keeps a record of them.
 * Once installFromEnvironment() has registered the service, show() takes the next line of the
 * answers file and appends the answer and the box to the record. The files are opened anew for
 * each box, so programs run one after another share one queue.
 */
#include "boxscript.h"

#include "forms/msgbox.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSaveFile>

#include <cstdlib>

namespace boxscript {
namespace {

class ScriptedBoxes : public forms::MessageBoxService {
public:
    ScriptedBoxes(QString record, QString answers) : record_(std::move(record)), answers_(std::move(answers)) {}

    int show(const forms::MessageBox& box) override
    {
        bool answered = false;
        int answer = takeAnswer(answered);
        // Without a usable answer the box acts as if closed, and the record marks it with "!".
        if (!answered)
            answer = forms::closeAnswer(box.style);
        const QString line = (answered ? QString() : QStringLiteral("!")) + QString::number(answer) + u'\t' +
                             QString::number(box.style) + u'\t' + escape(box.shownTitle) + u'\t' +
                             escape(box.text) + u'\n';
        QFile f(record_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(line.toUtf8());
        return answer;
    }

private:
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
        // Skips blank lines, such as the end left after the last answer was taken.
        while (!lines.isEmpty() && lines.front().trimmed().isEmpty())
            lines.pop_front();
        if (lines.isEmpty())
            return 0;
        bool ok = false;
        const int answer = lines.front().trimmed().toInt(&ok);
        lines.pop_front();
        QSaveFile out(answers_);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(lines.join('\n'));
            out.commit();
        }
        // A line that is not a number is used up all the same, but counts as no answer.
        answered = ok;
        return answer;
    }

    QString record_;
    QString answers_;
};

}  // namespace

bool installFromEnvironment()
{
    const char* record = std::getenv("VELNOR_BOX_RECORD");
    if (!record || !*record)
        return false;
    const char* answers = std::getenv("VELNOR_BOX_ANSWERS");
    // Static, because the service is registered by address and must outlive this call.
    static ScriptedBoxes boxes(QString::fromLocal8Bit(record), answers ? QString::fromLocal8Bit(answers) : QString());
    forms::setMessageBoxService(&boxes);
    return true;
}

}  // namespace boxscript
