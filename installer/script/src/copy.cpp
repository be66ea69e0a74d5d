// The two copy procedures of every installer copy. The platform's copy writes the whole file
// under a temporary name beside the target and renames it over the target only when complete,
// so a copy that fails midway (a full disk, a source that cannot be read) leaves the old target,
// or none, never a part of the file under the target's name. The copy keeps the source's date
// and attributes (a file from the CD stays read-only).
#include "installer/common.h"
#include "installer/script.h"
#include "win/win.h"

namespace installer {

void CopyIfMissing(const QString& source, const QString& target)
{
    if (PathExists(target)) return;
    win::fileCopy(source, target);
}

void CopyOverwrite(const QString& source, const QString& target)
{
    if (PathExists(target)) {
        const int attributes = win::getAttr(target);
        if (attributes & win::attr::ReadOnly) win::setAttr(target, attributes & 254);
    }
    win::fileCopy(source, target);
}

}  // namespace installer
