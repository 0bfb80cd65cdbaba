#pragma once
// The frame the fifteen hotel reports share: the hotel's name and address at the top of
// the first page, the title, a rule and the column headings on every page, one line per
// row, a rule with the page number and the period (or the date of printing) at every
// foot, and the count line with the column sums after the last row.
//
// A report lays out its own columns and totals in a ListingDesign; the builders of the
// reports window fill the captions and data fields that change from one preview to the
// next. Each report has one shared instance, created on first use.
#include "platform/desktop/report.h"

#include <QString>

#include <memory>
#include <vector>

struct ListingColumn {
    QString heading;  // the heading label
    QString caption;
    QString box;  // the text box under it
    int left = 0;
    int width = 0;
    bool right = false;
    QString format;  // "", "0.00" or "#,##0"
    // Text that may be longer than its column (names, rooms, venues, notes) wraps onto
    // further lines of its row instead of being cut off.
    bool grow = false;
};

// A control of the report footer beside the count line: a sum, or a label such as the
// tax cell. Right-aligned and bold, at the height of the count line.
struct ListingTotal {
    bool sum = true;
    QString name;
    int left = 0;
    int width = 0;
    QString format;   // sums
    QString caption;  // labels
};

struct ListingDesign {
    QString name;
    QString title;        // the title printed on every page
    QString windowTitle;  // the preview's caption; empty: the title
    int pageHeaderHeight = 777;
    int titleWidth = 3543;
    int detailHeight = 281;
    // The right-hand label of the page footer: the period text, or the date of printing.
    QString footerLabel = QStringLiteral("lblPeriod");
    QString footerCaption = QStringLiteral("Period");
    int footerLeft = 4535;
    int footerWidth = 3404;
    int reportFooterHeight = 382;
    int recCountWidth = 3390;
    std::vector<ListingColumn> columns;
    std::vector<ListingTotal> totals;
};

class HotelReportLayout : public report::Layout {
public:
    explicit HotelReportLayout(const ListingDesign& design);
};

// One shared instance per report layout.
template <class R>
class SharedLayout {
public:
    static R& instance() {
        if (!slot()) slot() = std::make_unique<R>();
        return *slot();
    }
    static bool isLoaded() { return slot() != nullptr; }
    static void unload() { slot().reset(); }

private:
    static std::unique_ptr<R>& slot() {
        static std::unique_ptr<R> instance;
        return instance;
    }
};

inline ListingTotal listingSum(const QString& name, int left, int width, const QString& format = {}) {
    return ListingTotal{true, name, left, width, format, {}};
}
inline ListingTotal listingLabel(const QString& name, int left, int width, const QString& caption) {
    return ListingTotal{false, name, left, width, {}, caption};
}
