/*
 * Gives each script procedure an empty body: nothing is opened, read, copied or changed, no
 * handler is called, and the count is 0. Only values() holds state, one InstallerValues built on
 * the first call and shared by its callers.
 */
#include "installer/script.h"

namespace installer {

InstallerValues& values()
{
    static InstallerValues v;
    return v;
}

void CloseScript() {}
void ChooseScript(InstallerValues&) {}
void RequireScript(InstallerValues&) {}
void ReadPass1(InstallerValues&) {}
void OpenPass2(InstallerValues&) {}
void ReadPass2(InstallerValues&) {}
void SplitCommand(InstallerValues&, QString&, QString&) {}
void MakeScriptDirectories(InstallerValues&) {}
std::int16_t CountCopyLines(InstallerValues&) { return 0; }
void WalkCopyLines(InstallerValues&, const std::function<void(const CopyLine&)>&) {}
void WalkFloppyLines(InstallerValues&, const std::function<void(const FloppyLine&)>&) {}
void CopyIfMissing(const QString&, const QString&) {}
void CopyOverwrite(const QString&, const QString&) {}

}  // namespace installer
