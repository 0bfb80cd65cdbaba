#pragma once
// What each of the fifteen hotel reports reads: the Select of its preview and of its
// export, the export's header line and the text of each exported value, and the hotel's
// name and address that head every report. The layouts that print the rows, and what
// goes where on them, are the reports window's (reports/hotelreports.h).
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
class Cursor;
}  // namespace db

namespace reportqueries {

struct Query {
    int code = 0;         // the ReportCode, 1 to 15
    bool period = false;  // rows restricted to the bookings with a night in the period
    // head + the Select of the period's bookings + tail for the period reports, head
    // alone for the others.
    QString reportHead, reportTail;
    // The columns the preview prints, read in place of the "*" of a "Select * From"
    // head: the preview holds every row it shows.
    QStringList columns;
    QString exportHead, exportTail;
    QString exportHeader;  // the export's first line: its field names joined by ","
};

// The report of a ReportCode (1 to 15); throws db::Error for another code.
const Query& query(int code);
const std::vector<Query>& queries();

// The rows of one report for one period, chosen when the selection is made and read
// each time read() is called. The bookings with a night in the period are chosen inside
// the query (occupancy::periodBookingsSql), never listed in it.
class Selection {
public:
    // The rows, read as the cursor moves: the report's data source.
    db::Cursor read(const db::Connection& c) const;
    // The export records of the rows (exportRecord), each given to record as its row is
    // read; the reading ends when record returns false. Returns how many were given.
    int exportEach(const db::Connection& c, const std::function<bool(const QStringList&)>& record) const;
    const QString& sql() const { return sql_; }

private:
    friend Selection reportRows(db::Connection&, const Query&, const QDate&, const QDate&);
    friend Selection exportRows(db::Connection&, const Query&, const QDate&, const QDate&);
    explicit Selection(QString sql) : sql_(std::move(sql)) {}
    QString sql_;
};

// The rows of the preview, or of the export, for the period from..to (which the reports
// without a period ignore). Throws db::Error for a period without valid dates.
Selection reportRows(db::Connection& c, const Query& q, const QDate& from, const QDate& to);
Selection exportRows(db::Connection& c, const Query& q, const QDate& from, const QDate& to);

// The export's text of one value: empty for Null; the stored dates (BookDate,
// LeaveDate, LastBookDate, ArriveDate) in the short date form and ArriveTime as a time
// of day; real numbers in the system's number format; everything else as stored.
QString exportText(const QString& column, const QVariant& value);
// The export record of the cursor's current row.
QStringList exportRecord(const db::Cursor& row);

// The hotel's name and address as the first Hotels row holds them (Null as empty).
struct HotelDetails {
    QString name, address1, address2, town, county, postcode, telNo, emailAddress, websiteAddress;
};
// Nothing when there is no Hotels row. Throws db::Error.
std::optional<HotelDetails> hotelDetails(const db::Connection& c);

}  // namespace reportqueries
