#include "domain/venues/venueday.h"

#include "platform/database.h"

#include "domain/values.h"
#include "domain/venues/venuebookings.h"

#include <algorithm>

namespace venueday {

std::optional<Venue> firstVenue(const db::Connection& c) {
    const db::Recordset rs = c.open(
        QStringLiteral("Select Min(VenueID) As MinVenueID, VenueName From Venues Group By VenueName Order By VenueName"));
    if (rs.eof()) return std::nullopt;
    return Venue{db::toLong(rs.value(QStringLiteral("MinVenueID"))), NullToString(rs.value(QStringLiteral("VenueName")))};
}

std::optional<QString> venueName(const db::Connection& c, qint64 venueID) {
    const db::Recordset rs = c.open(QStringLiteral("Select VenueName From Venues Where VenueID = ?"), {venueID});
    if (rs.eof()) return std::nullopt;
    return NullToString(rs.value(QStringLiteral("VenueName")));
}

const QStringList& bands() {
    static const QStringList all = {
        QStringLiteral("Before 08:00"),  QStringLiteral("08:00 - 09:00"), QStringLiteral("10:00 - 11:00"),
        QStringLiteral("12:00 - 13:00"), QStringLiteral("14:00 - 15:00"), QStringLiteral("16:00 - 17:00"),
        QStringLiteral("18:00 - 19:00"), QStringLiteral("20:00 - 21:00"), QStringLiteral("After 22:00")};
    return all;
}

int bandOf(const QTime& time) {
    const int hour = time.isValid() ? time.hour() : 0;
    if (hour < 8) return 0;
    return std::min(int(bands().size()) - 1, (hour - 8) / 2 + 1);
}

QList<Booking> bookingsOn(const db::Connection& c, qint64 venueID, const QDate& day) {
    db::Recordset rs = c.open(QStringLiteral("Select * From qVenueBookings Where VenueID = ? And ") +
                                  venuebookings::onDaySql() + QStringLiteral(" Order By ArriveTime"),
                              db::Params{venueID} + venuebookings::onDayParams(day));
    QList<Booking> out;
    for (; !rs.eof(); rs.moveNext()) {
        Booking b;
        b.venueName = NullToString(rs.value(QStringLiteral("VenueName")));
        b.arriveDate = db::toDate(rs.value(QStringLiteral("ArriveDate")));
        b.arriveTime = db::toTime(rs.value(QStringLiteral("ArriveTime")));
        b.band = bandOf(b.arriveTime);
        b.description = NullToString(rs.value(QStringLiteral("Description")));
        b.guestName = NullToString(rs.value(QStringLiteral("GuestName")));
        b.roomName = NullToString(rs.value(QStringLiteral("RoomName")));
        b.notes = NullToString(rs.value(QStringLiteral("Notes")));
        out.append(b);
    }
    return out;
}

}  // namespace venueday
