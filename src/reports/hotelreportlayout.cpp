/*
 * Builds the shared frame of a hotel listing from a ListingDesign, one section after another: the
 * hotel's name and address, a page header with the title, rule and column headings, a detail line
 * of text boxes, a page footer with the page count and the design's label, and a report footer
 * with the count line and totals. Every column and total is placed from the design's numbers
 * alone.
 */
#include "reports/hotelreportlayout.h"

using report::Align;
using report::Font;

namespace {

// Bold face of the column headings, the address, the count line and the totals.
const Font kBold{QStringLiteral("Arial"), 8.25, true, false};
// Headings start below the title (0 to 283) and the rule (354 to 386); 496 + 210 = 706 stays
// inside the default page header height of 777.
constexpr int kHeadingTop = 496;
constexpr int kLineHeight = 210;
constexpr int kFooterTop = 142;

}  // namespace

// An empty windowTitle falls back to the printed title for the preview's caption.
HotelReportLayout::HotelReportLayout(const ListingDesign& d)
    : report::Layout(d.name, d.windowTitle.isEmpty() ? d.title : d.windowTitle) {
    setReportWidth(8010);
    setMargins(1440, 1440, 1440, 1440);
    setDefaultFont(Font{QStringLiteral("Arial"), 8.25, false, false});

    // The hotel's own name and address are the users' text: no placeholders in them.
    // The name may use the width up to the address block, and a longer one wraps, so
    // that "The Grange Country House Hotel" is never cut off.
    report::Section& header = section(QStringLiteral("Section4"));
    header.setHeight(855);
    // The name box ends at 142 + 4820 = 4962, short of the address box at 5102; each caption
    // starts as its control's name until the reports window sets the hotel's text.
    header.addLabel(QStringLiteral("lblHotelName"), QRect(142, 0, 4820, 496), QStringLiteral("lblHotelName"))
        .setFont(Font{QStringLiteral("Arial"), 14.25, true, false})
        .setCanGrow(true)
        .setPlaceholders(false);
    header.addLabel(QStringLiteral("lblAddress"), QRect(5102, 0, 2835, 855), QStringLiteral("lblAddress"))
        .setFont(kBold)
        .setAlignment(Align::Right)
        .setCanGrow(true)
        .setPlaceholders(false);

    report::Section& pageHeader = section(QStringLiteral("Section2"));
    pageHeader.setHeight(d.pageHeaderHeight);
    pageHeader.addLabel(QStringLiteral("Label2"), QRect(142, 0, d.titleWidth, 283), d.title)
        .setFont(Font{QStringLiteral("Arial"), 12, true, false});
    pageHeader.addRule(QStringLiteral("Shape1"), QRect(142, 354, 7795, 32));

    report::Section& detail = section(QStringLiteral("Section1"));
    detail.setHeight(d.detailHeight);
    // Each column adds its heading and its text box at the same left and width, so the heading
    // sits over its values.
    for (const ListingColumn& c : d.columns) {
        const Align align = c.right ? Align::Right : Align::Left;
        // A heading with a long currency symbol ("Tax Content (CHF)") wraps as well.
        pageHeader.addLabel(c.heading, QRect(c.left, kHeadingTop, c.width, kLineHeight), c.caption)
            .setFont(kBold)
            .setAlignment(align)
            .setCanGrow(true)
            .setPlaceholders(false);
        detail.addTextBox(c.box, QRect(c.left, 0, c.width, kLineHeight)).setAlignment(align).setFormat(c.format).setCanGrow(c.grow);
    }

    report::Section& pageFooter = section(QStringLiteral("Section3"));
    pageFooter.setHeight(382);
    pageFooter.addRule(QStringLiteral("Shape2"), QRect(0, 70, 8008, 24));
    pageFooter.addLabel(QStringLiteral("Label3"), QRect(71, 142, 2190, 240), QStringLiteral("Page %p of %P"));
    pageFooter.addLabel(d.footerLabel, QRect(d.footerLeft, 142, d.footerWidth, 240), d.footerCaption).setAlignment(Align::Right);

    report::Section& footer = section(QStringLiteral("Section5"));
    footer.setHeight(d.reportFooterHeight);
    footer
        .addLabel(QStringLiteral("lblRecCount"), QRect(142, kFooterTop, d.recCountWidth, kLineHeight),
                  QStringLiteral("lblRecCount"))
        .setFont(kBold);
    for (const ListingTotal& t : d.totals) {
        const QRect g(t.left, kFooterTop, t.width, kLineHeight);
        report::Control& c = t.sum ? footer.addSum(t.name, g).setFormat(t.format) : footer.addLabel(t.name, g, t.caption);
        c.setFont(kBold).setAlignment(Align::Right);
    }
}
