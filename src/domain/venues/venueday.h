#pragma once
// The front desk's sheet of one venue for one day: the day's venue bookings of the
// venue in order of arrival time, each filed under a two-hour band of the day by the
// hour of its stored time.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace db {
class Connection;
}

namespace venueday {

struct Venue {
    qint64 id = 0;
    QString name;
};

// The first venue by name; of two venues with one name, the older. Nothing when there
// are no venues.
std::optional<Venue> firstVenue(const db::Connection& c);
// The name of a venue; nothing when it is not there.
std::optional<QString> venueName(const db::Connection& c, qint64 venueID);

// The bands of the day, in order, by their captions.
const QStringList& bands();
// The band of a stored time: that of its hour, whatever the locale writes times like
// ("7:00:00 PM", "19:00:00"); a missing time counts as midnight.
int bandOf(const QTime& time);

// A venue booking of the sheet.
struct Booking {
    QString venueName;
    QDate arriveDate;  // invalid when the stored value is no date
    QTime arriveTime;  // invalid when the stored value is no time
    int band = 0;      // bandOf(arriveTime)
    QString description;
    QString guestName;
    QString roomName;
    QString notes;
};
// The venue bookings of every detail of a venue on one day, by arrival time.
QList<Booking> bookingsOn(const db::Connection& c, qint64 venueID, const QDate& day);

}  // namespace venueday
