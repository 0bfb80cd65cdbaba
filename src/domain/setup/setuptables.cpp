/*
 * Describes each set-up table as a Table value for TableRows and writes the rows TableRows does
 * not: the inserts, the room rate with its duplicate check and the season delete. The drop-down
 * lists come from one helper that pairs a key column with a text column. A rate insert first
 * checks whether its type and season already have a rate. If another desk adds that pair between
 * the check and the insert, the unique index refuses the row and the refusal is turned into false.
 */
#include "domain/setup/setuptables.h"

#include "platform/database.h"

#include <sqlite3.h>

namespace setup {
namespace {

// Reads every row of sql in the query's order into a Choice, the key through db::toLong and the
// text through db::toText; a query with no rows gives an empty list.
QList<Choice> choices(const db::Connection& c, const QString& sql, const QString& keyColumn, const QString& textColumn) {
    QList<Choice> out;
    for (db::Recordset rs = c.open(sql); !rs.eof(); rs.moveNext())
        out.append({db::toLong(rs.value(keyColumn)), db::toText(rs.value(textColumn))});
    return out;
}

// The schema's one-rate-per-type-and-season index refused the row.
bool isDuplicateRate(const db::Error& e) {
    // The low byte of an extended SQLite result code is its primary code, so every constraint
    // variant compares equal to SQLITE_CONSTRAINT; the text prefix then narrows it to a UNIQUE
    // failure, so other constraint failures are rethrown.
    return (e.code() & 0xff) == SQLITE_CONSTRAINT && e.description().startsWith(QLatin1String("UNIQUE constraint failed"));
}

}  // namespace

Table roomTypesTable() {
    // Room types are listed straight from their table with no Order by, so the list takes whatever
    // order the database returns.
    return {QStringLiteral("RoomTypes"),
            QStringLiteral("RoomTypeID"),
            QStringLiteral("Select * from RoomTypes"),
            {QStringLiteral("RoomType")},
            {QStringLiteral("RoomTypeID"), QStringLiteral("RoomType")}};
}

Table roomsTable() {
    // Listed through qRoomTypes, which supplies the type's name; TableRows keeps only the columns
    // Rooms itself has for its checks.
    return {QStringLiteral("Rooms"),
            QStringLiteral("RoomNo"),
            QStringLiteral("Select * From qRoomTypes Order by RoomName"),
            {QStringLiteral("RoomName")},
            {QStringLiteral("RoomNo"), QStringLiteral("RoomName"), QStringLiteral("RoomType"),
             QStringLiteral("Attribute"), QStringLiteral("State")}};
}

Table seasonsTable() {
    return {QStringLiteral("Seasons"),
            QStringLiteral("SeasonID"),
            QStringLiteral("Select * from Seasons"),
            {QStringLiteral("SeasonName")},
            {QStringLiteral("SeasonID"), QStringLiteral("SeasonName")}};
}

Table roomRatesTable() {
    // An edit writes only the two amounts, so a rate's type and season are not changed through
    // this table.
    return {QStringLiteral("RoomRates"),
            QStringLiteral("RoomRateNo"),
            QStringLiteral("Select * From qRoomRates Order by RoomType, SeasonName"),
            {QStringLiteral("AdultRate"), QStringLiteral("ChildRate")},
            {QStringLiteral("RoomRateNo"), QStringLiteral("RoomType"), QStringLiteral("SeasonName"),
             QStringLiteral("AdultRate"), QStringLiteral("ChildRate")}};
}

QList<Choice> roomTypeChoices(const db::Connection& c) {
    return choices(c, QStringLiteral("Select RoomTypeID, RoomType From RoomTypes Order by RoomType"),
                   QStringLiteral("RoomTypeID"), QStringLiteral("RoomType"));
}

QList<Choice> seasonChoices(const db::Connection& c) {
    return choices(c, QStringLiteral("Select SeasonID, SeasonName From Seasons Order by SeasonName"),
                   QStringLiteral("SeasonID"), QStringLiteral("SeasonName"));
}

qint64 addRoomType(db::Connection& c, const QString& name) {
    // Every room type is written with HotelNo 1, the same key SingleRow::hotel reads and writes.
    return c.insert(QStringLiteral("RoomTypes"), {QStringLiteral("RoomType"), QStringLiteral("HotelNo")}, {name, 1});
}

qint64 addRoom(db::Connection& c, const QString& name, qint64 roomTypeId, const QString& attribute) {
    // The state is always written as Vacant, whatever the caller's room is for.
    return c.insert(
        QStringLiteral("Rooms"),
        {QStringLiteral("RoomName"), QStringLiteral("RoomTypeID"), QStringLiteral("State"), QStringLiteral("Attribute")},
        {name, roomTypeId, QStringLiteral("Vacant"), attribute});
}

qint64 addSeason(db::Connection& c, const QString& name) {
    return c.insert(QStringLiteral("Seasons"), {QStringLiteral("SeasonName")}, {name});
}

bool addRoomRate(db::Connection& c, qint64 roomTypeId, qint64 seasonId, double adultRate, double childRate) {
    // Asked first, so that only a repeated type and season is called a duplicate.
    if (c.scalar(QStringLiteral("Select Count(*) From RoomRates Where RoomTypeID = ? And SeasonID = ?"), {roomTypeId, seasonId})
            .toLongLong() > 0)
        return false;
    // A pair added by another desk between the count and this insert is refused by the unique
    // index, and that refusal alone becomes false.
    try {
        c.insert(QStringLiteral("RoomRates"),
                 {QStringLiteral("RoomTypeID"), QStringLiteral("SeasonID"), QStringLiteral("AdultRate"),
                  QStringLiteral("ChildRate")},
                 {roomTypeId, seasonId, adultRate, childRate});
    } catch (const db::Error& e) {
        // Any other database failure reaches the caller unchanged.
        if (!isDuplicateRate(e)) throw;
        return false;
    }
    return true;
}

void deleteSeason(db::Connection& c, qint64 seasonId) {
    // Both deletes share one transaction; if either throws, commit is never reached.
    db::Transaction t(c);
    // The rates go before the season they name, so no step leaves a rate whose season is removed.
    c.execute(QStringLiteral("Delete From RoomRates Where SeasonID = ?"), {seasonId});
    c.execute(QStringLiteral("Delete From Seasons Where SeasonID = ?"), {seasonId});
    t.commit();
}

// One statement and no row-count check, so a rate already removed elsewhere is not reported.
void deleteRoomRate(db::Connection& c, qint64 roomRateNo) {
    c.execute(QStringLiteral("Delete From RoomRates Where RoomRateNo = ?"), {roomRateNo});
}

}  // namespace setup
