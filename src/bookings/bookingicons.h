#pragma once
// The small pictures of the booking window, drawn rather than shipped as files.
#include <QIcon>
#include <QString>

namespace bookingicons {

// The tab pictures by their keys: "book", "cards", "notes".
QIcon tabIcon(const QString& key);
// The calendar picture beside the date boxes.
QIcon calendar();

}  // namespace bookingicons
