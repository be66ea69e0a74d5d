/*
 * Turns failure numbers into one exception type that carries a number, its standard text and an
 * optional detail. An errno from a system call goes through raiseErrno, which maps it to one of
 * the Err numbers and hands over to raise; raise looks up the text and throws. Code that already
 * knows its number calls raise directly. No state is kept between calls.
 */
#include "win/win.h"

#include <cerrno>

namespace win {

namespace {
std::string whatText(int number, const QString& text, const QString& detail) {
    QString s = QStringLiteral("Error %1: %2").arg(number).arg(text);
    if (!detail.isEmpty()) s += QStringLiteral(" (%1)").arg(detail);
    return s.toStdString();
}
}  // namespace

RuntimeError::RuntimeError(int number, const QString& text)
    : RuntimeError(number, text, QString()) {}

// what() gets the combined text, while number, text and detail stay separate, so a handler can
// test the number without parsing the message.
RuntimeError::RuntimeError(int number, const QString& text, const QString& detail)
    : std::runtime_error(whatText(number, text, detail)), number_(number), text_(text),
      detail_(detail) {}

QString errorText(int number) {
    switch (number) {
    case ErrInvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case ErrOverflow: return QStringLiteral("Overflow");
    case ErrBadFileName: return QStringLiteral("Bad file name or number");
    case ErrFileNotFound: return QStringLiteral("File not found");
    case ErrDeviceIO: return QStringLiteral("Device I/O error");
    case ErrDiskFull: return QStringLiteral("Disk full");
    case ErrInputPastEnd: return QStringLiteral("Input past end of file");
    case ErrDeviceUnavailable: return QStringLiteral("Device unavailable");
    case ErrPermissionDenied: return QStringLiteral("Permission denied");
    case ErrDiskNotReady: return QStringLiteral("Disk not ready");
    case ErrPathFileAccess: return QStringLiteral("Path/File access error");
    case ErrPathNotFound: return QStringLiteral("Path not found");
    case ErrRoutineNotFound: return QStringLiteral("Specified DLL function not found");
    // A number without a case still gets a text, so raise can take any int.
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

// Several errno values share one number, so the mapping can't be undone: EACCES and EBUSY both
// become ErrPermissionDenied.
int errorFromErrno(int err) {
    switch (err) {
    case ENOENT: return ErrFileNotFound;
    case ENOTDIR: return ErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY: return ErrPermissionDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return ErrDiskFull;
    case EIO: return ErrDeviceIO;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return ErrBadFileName;
    case ENXIO:
    case ENODEV: return ErrDeviceUnavailable;
    case ENOMEDIUM: return ErrDiskNotReady;
    default: return ErrPathFileAccess;  // EISDIR, EEXIST, ELOOP, EMFILE, ...
    }
}

void raise(int number, const QString& detail) {
    throw RuntimeError(number, errorText(number), detail);
}

// Takes errno as an argument so that callers can save it before cleanup calls such as close
// overwrite it.
void raiseErrno(int err, const QString& detail) {
    raise(errorFromErrno(err), detail);
}

}  // namespace win
