/*
 * Builds the text of one booking's customer letter, and the hotel's letterhead, from database
 * rows; no amount is computed here. build reads the hotel's row (hotelOf), the letter type's
 * wording (wordingOf) and the booking's row of qCustomersInvoice. It stops with NoData or
 * Unfinished before any text is made. Otherwise it writes the body, then the rooms and extras,
 * then the totals, in that order, and puts the hotel's block in front for the complete form.
 * letterhead lays out the same hotel row on its own, with no trailing commas and with the logo's
 * path.
 */
#include "domain/frontdesk/invoice.h"

#include "domain/bookings/pricing.h"
#include "domain/textrules.h"
#include "domain/values.h"
#include "platform/database.h"
#include "platform/dates.h"
#include "platform/money.h"
#include "platform/sysclock.h"

namespace invoice {

namespace {

// Every line break in the letters is CR LF, and TAB separates a label from its value, so both
// forms of the letter share one layout.
const QString CRLF = QStringLiteral("\r\n");
const QChar TAB = QLatin1Char('\t');

// Reads a named column as text through db::toText, so every field of the hotel and booking rows is
// read the same way.
QString text(const db::Recordset& rs, const char* column) { return db::toText(rs.value(QLatin1String(column))); }

// The hotel's row: address, logo. No rows when there is none.
db::Recordset hotelRecord(const db::Connection& c) {
    // Only HotelNo 1 is ever read, so the letter's address block and the letterhead always come
    // from the same row.
    return c.open(QStringLiteral("Select * From Hotels Where HotelNo = 1"));
}

// Counts, the booking number, percentages and the room and extras amounts: no fixed
// decimals, no grouping (45 gives 45, 37.5 gives 37.5); Null gives nothing.
QString plain(const QVariant& v) {
    // An invalid or Null value gives empty text, so a missing count prints nothing rather than 0.
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return money::plain(v.toDouble());
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok && v.typeId() != QMetaType::QString) return QString::number(n);
    return money::plain(db::toDouble(v));
}

QString longDate(const QVariant& v) {
    // An unreadable or missing date gives empty text rather than a formatted invalid date.
    const QDate d = db::toDate(v);
    return d.isValid() ? dates::longDate(d) : QString();
}

// The hotel's block: every line but the name ends with ", ".
struct Hotel {
    QString name;
    QString block;
};

// With no hotel row, the name and block stay empty; the letter is still built, and it ends without
// the hotel's name.
Hotel hotelOf(const db::Connection& c) {
    Hotel h;
    const db::Recordset rs = hotelRecord(c);
    if (rs.eof()) return h;
    h.name = text(rs, "Name");
    // The name ends its line without a comma; every line after it ends with ", ".
    h.block = h.name + CRLF;
    // Address1, Town, County and Postcode are always written, so an empty one leaves a line
    // holding only ", ".
    h.block += text(rs, "Address1") + QStringLiteral(", ") + CRLF;
    if (!text(rs, "Address2").isEmpty()) h.block += text(rs, "Address2") + QStringLiteral(", ") + CRLF;
    h.block += text(rs, "Town") + QStringLiteral(", ") + CRLF;
    h.block += text(rs, "County") + QStringLiteral(", ") + CRLF;
    h.block += text(rs, "Postcode") + QStringLiteral(", ") + CRLF;
    for (const char* optional : {"TelNo", "EmailAddress", "WebsiteAddress"})
        if (!text(rs, optional).isEmpty()) h.block += text(rs, optional) + QStringLiteral(", ") + CRLF;
    // Three empty lines separate the hotel's block from the letter's date.
    h.block += CRLF + CRLF + CRLF;
    return h;
}

// The letter type's own texts (Letters); empty when the type has no row.
struct Wording {
    QString salutation, intro, footer, finish;
};

// A letter type with no row leaves all four texts empty, so the letter is still built, with a
// blank salutation, intro, footer and finish.
Wording wordingOf(const db::Connection& c, int letterType) {
    Wording w;
    const db::Recordset rs = c.open(QStringLiteral("Select * From Letters Where LetterID = ?"), {letterType});
    if (rs.eof()) return w;
    w.salutation = NullToString(rs.value(QStringLiteral("Salutation")));
    w.intro = NullToString(rs.value(QStringLiteral("Intro")));
    w.footer = NullToString(rs.value(QStringLiteral("Footer")));
    w.finish = NullToString(rs.value(QStringLiteral("Finish")));
    return w;
}

// The booking's rooms by type at the rates of its season, as the booking window shows them.
QString roomsOf(const db::Connection& c, qint64 bookingNo, qint64 seasonId, const hotel::Settings& settings) {
    QString rooms = QStringLiteral("Rooms: ");
    // The lines come from pricing::roomTypeLines with the settings' room calculation, so the rates
    // are per person or per room, as the booking window shows them.
    const QList<pricing::RoomTypeLine> lines = pricing::roomTypeLines(c, bookingNo, seasonId, settings.roomCalculation);
    if (lines.isEmpty()) return rooms + QStringLiteral("No rooms added") + CRLF + CRLF;
    // Each type goes on its own line after "Rooms: ". For example, count 2, type "Double" and
    // perNight 45 give "2 x Double = " plus the currency symbol plus "45 (Per night)".
    for (const pricing::RoomTypeLine& r : lines)
        rooms += CRLF + QString::number(r.roomCount) + QStringLiteral(" x ") + r.roomType + QStringLiteral(" = ") +
                 settings.currencySymbol + money::plain(r.perNight) + QStringLiteral(" (Per night)");
    return rooms + CRLF + CRLF;
}

// The booking's extras by service; nothing when it has none.
QString extrasOf(const db::Connection& c, qint64 bookingNo, const hotel::Settings& settings) {
    const QList<pricing::ExtrasLine> lines = pricing::extrasLines(c, bookingNo);
    // With no extras, nothing is written at all, not even the "Extras: " heading.
    if (lines.isEmpty()) return {};
    QString extras = QStringLiteral("Extras: ");
    for (const pricing::ExtrasLine& e : lines)
        extras += CRLF + QString::number(e.count) + QStringLiteral(" x ") + e.serviceName + QStringLiteral(" = ") +
                  settings.currencySymbol + money::plain(e.cost);
    return extras + CRLF + CRLF;
}

}  // namespace

QString signature(const QString& userName) {
    return userName.isEmpty() ? QStringLiteral("General assistant") : userName;
}

// Indexes a fixed table of nine names by the code.
QString payMethodName(qint64 code) {
    static const char* const names[] = {"Cash",        "Cheque", "American Express", "Delta", "Electron",
                                        "Master Card", "Solo",   "Switch",           "Visa"};
    // Out-of-range codes, such as -1 or 9, read as "Cash", the same as code 0.
    if (code < 0 || code > 8) return QStringLiteral("Cash");
    return QString::fromLatin1(names[code]);
}

// A layout apart from hotelOf's block: one field per line, with no trailing commas, plus the logo.
Letterhead letterhead(const db::Connection& c) {
    const db::Recordset hotels = hotelRecord(c);
    Letterhead h;
    if (hotels.eof()) return h;
    const QString crlf = QStringLiteral("\r\n");
    auto field = [&](const char* column) { return db::toText(hotels.value(QLatin1String(column))); };
    // always appends the field even when it is empty, which leaves an empty line; ifAny skips
    // empty fields.
    auto always = [&](const char* column) { h.address += field(column) + crlf; };
    auto ifAny = [&](const char* column) {
        if (!field(column).isEmpty()) h.address += field(column) + crlf;
    };
    always("Name");
    always("Address1");
    ifAny("Address2");
    always("Town");
    always("County");
    always("Postcode");
    ifAny("TelNo");
    ifAny("EmailAddress");
    ifAny("WebsiteAddress");
    h.address += crlf + crlf + crlf;
    h.logo = NullToString(hotels.value(QStringLiteral("InvoiceLogo")));
    return h;
}

Built build(const db::Connection& c, int letterType, bool taxLines, qint64 bookingNo, const hotel::Settings& settings,
            const QString& userName) {
    // The hotel and the wording are read before the booking row is known to exist.
    const Hotel hotel = hotelOf(c);
    const Wording wording = wordingOf(c, letterType);

    const db::Recordset b = c.open(QStringLiteral("Select * From qCustomersInvoice Where BookingNo = ?"), {bookingNo});
    // With no invoice row for the booking, the result is NoData with an empty letter and no
    // message.
    if (b.eof()) return {Built::Outcome::NoData, QString(), {}};
    // A booking whose payment was never completed has no season to price its rooms by:
    // there is no letter to write.
    const QVariant season = b.value(QStringLiteral("PricingRate"));
    if (!season.isValid() || season.isNull())
        return {Built::Outcome::Unfinished,
                QStringLiteral("The booking has not been completed yet: its season and amounts are missing."),
                {}};
    // The season's id is only used to price the rooms in roomsOf.
    const qint64 seasonId = db::toLong(season);

    // Every amount of the totals: the currency symbol, then two decimals with grouping.
    const auto amount = [&](const char* column) {
        return settings.currencySymbol + money::format(db::toDouble(b.value(QLatin1String(column))));
    };

    // The letter is dated with today's date from sysclock, not with any date of the booking.
    QString body = dates::longDate(sysclock::today()) + CRLF + CRLF;
    // trimBlanks drops the blank left between the parts when the first name (or the house number
    // on the next line) is empty.
    body += textrules::trimBlanks(text(b, "Firstname") + QLatin1Char(' ') + text(b, "Surname")) + QStringLiteral(", ") + CRLF;
    body += textrules::trimBlanks(text(b, "HouseNo") + QLatin1Char(' ') + text(b, "Address1")) + QStringLiteral(", ") + CRLF;
    for (const char* optional : {"Address2", "Town", "County"})
        if (!text(b, optional).isEmpty()) body += text(b, optional) + QStringLiteral(", ") + CRLF;
    // The postcode line has no comma, which marks the end of the customer's address.
    if (!text(b, "Postcode").isEmpty()) body += text(b, "Postcode") + CRLF;
    body += CRLF;
    if (letterType == FinalInvoice) body += QStringLiteral("INVOICE") + CRLF + CRLF;
    body += QStringLiteral("Booking Ref: ") + plain(b.value(QStringLiteral("BookingNo"))) + CRLF + CRLF;
    // The salutation, title and surname make up the greeting, e.g. "Dear", "Mr" and "Smith" give
    // "Dear Mr Smith, ".
    body += wording.salutation + QLatin1Char(' ') + text(b, "Title") + QLatin1Char(' ') + text(b, "Surname") +
            QStringLiteral(", ") + CRLF + CRLF;
    body += wording.intro + CRLF + CRLF;
    body += QStringLiteral("Arrival:") + TAB + longDate(b.value(QStringLiteral("BookDate"))) + CRLF;
    body += QStringLiteral("Departure:") + TAB + longDate(b.value(QStringLiteral("LeaveDate"))) + CRLF;
    body += QStringLiteral("Room Count:") + TAB + plain(b.value(QStringLiteral("RoomCount"))) + CRLF + CRLF;

    // The totals are built on their own because the rooms and extras go between the body and them.
    QString totals;
    const double tax = db::toDouble(b.value(QStringLiteral("Tax")));
    // The discount line appears only for a non-zero stored rate, printed as a percentage of the
    // stored value.
    if (db::toDouble(b.value(QStringLiteral("Discount"))) != 0)
        totals += QStringLiteral("Discount:") + TAB + plain(b.value(QStringLiteral("Discount"))) + QLatin1Char('%') +
                  CRLF + CRLF;
    // The sub-total and tax lines need both a non-zero stored tax rate and the caller's taxLines.
    if (tax != 0 && taxLines) {
        totals += QStringLiteral("Sub Total:") + TAB + amount("SubTotal") + CRLF;
        totals += QStringLiteral("Tax (") + plain(b.value(QStringLiteral("Tax"))) + QStringLiteral("%):") + TAB +
                  amount("TaxContent") + CRLF + CRLF;
    }
    totals += QStringLiteral("Total:") + TAB + TAB + amount("Total") + CRLF;
    // A RequestDeposit letter gets neither branch, so it shows only the Total.
    if (letterType == BookingConfirmation) {
        totals += QStringLiteral("Paid:") + TAB + TAB + amount("Deposit") + QStringLiteral(" by ") +
                  payMethodName(db::toLong(b.value(QStringLiteral("PayMethod")))) + CRLF;
        totals += QStringLiteral("Balance:") + TAB + amount("Balance") + CRLF;
    } else if (letterType == FinalInvoice) {
        totals += QStringLiteral("Received:") + TAB + amount("Deposit") + CRLF;
        totals += QStringLiteral("Balance:") + TAB + amount("Balance") + CRLF;
    }
    totals += CRLF;
    totals += wording.footer + CRLF + CRLF;
    totals += wording.finish + CRLF + CRLF + CRLF + CRLF;
    // The signer's name and then the hotel's name end the letter, with no line break after the
    // hotel's name.
    totals += signature(userName) + CRLF;
    totals += hotel.name;

    // The rooms and extras are read only after the totals text is made, though they are placed
    // before it in the report.
    const QString rooms = roomsOf(c, bookingNo, seasonId, settings);
    const QString extras = extrasOf(c, bookingNo, settings);
    Letter letter;
    letter.customerEmail = text(b, "EmailAddress");
    letter.customerName = text(b, "Firstname") + QLatin1Char(' ') + text(b, "Surname");
    letter.report = body + rooms + extras + totals;
    // complete is the hotel's block followed by exactly the report text.
    letter.complete = hotel.block + letter.report;
    return {Built::Outcome::Made, QString(), letter};
}

}  // namespace invoice
