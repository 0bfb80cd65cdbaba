#include "frontdesk/clsInvoice.h"

#include "platform/dates.h"
#include "core/globals.h"
#include "core/modCommonFunctions.h"
#include "platform/money.h"
#include "core/clsDBConnection.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QChar TAB = QLatin1Char('\t');

QString text(const db::Recordset& rs, const char* column) { return db::toText(rs.value(QLatin1String(column))); }

// Only blanks, as the letter's own trimming does; other white space is the user's.
QString trimBlanks(const QString& s) {
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == QLatin1Char(' ')) ++from;
    while (to > from && s[to - 1] == QLatin1Char(' ')) --to;
    return s.mid(from, to - from);
}

// Counts, the booking number, percentages and the room and extras amounts: no fixed
// decimals, no grouping (45 gives 45, 37.5 gives 37.5); Null gives nothing.
QString plain(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return money::plain(v.toDouble());
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok && v.typeId() != QMetaType::QString) return QString::number(n);
    return money::plain(db::toDouble(v));
}

// Every amount of the totals: the currency symbol, then two decimals with grouping.
QString amount(const QVariant& v) { return money::withSymbol(db::toDouble(v)); }

QString longDate(const QVariant& v) {
    const QDate d = db::toDate(v);
    return d.isValid() ? dates::longDate(d) : QString();
}

}  // namespace

clsInvoice::clsInvoice() = default;
clsInvoice::~clsInvoice() = default;

QString clsInvoice::payMethodName(qint64 code) {
    static const char* const names[] = {"Cash",        "Cheque", "American Express", "Delta", "Electron",
                                        "Master Card", "Solo",   "Switch",           "Visa"};
    if (code < 0 || code > 8) return QStringLiteral("Cash");
    return QString::fromLatin1(names[code]);
}

void clsInvoice::PrepareCustomerInvoice(int LetterID, int Taxable, qint64 BookingNo) {
    db::Connection& c = connection_.open();

    // The hotel's block: every line but the name ends with ", ".
    QString hotelBlock;
    QString hotelName;
    {
        const db::Recordset rs = c.open(QStringLiteral("Select * From Hotels Where HotelNo = 1"));
        if (!rs.eof()) {
            hotelName = text(rs, "Name");
            hotelBlock = hotelName + CRLF;
            hotelBlock += text(rs, "Address1") + QStringLiteral(", ") + CRLF;
            if (!text(rs, "Address2").isEmpty()) hotelBlock += text(rs, "Address2") + QStringLiteral(", ") + CRLF;
            hotelBlock += text(rs, "Town") + QStringLiteral(", ") + CRLF;
            hotelBlock += text(rs, "County") + QStringLiteral(", ") + CRLF;
            hotelBlock += text(rs, "Postcode") + QStringLiteral(", ") + CRLF;
            for (const char* optional : {"TelNo", "EmailAddress", "WebsiteAddress"})
                if (!text(rs, optional).isEmpty()) hotelBlock += text(rs, optional) + QStringLiteral(", ") + CRLF;
            hotelBlock += CRLF + CRLF + CRLF;
        }
    }

    QString salutation, intro, footer, finish;
    {
        const db::Recordset rs = c.open(QStringLiteral("Select * From Letters Where LetterID = ?"), {LetterID});
        if (!rs.eof()) {
            salutation = NullToString(rs.value(QStringLiteral("Salutation")));
            intro = NullToString(rs.value(QStringLiteral("Intro")));
            footer = NullToString(rs.value(QStringLiteral("Footer")));
            finish = NullToString(rs.value(QStringLiteral("Finish")));
        }
    }

    const db::Recordset b = c.open(QStringLiteral("Select * From qCustomersInvoice Where BookingNo = ?"), {BookingNo});
    if (b.eof()) {
        prompts::inform(
            QStringLiteral("There is no invoice available.\n"
                           "Please make sure that the booking record is as complete as possible."));
        noInvoice_ = true;
        return;
    }
    // A booking whose payment was never completed has no season to price its rooms by:
    // there is no letter to write, and nothing here is changed.
    const QVariant season = b.value(QStringLiteral("PricingRate"));
    if (!season.isValid() || season.isNull())
        throw db::Error(QStringLiteral("The booking has not been completed yet: its season and amounts are missing."));
    const qint64 seasonId = db::toLong(season);

    QString body = dates::longDate(sysclock::today()) + CRLF + CRLF;
    body += trimBlanks(text(b, "Firstname") + QLatin1Char(' ') + text(b, "Surname")) + QStringLiteral(", ") + CRLF;
    body += trimBlanks(text(b, "HouseNo") + QLatin1Char(' ') + text(b, "Address1")) + QStringLiteral(", ") + CRLF;
    for (const char* optional : {"Address2", "Town", "County"})
        if (!text(b, optional).isEmpty()) body += text(b, optional) + QStringLiteral(", ") + CRLF;
    if (!text(b, "Postcode").isEmpty()) body += text(b, "Postcode") + CRLF;
    body += CRLF;
    if (LetterID == FinalInvoice) body += QStringLiteral("INVOICE") + CRLF + CRLF;
    body += QStringLiteral("Booking Ref: ") + plain(b.value(QStringLiteral("BookingNo"))) + CRLF + CRLF;
    body += salutation + QLatin1Char(' ') + text(b, "Title") + QLatin1Char(' ') + text(b, "Surname") +
            QStringLiteral(", ") + CRLF + CRLF;
    body += intro + CRLF + CRLF;
    body += QStringLiteral("Arrival:") + TAB + longDate(b.value(QStringLiteral("BookDate"))) + CRLF;
    body += QStringLiteral("Departure:") + TAB + longDate(b.value(QStringLiteral("LeaveDate"))) + CRLF;
    body += QStringLiteral("Room Count:") + TAB + plain(b.value(QStringLiteral("RoomCount"))) + CRLF + CRLF;

    QString totals;
    const double tax = db::toDouble(b.value(QStringLiteral("Tax")));
    if (db::toDouble(b.value(QStringLiteral("Discount"))) != 0)
        totals += QStringLiteral("Discount:") + TAB + plain(b.value(QStringLiteral("Discount"))) + QLatin1Char('%') +
                  CRLF + CRLF;
    if (tax != 0 && Taxable == 1) {
        totals += QStringLiteral("Sub Total:") + TAB + amount(b.value(QStringLiteral("SubTotal"))) + CRLF;
        totals += QStringLiteral("Tax (") + plain(b.value(QStringLiteral("Tax"))) + QStringLiteral("%):") + TAB +
                  amount(b.value(QStringLiteral("TaxContent"))) + CRLF + CRLF;
    }
    totals += QStringLiteral("Total:") + TAB + TAB + amount(b.value(QStringLiteral("Total"))) + CRLF;
    if (LetterID == BookingConfirmation) {
        totals += QStringLiteral("Paid:") + TAB + TAB + amount(b.value(QStringLiteral("Deposit"))) +
                  QStringLiteral(" by ") + payMethodName(db::toLong(b.value(QStringLiteral("PayMethod")))) + CRLF;
        totals += QStringLiteral("Balance:") + TAB + amount(b.value(QStringLiteral("Balance"))) + CRLF;
    } else if (LetterID == FinalInvoice) {
        totals += QStringLiteral("Received:") + TAB + amount(b.value(QStringLiteral("Deposit"))) + CRLF;
        totals += QStringLiteral("Balance:") + TAB + amount(b.value(QStringLiteral("Balance"))) + CRLF;
    }
    totals += CRLF;
    totals += footer + CRLF + CRLF;
    totals += finish + CRLF + CRLF + CRLF + CRLF;
    if (app::UserName.isEmpty()) app::UserName = QStringLiteral("General assistant");
    totals += app::UserName + CRLF;
    totals += hotelName;

    customerEmail_ = text(b, "EmailAddress");
    customerName_ = text(b, "Firstname") + QLatin1Char(' ') + text(b, "Surname");
    noInvoice_ = false;

    QString rooms = QStringLiteral("Rooms: ");
    {
        const db::Recordset rs =
            c.open(QStringLiteral("SELECT BookingNo, SeasonID, Sum(AdultRate) AS AdultRate, Sum(AdultRateCount) AS "
                                  "AdultRateCount, Sum(ChildRateCount) AS ChildRateCount, Sum(RoomTypeCount) AS "
                                  "RoomTypeCount, RoomType from qBookedRooms GROUP BY BookingNo, SeasonID, RoomType "
                                  "HAVING (((BookingNo) = ?) AND ((SeasonID) = ?))"),
                   {BookingNo, seasonId});
        if (rs.eof()) {
            rooms += QStringLiteral("No rooms added") + CRLF + CRLF;
        } else {
            db::Recordset r = rs;
            for (r.moveFirst(); !r.eof(); r.moveNext()) {
                const double nightly = app::RoomCalculation == 1
                                           ? db::toDouble(r.value(QStringLiteral("AdultRateCount"))) +
                                                 db::toDouble(r.value(QStringLiteral("ChildRateCount")))
                                           : db::toDouble(r.value(QStringLiteral("AdultRate")));
                rooms += CRLF + plain(r.value(QStringLiteral("RoomTypeCount"))) + QStringLiteral(" x ") +
                         text(r, "RoomType") + QStringLiteral(" = ") + app::CurrencySymbol + money::plain(nightly) +
                         QStringLiteral(" (Per night)");
            }
            rooms += CRLF + CRLF;
        }
    }

    QString extras;
    {
        db::Recordset r = c.open(
            QStringLiteral("Select Count(ServiceName) As ServiceCount, ServiceName, Sum(Rate) As ExtrasCost From Extras "
                           "Group By ServiceName, BookingNo Having BookingNo = ?"),
            {BookingNo});
        if (!r.eof()) {
            extras = QStringLiteral("Extras: ");
            for (r.moveFirst(); !r.eof(); r.moveNext())
                extras += CRLF + plain(r.value(QStringLiteral("ServiceCount"))) + QStringLiteral(" x ") +
                          text(r, "ServiceName") + QStringLiteral(" = ") + app::CurrencySymbol +
                          money::plain(db::toDouble(r.value(QStringLiteral("ExtrasCost"))));
            extras += CRLF + CRLF;
        }
    }

    reportText_ = body + rooms + extras + totals;
    completeText_ = hotelBlock + reportText_;
}
