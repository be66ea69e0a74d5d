// The picture in the lower left of every installer screen, drawn at run time.
#pragma once

#include <QImage>

namespace installer::app {

QImage installerPicture();

}  // namespace installer::app
