#include "utilities/picture.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace utilities {

QImage telephonePicture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(width / 100.0, height / 100.0);
    // The telephone's body with its dial.
    p.setPen(QPen(QColor(0, 0, 96), 2));
    p.setBrush(QColor(230, 230, 230));
    p.drawRoundedRect(QRectF(12, 38, 56, 44), 8, 8);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(40, 60), 14, 14);
    p.setBrush(QColor(0, 0, 96));
    for (int i = 0; i < 10; ++i) {
        const double angle = (i * 30 - 60) * 3.14159265 / 180;
        p.drawEllipse(QPointF(40 + 9 * std::cos(angle), 60 + 9 * std::sin(angle)), 1.6, 1.6);
    }
    // The handset on top.
    QPainterPath handset;
    handset.moveTo(6, 30);
    handset.cubicTo(20, 10, 60, 10, 74, 30);
    handset.lineTo(64, 36);
    handset.cubicTo(54, 24, 26, 24, 16, 36);
    handset.closeSubpath();
    p.setBrush(QColor(0, 0, 160));
    p.drawPath(handset);
    // The modem beside it, with its lamps.
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(72, 62, 24, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 180, 0));
    p.drawEllipse(QPointF(78, 72), 2, 2);
    p.setBrush(QColor(220, 0, 0));
    p.drawEllipse(QPointF(86, 72), 2, 2);
    // The cable between them.
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(68, 72);
    cable.cubicTo(70, 90, 72, 90, 72, 76);
    p.drawPath(cable);
    return image;
}

}  // namespace utilities
