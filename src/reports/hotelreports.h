#pragma once
// What each of the fifteen hotel reports reads and where its values go: the query of
// its preview and of its export, the bindings of its layout's text boxes and sums, the
// headings that carry the currency symbol, the count line, and the export's header
// line. The reports window builds and exports the reports from these.
#include "platform/database.h"
#include "platform/desktop/report.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace hotelreports {

struct Binding {
    QString control;
    QString field;
};

struct Heading {
    QString control;
    QString text;
    bool symbol = false;  // the text, then the currency symbol in brackets
};

struct Definition {
    int code = 0;
    report::Layout& (*layout)() = nullptr;  // the shared instance, created on first use
    bool (*loaded)() = nullptr;
    void (*unload)() = nullptr;
    bool period = false;  // rows restricted to the bookings with a night in the period
    // The queries: head + the Select of the period's bookings + tail for the period
    // reports, head alone for the others.
    QString reportHead, reportTail;
    std::vector<Binding> detail;
    std::vector<Heading> headings;
    std::vector<Binding> sums;
    bool taxCell = false;  // lblSumTax shows the tax rate setting
    QString countSuffix;
    QString exportHead, exportTail;
    QString exportHeader;
};

// The report of a ReportCode (1 to 15); throws db::Error for another code.
const Definition& definition(int code);
const std::vector<Definition>& definitions();

// The queries of a report for the period from..to (which the reports without a period
// ignore): the bookings with a night in the period are chosen inside the query
// (occupancy::periodBookingsSql), not listed in it. Throws db::Error for a period
// without valid dates.
QString reportQuery(db::Connection& c, const Definition& d, const QDate& from, const QDate& to);
QString exportQuery(db::Connection& c, const Definition& d, const QDate& from, const QDate& to);

// A heading's caption with the currency symbol.
QString headingText(const Heading& h, const QString& currencySymbol);

// The export's text of one value: empty for Null; the stored dates (BookDate,
// LeaveDate, LastBookDate, ArriveDate) in the short date form and ArriveTime as a time
// of day; real numbers in the system's number format; everything else as stored.
QString exportText(const QString& column, const QVariant& value);
// The export record of the cursor's current row.
QStringList exportRecord(const db::Cursor& row);

// Lets go of the rows the loaded layouts show (the reports window is unloading).
void releaseReportData();
// Destroys every loaded layout.
void unloadLayouts();

}  // namespace hotelreports
