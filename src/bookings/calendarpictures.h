#pragma once
// The small pictures of the bookings calendar, drawn rather than shipped as files.
#include <QIcon>
#include <QPixmap>

namespace calendarpictures {

// The key picture: also marks the empty cell the cursor is on (a new booking there). Its
// edge stands out from every one of the backgrounds it is drawn on (at least 3 : 1).
QPixmap key(const QList<QColor>& backgrounds);
// The day buttons: one arrow for a day, two for a week, in a blue that stands out from
// the button faces of the palette (at least 3 : 1).
QIcon back(bool week, const QPalette& palette);
QIcon forward(bool week, const QPalette& palette);

}  // namespace calendarpictures
