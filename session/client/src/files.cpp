#include "session/files.h"

#include "win/win.h"

namespace session {

QString markerPath(Marker marker) {
    return marker == Marker::Run ? RunMarkerFile : OnlineMarkerFile;
}

std::int16_t readHandle(const QString& path) {
    win::InputFile f(path);
    return win::cint(f.readNumber());
}

void writeHandle(std::int16_t handle, const QString& path) {
    win::writeLine(path, win::printNumber(handle));
}

QString readMarker(const QString& path) { return win::readFirstItem(path); }
QString readMarker(Marker marker) { return readMarker(markerPath(marker)); }

bool markerSet(const QString& path) { return readMarker(path) == u"1"; }
bool markerSet(Marker marker) { return markerSet(markerPath(marker)); }

bool markerExists(const QString& path) { return !win::dir(path).isEmpty(); }
bool markerExists(Marker marker) { return markerExists(markerPath(marker)); }

QString markerIfPresent(Marker marker) {
    try {
        if (!markerExists(marker)) return {};
        return readMarker(marker);
    } catch (const win::RuntimeError&) {
        return {};
    }
}

void writeMarker(const QString& path, bool set) {
    win::writeLine(path, set ? QStringLiteral("1") : QStringLiteral(" "));
}
void writeMarker(Marker marker, bool set) { writeMarker(markerPath(marker), set); }

}  // namespace session
