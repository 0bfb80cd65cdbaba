#pragma once
// The customer rows the customer windows share: the pages of the customer list, the
// deletion of a customer as the list showed it, a customer's record and its save, the
// customer's bookings and the customer search.

#include "domain/bookings/writeresult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <optional>

namespace db {
class Connection;
class Recordset;
}  // namespace db

namespace customers {

// Rows on one page of the customer list.
constexpr int PageSize = 30;

// One page (from 1) of qCustomerProfiles in surname order (customer number among
// equal surnames, so every customer is on exactly one page).
db::Recordset page(const db::Connection& c, int pageNo);

// What the file held when a page was read: it has not changed since while the other
// connections have committed nothing (data_version) and this one has changed no row.
struct Stamp {
    qint64 version = -1;
    qint64 changes = -1;
    bool operator==(const Stamp&) const = default;
};
Stamp stamp(const db::Connection& c);

// A page shown: its number and the (Surname, CustomerNo) of its first and last rows.
struct PageMark {
    int pageNo = 0;  // 0: no page
    QVariant firstSurname, lastSurname;
    qint64 firstNo = 0, lastNo = 0;
    Stamp stamp;
};

// One customer of a page: the number and what the list shows, as stored, and the whole
// row as read (every column, Recordset::rowValues), which deleteAsListed compares with.
struct PageRow {
    qint64 customerNo = 0;
    QString number;  // the customer number as its text
    QVariant name, town, county, telNo, emailAddress, firstBook, lastBook;
    QVariantMap asListed;
};

struct Page {
    int pageNo = 0;  // 0: there are no customers
    QList<PageRow> rows;
    PageMark mark;
};

// The same rows as page(), with the page number kept within the pages that exist
// (the last page when it is past them). A page near the one marked, in a file
// unchanged since, is read from the marked rows through the surname index, so it
// costs its own rows, not the rows before it.
Page loadPage(db::Connection& c, int pageNo, const PageMark& from);

// Keeps a mark usable after this connection deleted a customer of the marked page
// (the rows before the page are those they were); drops it when anything else changed.
void keepAfterOwnDeletion(const db::Connection& c, PageMark& mark, const Stamp& before);

enum class Deletion {
    Deleted,
    Gone,     // deleted at another desk already
    Changed,  // not as the list showed it: kept
};

// Deletes a customer with its bookings and everything hanging on them
// (bookings::deleteCustomer), only while its row of qCustomerProfiles is exactly as the
// list showed it (listed: PageRow::asListed): the user confirmed the
// removal of the customer and the bookings they saw, so one renamed, or given a booking,
// at another desk since is kept. Checked and deleted in one transaction that holds the
// write lock from its start.
Deletion deleteAsListed(db::Connection& c, qint64 customerNo, const QVariantMap& listed);

// A customer's record: the columns of the customer file (CustomerFileColumns) as they
// were read, or as the last save wrote them; a save is checked against them.
struct Details {
    qint64 customerNo = 0;
    QVariantMap asRead;

    // The stored values in the order of CustomerFileColumns.
    QVariantList fields() const;
    // First name and surname, as the window's caption names the customer.
    QString name() const;
};

// The customer's record; none when there is no such customer (deleted at another desk).
std::optional<Details> readDetails(const db::Connection& c, qint64 customerNo);

// Writes values (one a column, in the order of CustomerFileColumns) over the record,
// only while the stored row still holds exactly what `record` holds. Written, with the
// record's columns as now stored in `row` (the next save's Details::asRead); or, with
// nothing written, Changed (changed at another desk since) or Gone (deleted there,
// customerGoneMessage), each with what the user is told.
bookings::WriteResult saveDetails(db::Connection& c, const Details& record, const QStringList& values);

// One of a customer's bookings as the customer's record lists it.
struct BookingLine {
    qint64 bookingNo = 0;
    QString dates;  // the booking's dates as qAllBookings words them
};

// The customer's bookings, earliest arrival first (booking number among equal dates).
QList<BookingLine> bookingsOf(const db::Connection& c, qint64 customerNo);

// What the search window offers to search in: its name there and the column searched.
struct SearchArea {
    const char* name;
    const char* column;
};
inline constexpr std::array<SearchArea, 10> SearchAreas = {{
    {"First name", "Firstname"},
    {"Surname", "Surname"},
    {"House number", "HouseNo"},
    {"Address 1", "Address1"},
    {"Address 2", "Address2"},
    {"City", "Town"},
    {"County", "County"},
    {"Postcode", "Postcode"},
    {"Telephone number", "TelNo"},
    {"Email address", "EmailAddress"},
}};

// One customer the search found, each value as its text.
struct Found {
    QString customerNo, title, firstname, surname;
};

// The customers whose column (one of CustomerFileColumns) begins with typed, without
// regard to case (textrules::beginsWith; "%" and "_" typed are wildcards): number,
// title, first name and surname, in surname order. Any other column is a db::Error.
QList<Found> search(const db::Connection& c, const QString& column, const QString& typed);

}  // namespace customers
