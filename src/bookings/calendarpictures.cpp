#include "bookings/calendarpictures.h"

#include "core/formparts.h"

#include <QPainter>
#include <QPainterPath>

namespace calendarpictures {

namespace {

const QColor kNavy(36, 70, 107);
const QColor kBlue(59, 115, 168);

QPixmap canvas(int size) {
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    return p;
}

// One or two solid triangles pointing left or right.
QIcon arrows(bool forward, bool week, const QPalette& palette) {
    QPixmap p = canvas(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // A control's picture needs 3 : 1 against the face it is on; a dark face gets the
    // blue lightened.
    const QList<QColor> faces = formparts::faces(palette);
    g.setPen(QPen(formparts::readableOn(kNavy, faces, 3.0), 1));
    g.setBrush(formparts::readableOn(kBlue, faces, 3.0));
    const int count = week ? 2 : 1;
    const qreal width = 6, height = 10, top = 3;
    const qreal start = week ? 2 : 5;
    for (int i = 0; i < count; ++i) {
        const qreal x = start + i * width;
        QPainterPath t;
        if (forward) {
            t.moveTo(x, top);
            t.lineTo(x + width, top + height / 2);
            t.lineTo(x, top + height);
        } else {
            t.moveTo(x + width, top);
            t.lineTo(x, top + height / 2);
            t.lineTo(x + width, top + height);
        }
        t.closeSubpath();
        g.drawPath(t);
    }
    return QIcon(p);
}

}  // namespace

QPixmap key(const QList<QColor>& backgrounds) {
    // A green disc with a white plus: room for a new booking. The green is dark enough
    // for the plus (3 : 1) and for a white cell; its edge is lightened on a dark face.
    QPixmap p = canvas(14);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(formparts::readableOn(QColor(30, 110, 60), backgrounds, 3.0), 1));
    g.setBrush(QColor(40, 150, 80));
    g.drawEllipse(QRectF(0.5, 0.5, 13, 13));
    g.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::FlatCap));
    g.drawLine(QPointF(7, 3.5), QPointF(7, 10.5));
    g.drawLine(QPointF(3.5, 7), QPointF(10.5, 7));
    return p;
}

QIcon back(bool week, const QPalette& palette) { return arrows(false, week, palette); }
QIcon forward(bool week, const QPalette& palette) { return arrows(true, week, palette); }

}  // namespace calendarpictures
