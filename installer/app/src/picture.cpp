#include "picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace installer::app {

// A disc over a blue evening sky with a road running into the distance: the catalog on its way
// to the dealer's desk. Drawn once; every screen shares it.
QImage installerPicture()
{
    static const QImage picture = [] {
        QImage image(210, 130, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, 130);
        sky.setColorAt(0, QColor(16, 40, 120));
        sky.setColorAt(0.6, QColor(90, 140, 220));
        sky.setColorAt(1, QColor(230, 220, 170));
        p.fillRect(image.rect(), sky);
        // The road.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 70));
        p.drawPolygon(QPolygonF({QPointF(70, 130), QPointF(100, 78), QPointF(110, 78), QPointF(170, 130)}));
        p.setBrush(QColor(250, 220, 60));
        for (int i = 0; i < 4; ++i) {
            const double y = 84 + i * 12, h = 4 + i * 2;
            p.drawRect(QRectF(104 - i * 1.5, y, 2 + i, h));
        }
        // The disc.
        QRadialGradient disc(QPointF(150, 45), 38);
        disc.setColorAt(0, QColor(250, 250, 255));
        disc.setColorAt(0.5, QColor(200, 210, 240));
        disc.setColorAt(0.8, QColor(230, 200, 250));
        disc.setColorAt(1, QColor(170, 180, 210));
        p.setBrush(disc);
        p.setPen(QPen(QColor(120, 120, 150), 1));
        p.drawEllipse(QPointF(160, 42), 32, 32);
        p.setBrush(QColor(90, 140, 220));
        p.drawEllipse(QPointF(160, 42), 7, 7);
        return image;
    }();
    return picture;
}

}  // namespace installer::app
