#include "domain/setup/indexes.h"

#include "platform/database.h"

namespace indexes {

namespace {

// The bit of the file's user version that marks the upgrade as done (bit 1 marks the
// card data as cleared).
constexpr qint64 kIndexesAdded = 2;

qint64 userVersion(const db::Connection& c) { return db::toLong(c.scalar(QStringLiteral("PRAGMA user_version"))); }

}  // namespace

const QStringList& upgrade() {
    static const QStringList all = {
        // A customer's bookings with their dates, read from the index alone.
        QStringLiteral("CREATE INDEX IF NOT EXISTS ixBookingsCustomerStay ON Bookings (CustomerNo, BookDate, LeaveDate)"),
        QStringLiteral("DROP INDEX IF EXISTS ixBookingsCustomer"),
        // The busy rooms of a period, read from the indexes alone.
        QStringLiteral("CREATE INDEX IF NOT EXISTS ixBookingsArrival ON Bookings (BookDate, LeaveDate)"),
        QStringLiteral("DROP INDEX IF EXISTS ixBookingsBookDate"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ixGuestsBookingRoom ON Guests (BookingNo, RoomNo)"),
        QStringLiteral("DROP INDEX IF EXISTS ixGuestsBooking"),
    };
    return all;
}

bool missing(const db::Connection& c) { return (userVersion(c) & kIndexesAdded) == 0; }

void add(db::Connection& c) {
    if (!missing(c)) return;
    db::Transaction t(c);
    if (!missing(c)) return;  // another desk did it meanwhile
    for (const QString& statement : upgrade()) c.execute(statement);
    c.execute(QStringLiteral("PRAGMA user_version = %1").arg(userVersion(c) | kIndexesAdded));
    t.commit();
}

}  // namespace indexes
