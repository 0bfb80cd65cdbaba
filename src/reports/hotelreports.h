#pragma once
// Where the values of each of the fifteen hotel reports go: its layout, the bindings of
// the layout's text boxes and sums, the headings that carry the currency symbol and the
// count line. What each report reads, and the texts of its export, are the domain's
// (domain/reports/reportqueries.h). The reports window builds and exports the reports
// from these.
#include "domain/reports/reportqueries.h"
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

// A report: what it reads (its code, period and queries), and its layout.
struct Definition : reportqueries::Query {
    report::Layout& (*layout)() = nullptr;  // the shared instance, created on first use
    bool (*loaded)() = nullptr;
    void (*unload)() = nullptr;
    std::vector<Binding> detail;
    std::vector<Heading> headings;
    std::vector<Binding> sums;
    bool taxCell = false;  // lblSumTax shows the tax rate setting
    QString countSuffix;
};

// The report of a ReportCode (1 to 15); throws db::Error for another code.
const Definition& definition(int code);
const std::vector<Definition>& definitions();

// The rows of a report's preview, every one read now: the layout's data source, whose
// columns its bindings name.
report::Rows rows(const reportqueries::Selection& selection, const db::Connection& c);

// A heading's caption with the currency symbol.
QString headingText(const Heading& h, const QString& currencySymbol);

// Lets go of the rows the loaded layouts show (the reports window is unloading).
void releaseReportData();
// Destroys every loaded layout.
void unloadLayouts();

}  // namespace hotelreports
