// The small drawing that decorates the utilities' windows: a telephone beside a modem.
#pragma once

#include <QImage>

namespace utilities {

// A picture of the given size in pixels.
QImage telephonePicture(int width, int height);

}  // namespace utilities
