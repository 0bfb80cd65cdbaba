#pragma once
// The hotel's set-up tables that its rooms are priced by: room types, rooms, seasons and
// room rates, as their editors list, add, change and remove them (TableRows does the
// listing and the checked changes). A room and a room type are removed by their cascades
// in domain/bookings/cascades.h, which the editors call with the hotel's settings.
#include "domain/setup/tablerows.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace setup {

// The tables as their editors list them, and what their Edit writes: a room type's
// name, a room's name, a season's name, a rate's adult and child amounts.
Table roomTypesTable();
Table roomsTable();  // listed with the names of their types
Table seasonsTable();
Table roomRatesTable();  // listed with the names of their types and seasons

// The room types by name, and the seasons by name, for the editors' drop-down lists.
QList<Choice> roomTypeChoices(const db::Connection& c);
QList<Choice> seasonChoices(const db::Connection& c);

// Adds a row; returns its key. A new room is vacant.
qint64 addRoomType(db::Connection& c, const QString& name);
qint64 addRoom(db::Connection& c, const QString& name, qint64 roomTypeId, const QString& attribute);
qint64 addSeason(db::Connection& c, const QString& name);
// Adds the rates of a room type in a season, unless the two have rates already (also
// when another desk entered them a moment ago and the one-rate index refused the row):
// false then, and nothing is added.
bool addRoomRate(db::Connection& c, qint64 roomTypeId, qint64 seasonId, double adultRate, double childRate);

// Removes a season with its room rates, one transaction (or a savepoint of the
// caller's). Bookings priced with it keep its key in Payments.PricingRate.
void deleteSeason(db::Connection& c, qint64 seasonId);
// Removes one room rate; nothing hangs on it.
void deleteRoomRate(db::Connection& c, qint64 roomRateNo);

}  // namespace setup
