#pragma once
// The venue bookings of a room booking: what the venue booking editor offers and reads,
// its save with the clash check, the free details of a venue at a time, and the list of
// a booking's venue bookings with its removals. A venue booking is a detail of a venue
// for one guest, on one day at one time of day; a detail is taken only at exactly that
// day and time (to the second).
#include "domain/bookings/writeresult.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace db {
class Connection;
}

namespace venuebookings {

// An entry of a list to choose from: its key and the text shown.
struct Choice {
    qint64 key = 0;
    QString name;
};

// A condition on ArriveDate for the venue bookings of one day (onDayParams(day) binds
// it): the day's range of the arrival indexes finds the day's few bookings among years
// of them, and the day, month and year of the stored text decide as before.
QString onDaySql();
QVariantList onDayParams(const QDate& day);

// The guests of a booking by name.
QList<Choice> guestsOf(const db::Connection& c, qint64 bookingNo);
// Every venue by name.
QList<Choice> venuesByName(const db::Connection& c);
// The details of a venue by description.
QList<Choice> detailsOf(const db::Connection& c, qint64 venueID);

// The days a venue may be booked on for a booking: every night of the stay and the
// departure day; none for a stay without both dates or leaving before it arrives.
// Nothing when the booking is not there.
std::optional<QList<QDate>> daysOffered(const db::Connection& c, qint64 bookingNo);

// A venue booking as the editor shows it, and the columns a save writes as they were
// read (asRead), which the save compares with.
struct VenueBooking {
    qint64 guestNo = 0;
    qint64 venueID = 0;
    qint64 venueDetailID = 0;
    QDate arriveDate;  // invalid when the stored value is no date
    QTime arriveTime;  // invalid when the stored value is no time
    QString notes;
    QVariantMap asRead;
};
// Nothing when there is no such venue booking.
std::optional<VenueBooking> venueBooking(const db::Connection& c, qint64 venueBookingNo);

// What a save writes.
struct Entry {
    qint64 guestNo = 0;
    qint64 venueDetailID = 0;
    QDate arriveDate;
    QTime arriveTime;
    QString notes;
};

enum class Outcome {
    Saved,
    Clash,        // another venue booking holds the detail at that day and time (holder)
    Changed,      // the venue booking is no longer as read, or was not read: kept
    Gone,         // the guest or the venue detail is no longer there
    BookingGone,  // the booking is no longer there
};

// The guest and room of the venue booking that holds a slot.
struct Holder {
    QString guestName;
    QString roomName;
};

struct Saved {
    Outcome outcome = Outcome::Saved;
    Holder holder;  // for a clash
};

// Saves a venue booking of a booking, booked today: a new one when venueBookingNo is 0,
// otherwise that one, only while it still holds exactly asRead (the columns venueBooking
// read; empty when it could not be read, and then a row that is there is not
// overwritten). One removed meanwhile is saved again as a new one. The checks and the
// write are one transaction holding the write lock from its start, so two desks cannot
// both take a slot; nothing is written unless the outcome is Saved.
Saved saveVenueBooking(db::Connection& c, qint64 bookingNo, qint64 venueBookingNo, const Entry& entry,
                       const QVariantMap& asRead);

// The descriptions of the details of a venue that no venue booking holds at exactly
// that day and time, in the order the database gives them.
QStringList freeDetails(const db::Connection& c, qint64 venueID, const QDate& day, const QTime& time);

// A venue booking of a booking's list, as stored.
struct Listed {
    qint64 venueBookingNo = 0;
    QString guestName;
    QString venueName;
    QString description;
    QVariant arriveDate;
    QVariant arriveTime;
};
// The venue bookings of every guest of a booking, by venue, detail and guest.
QList<Listed> listOf(const db::Connection& c, qint64 bookingNo);

// Removes one venue booking, or every venue booking of the booking's guests, while the
// booking is there: Written; or Gone (bookings::goneMessage) for a booking that is gone,
// and nothing is removed.
bookings::WriteResult removeVenueBooking(db::Connection& c, qint64 bookingNo, qint64 venueBookingNo);
bookings::WriteResult removeAllVenueBookings(db::Connection& c, qint64 bookingNo);

}  // namespace venuebookings
