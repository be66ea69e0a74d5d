// What the media tests share: where the build laid the media out, and file helpers.
#pragma once

#include "win/win.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace media::test {

namespace fs = std::filesystem;

inline fs::path mediaDir() { return VELNOR_MEDIA; }
inline fs::path cdDir() { return mediaDir() / "cd"; }
inline fs::path floppyDir() { return mediaDir() / "floppy"; }

inline QByteArray bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

// The media's release date, 1999-03-31 12:00 local time.
inline std::time_t releaseDate()
{
    std::tm t{};
    t.tm_year = 99;
    t.tm_mon = 2;
    t.tm_mday = 31;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

inline struct stat statOf(const fs::path& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// Text decoded from code page 932 that encodes back to the same bytes (no broken byte in it).
inline bool isCleanCp932(const QByteArray& bytes)
{
    const QString text = win::fromAnsi(bytes);
    return !text.contains(QChar(0xFFFD)) && win::toAnsi(text) == bytes;
}

// Every line ends in CR LF, the last one too; no bare CR or LF.
inline bool hasCrLfLines(const QByteArray& bytes)
{
    if (!bytes.endsWith("\r\n")) return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
    }
    return true;
}

}  // namespace media::test
