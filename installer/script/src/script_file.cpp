/*
 * Keeps the one open script behind a static pointer shared by the reading passes, where null means
 * closed. OpenScript fills it, ReadScriptLine and ScriptAtEnd use it, and CloseScript, also run by
 * ScriptGuard, empties it. One pass must close before another opens.
 */
#include "script_file.h"

#include "forms/msgbox.h"
#include "win/win.h"

#include <memory>

namespace installer {

namespace {
std::unique_ptr<win::InputFile>& fileOne()
{
    static std::unique_ptr<win::InputFile> file;
    return file;
}
}  // namespace

InstallerValues& values()
{
    static InstallerValues v;
    return v;
}

void CloseScript() { fileOne().reset(); }

bool ScriptIsOpen() { return fileOne() != nullptr; }

namespace detail {

void OpenScript(InstallerValues& v)
{
    auto& file = fileOne();
    if (file) throw win::RuntimeError(55, QStringLiteral("File already open"), v.ScriptFile);
    file = std::make_unique<win::InputFile>(v.ScriptFile);
    // Closed before the box and the throw, because the passes create their guard only after this
    // call returns.
    if (file->eof()) {
        file.reset();
        forms::msgBox(QStringLiteral("SETUP.INI の中身がありません。"), forms::mb::OKOnly,
                      QStringLiteral("エラー"));
        throw InstallerEnds{};
    }
}

const QString& ReadScriptLine(InstallerValues& v)
{
    auto& file = fileOne();
    if (!file) win::raise(win::ErrBadFileName, v.ScriptFile);
    v.ScriptLine = file->readLine();
    return v.ScriptLine;
}

bool ScriptAtEnd()
{
    const auto& file = fileOne();
    // With no file open this reports the end, so a loop that tests it first stops.
    return !file || file->eof();
}

ScriptGuard::~ScriptGuard()
{
    CloseScript();
}

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') ++begin;
    while (end > begin && text[end - 1] == u' ') --end;
    return text.mid(begin, end - begin);
}

}  // namespace detail
}  // namespace installer
