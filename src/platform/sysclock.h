#pragma once
// "Today" and "now" for the whole program, so that tests can fix the date.
#include <QDate>
#include <QDateTime>

namespace sysclock {

QDate today();
QDateTime now();
QTime timeNow();

// Fixes the clock (tests); an invalid value lets it run again.
void setFixed(const QDateTime& at);

}  // namespace sysclock
