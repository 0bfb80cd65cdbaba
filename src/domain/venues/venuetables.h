#pragma once
// The hotel's venues and their bookable details (a table, a corner of a room) as their
// set-up editors list, add, change and remove them (setup::TableRows does the listing
// and the checked changes). Removing either takes the venue bookings made for it; the
// guests and room bookings those belonged to stay.
#include "domain/setup/tablerows.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace venues {

// The tables as their editors list them; Edit writes a venue's name and a detail's
// description (never its venue).
setup::Table venuesTable();
setup::Table venueDetailsTable();  // listed with the names of their venues

// The venues by name, for the details editor's drop-down list.
QList<setup::Choice> venueChoices(const db::Connection& c);

// Adds a venue; returns its key.
qint64 addVenue(db::Connection& c, const QString& name);
// Adds a detail of a venue, only while the venue exists (one statement, so no detail is
// ever left pointing at a venue removed at another desk): false when it does not.
bool addVenueDetail(db::Connection& c, qint64 venueId, const QString& description);

// Removes a venue: the bookings of its details, its details and the Venues row.
// One transaction, or a savepoint of the caller's.
void deleteVenue(db::Connection& c, qint64 venueId);
// Removes a detail: its venue bookings and the VenueDetails row. One transaction, or a
// savepoint of the caller's.
void deleteVenueDetail(db::Connection& c, qint64 venueDetailId);

}  // namespace venues
