#include "domain/venues/venuetables.h"

#include "platform/database.h"

#include "domain/values.h"

namespace venues {

setup::Table venuesTable() {
    return {QStringLiteral("Venues"),
            QStringLiteral("VenueID"),
            QStringLiteral("Select VenueID, VenueName From Venues Order By VenueName"),
            {QStringLiteral("VenueName")},
            {QStringLiteral("VenueID"), QStringLiteral("VenueName")}};
}

setup::Table venueDetailsTable() {
    return {QStringLiteral("VenueDetails"),
            QStringLiteral("VenueDetailID"),
            QStringLiteral("Select * From qVenueDetail Order by VenueName, Description"),
            {QStringLiteral("Description")},
            {QStringLiteral("VenueDetailID"), QStringLiteral("VenueName"), QStringLiteral("Description")}};
}

QList<setup::Choice> venueChoices(const db::Connection& c) {
    QList<setup::Choice> out;
    for (db::Recordset rs = c.open(QStringLiteral("Select VenueID, VenueName From Venues Order by VenueName"));
         !rs.eof(); rs.moveNext())
        out.append({db::toLong(rs.value(QStringLiteral("VenueID"))), NullToString(rs.value(QStringLiteral("VenueName")))});
    return out;
}

qint64 addVenue(db::Connection& c, const QString& name) {
    return c.insert(QStringLiteral("Venues"), {QStringLiteral("VenueName")}, {name});
}

bool addVenueDetail(db::Connection& c, qint64 venueId, const QString& description) {
    return c.execute(QStringLiteral("Insert Into VenueDetails (VenueID, Description) "
                                    "Select ?, ? Where Exists (Select 1 From Venues Where VenueID = ?)"),
                     {venueId, description, venueId}) > 0;
}

void deleteVenue(db::Connection& c, qint64 venueId) {
    db::Transaction t(c);
    c.execute(QStringLiteral("Delete From VenueBookings Where VenueDetailID In "
                             "(Select VenueDetailID From VenueDetails Where VenueID = ?)"),
              {venueId});
    c.execute(QStringLiteral("Delete From VenueDetails Where VenueID = ?"), {venueId});
    c.execute(QStringLiteral("Delete From Venues Where VenueID = ?"), {venueId});
    t.commit();
}

void deleteVenueDetail(db::Connection& c, qint64 venueDetailId) {
    db::Transaction t(c);
    c.execute(QStringLiteral("Delete From VenueBookings Where VenueDetailID = ?"), {venueDetailId});
    c.execute(QStringLiteral("Delete From VenueDetails Where VenueDetailID = ?"), {venueDetailId});
    t.commit();
}

}  // namespace venues
