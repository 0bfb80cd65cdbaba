#pragma once
// What a write of the domain came to, as the caller switches over it: written, or what
// refused it, with what the user is told. A db::Error is only a failure of the database
// itself.
#include <QString>
#include <QVariantMap>

namespace bookings {

// Nothing of the write is in the file unless it is Written.
struct WriteResult {
    enum class Outcome {
        Written,
        RoomTaken,    // another booking holds one of its rooms on one of its nights
        Changed,      // a row changed at another desk since the window read it
        Gone,         // the booking, or the row written, removed at another desk
        Unpriceable,  // its rooms have no rate in its season (mend 102)
    };
    Outcome outcome = Outcome::Written;
    // For every outcome but Written; empty where the caller words it, naming its row
    // (setup::TableRows).
    QString message;
    QVariantMap row;    // writeBookingRow: the Bookings row as now stored (the next asRead)
    QVariantMap money;  // the money columns written by pricing a completed booking again
    bool written() const { return outcome == Outcome::Written; }
};

}  // namespace bookings
