#include "bookings/bookingicons.h"

#include <QPainter>
#include <QPixmap>

namespace bookingicons {

namespace {

const QColor kNavy(36, 70, 107);
const QColor kGold(224, 168, 58);

QPixmap canvas() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    return p;
}

QPixmap book() {
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(kNavy, 1));
    g.setBrush(QColor(59, 115, 168));
    g.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
    g.setBrush(Qt::white);
    g.drawRect(QRectF(4.5, 12.5, 9, 2));
    g.setPen(QPen(kGold, 1.5));
    g.drawLine(QPointF(6, 5), QPointF(11, 5));
    g.drawLine(QPointF(6, 8), QPointF(10, 8));
    return p;
}

QPixmap notes() {
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(120, 120, 120), 1));
    g.setBrush(QColor(255, 250, 220));
    g.drawRect(QRectF(2.5, 1.5, 11, 13));
    g.setPen(QPen(kNavy, 1));
    for (int y = 5; y <= 12; y += 3) g.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
    return p;
}

QPixmap cards() {
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(kNavy, 1));
    g.setBrush(QColor(91, 160, 110));
    g.drawRoundedRect(QRectF(0.5, 3.5, 15, 10), 1.5, 1.5);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(40, 40, 40));
    g.drawRect(QRectF(1, 6, 14, 2));
    g.setBrush(kGold);
    g.drawRect(QRectF(3, 10, 4, 2));
    return p;
}

QPixmap calendarPicture() {
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(90, 90, 90), 1));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(1.5, 2.5, 13, 12));
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(192, 40, 40));
    g.drawRect(QRectF(2, 3, 12, 3));
    g.setBrush(kNavy);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) g.drawRect(QRectF(3 + c * 3, 7.5 + r * 2.3, 1.6, 1.4));
    return p;
}

}  // namespace

QIcon tabIcon(const QString& key) {
    if (key == QLatin1String("book")) return QIcon(book());
    if (key == QLatin1String("cards")) return QIcon(cards());
    if (key == QLatin1String("notes")) return QIcon(notes());
    return {};
}

QIcon calendar() { return QIcon(calendarPicture()); }

}  // namespace bookingicons
