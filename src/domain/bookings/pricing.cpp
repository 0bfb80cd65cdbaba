/*
 * Prices a stay and reads what a booking is priced with. Rates come summed per booking and season
 * from the pricing views (seasonRates, roomTypeLines) and extras from the Extras table.
 * stayCharges turns those into charges: per-night price times nights, plus extras, less the
 * discount, plus rounded tax. fromTotal runs the tax step backwards for a total typed by hand.
 * roomTypeLines and extrasLines supply the lines that breakdownText lays out, with the Charges, as
 * tab-aligned text. Every reader queries afresh through the Connection it is given and keeps
 * nothing between calls.
 */
#include "domain/bookings/pricing.h"

#include "platform/database.h"

#include "platform/dates.h"
#include "platform/money.h"

#include <QStringList>

namespace pricing {

double perNight(const NightlyRates& rates, int roomCalculation) {
    // Per person adds the adults' and children's nightly charges; any other value takes the room
    // rates alone. With adultRate 100, adultRateCount 80 and childRateCount 30, calculation 1
    // gives 110 and 0 gives 100.
    return roomCalculation == 1 ? rates.adultRateCount + rates.childRateCount : rates.adultRate;
}

Charges stayCharges(const StayInput& in) {
    Charges c;
    c.perNight = perNight(in.rates, in.roomCalculation);
    // Extras are added once, after the nights are multiplied: 3 nights at 110 plus 20 of extras
    // gives 350.
    c.gross = double(in.nights) * c.perNight + in.extrasTotal;
    // The discount takes a percent of the gross, extras included: 10 on 350 leaves 315, and 100
    // leaves 0. No rounding here, so the subtotal may carry more than two decimals.
    c.subtotal = c.gross - c.gross / 100 * in.discount;
    if (in.taxable) {
        c.taxRate = in.taxRate;
        // Only the tax is rounded. 315 at 20 gives 63.00 and a total of 378.00. Untaxed, taxRate
        // and taxContent stay 0 and the total is the subtotal.
        c.taxContent = money::round2(c.subtotal / 100 * c.taxRate);
        c.total = c.taxContent + c.subtotal;
    } else {
        c.total = c.subtotal;
    }
    return c;
}

Adjustment fromTotal(double total, bool taxable, double taxRate) {
    Adjustment a;
    if (taxable) {
        a.taxRate = taxRate;
        // Divides by one plus the rate: 378 at 20 gives 315.00. The tax is the remainder, 63.00,
        // so for a total in cents the two parts add back to it. Untaxed, the whole total is the
        // subtotal and tax stays 0.
        a.subtotal = money::round2(total / (taxRate / 100 + 1));
        a.taxContent = money::round2(total - a.subtotal);
    } else {
        a.subtotal = total;
    }
    return a;
}

QList<Season> seasons(const db::Connection& c) {
    QList<Season> list;
    // Select * is read by column name, so the order of the table's columns does not matter.
    for (db::Recordset rs = c.open(QStringLiteral("Select * From Seasons Order by SeasonName")); !rs.eof(); rs.moveNext())
        list << Season{db::toLong(rs.value(QStringLiteral("SeasonID"))), db::toText(rs.value(QStringLiteral("SeasonName")))};
    return list;
}

QList<Discount> discounts() {
    // Twenty-one entries: "None" at 0, then 5 to 100 in steps of 5.
    QList<Discount> list{{0, QStringLiteral("None")}};
    for (int d = 5; d <= 100; d += 5) list << Discount{d, QStringLiteral("%1% Discount").arg(d)};
    return list;
}

NightlyRates seasonRates(db::Connection& c, qint64 bookingNo, qint64 seasonId) {
    NightlyRates r;
    // A negative season returns the zero rates without touching the database.
    if (seasonId < 0) return r;
    // Grouped by booking and season, the query yields one row at most. With no row the zero rates
    // are returned.
    const db::Recordset rs = c.open(QStringLiteral("SELECT Sum(AdultRate) AS AdultRate, Sum(AdultRateCount) AS AdultRateCount, "
                                                   "Sum(ChildRateCount) AS ChildRateCount From qTotalRoomCosts "
                                                   "Where BookingNo = ? And SeasonID = ? GROUP BY BookingNo, SeasonID"),
                                    {bookingNo, seasonId});
    if (rs.eof()) return r;
    r.adultRate = db::toDouble(rs.value(QStringLiteral("AdultRate")));
    r.adultRateCount = db::toDouble(rs.value(QStringLiteral("AdultRateCount")));
    r.childRateCount = db::toDouble(rs.value(QStringLiteral("ChildRateCount")));
    return r;
}

std::optional<QString> whyUnpriced(const db::Connection& c, qint64 bookingNo, qint64 seasonId) {
    // The rooms the pricing views price (a guest row of a room that is there), less those
    // whose type has a rate in the season.
    QStringList types;
    // The inner join to Rooms skips guest rows without a room in Rooms. The left join keeps a room
    // whose type row is missing, named as an empty string. Not Exists keeps only the types with no
    // RoomRates row for the season.
    for (db::Recordset rs = c.open(QStringLiteral("Select Distinct ifnull(rt.RoomType, '') From Guests g "
                                                  "Join Rooms r On r.RoomNo = g.RoomNo "
                                                  "Left Join RoomTypes rt On rt.RoomTypeID = r.RoomTypeID "
                                                  "Where g.BookingNo = ? And Not Exists (Select 1 From RoomRates rr "
                                                  "Where rr.RoomTypeID = r.RoomTypeID And rr.SeasonID = ?) Order By 1"),
                                   {bookingNo, seasonId});
         !rs.eof(); rs.moveNext())
        types << QStringLiteral("\"%1\"").arg(db::toText(rs.value(0)));
    // The season's existence is checked only once an unrated room type is found, so a fully rated
    // booking never reports a removed season.
    if (types.isEmpty()) return std::nullopt;
    const QVariant season = c.scalar(QStringLiteral("Select SeasonName From Seasons Where SeasonID = ?"), {seasonId});
    // A Null name is taken as the season being gone.
    if (season.isNull())
        return QStringLiteral("the season it is priced with no longer exists (it may have been removed in set-up)");
    return QStringLiteral("the season \"%1\" has no rate for the room type %2")
        .arg(db::toText(season), types.join(QStringLiteral(", ")));
}

double extrasTotal(db::Connection& c, qint64 bookingNo) {
    // With no extras the Sum is Null, which is read here as 0.
    return db::toDouble(c.scalar(QStringLiteral("Select Sum(Rate) As Total From Extras Where BookingNo = ?"), {bookingNo}));
}

QString roomTypeLinesSql() {
    return QStringLiteral(
        "SELECT Sum(AdultRate) AS AdultRate, Sum(AdultRateCount) AS AdultRateCount, "
        "Sum(ChildRateCount) AS ChildRateCount, Sum(RoomTypeCount) AS RoomTypeCount, RoomType "
        "from qBookedRooms Where BookingNo = ? And SeasonID = ? GROUP BY BookingNo, SeasonID, RoomType");
}

QString extrasLinesSql() {
    return QStringLiteral(
        "Select Count(ServiceName) As ServiceCount, ServiceName, Sum(Rate) As ExtrasCost "
        "From Extras Where BookingNo = ? Group By ServiceName, BookingNo");
}

QList<RoomTypeLine> roomTypeLines(const db::Connection& c, qint64 bookingNo, qint64 seasonId, int roomCalculation) {
    QList<RoomTypeLine> lines;
    db::Recordset rs = c.open(roomTypeLinesSql(), {bookingNo, seasonId});
    for (; !rs.eof(); rs.moveNext()) {
        NightlyRates r;
        r.adultRate = db::toDouble(rs.value(QStringLiteral("AdultRate")));
        r.adultRateCount = db::toDouble(rs.value(QStringLiteral("AdultRateCount")));
        r.childRateCount = db::toDouble(rs.value(QStringLiteral("ChildRateCount")));
        // perNight is applied to each line, so a room type's line follows the same per-room or
        // per-person choice as stayCharges.
        lines.append({db::toLong(rs.value(QStringLiteral("RoomTypeCount"))),
                      db::toText(rs.value(QStringLiteral("RoomType"))), perNight(r, roomCalculation)});
    }
    return lines;
}

QList<ExtrasLine> extrasLines(const db::Connection& c, qint64 bookingNo) {
    QList<ExtrasLine> lines;
    db::Recordset rs = c.open(extrasLinesSql(), {bookingNo});
    for (; !rs.eof(); rs.moveNext())
        lines.append({db::toLong(rs.value(QStringLiteral("ServiceCount"))),
                      db::toText(rs.value(QStringLiteral("ServiceName"))),
                      db::toDouble(rs.value(QStringLiteral("ExtrasCost")))});
    return lines;
}

QString breakdownText(const Breakdown& b) {
    const QString tab = QStringLiteral("\t");
    const QString br = QStringLiteral("\n");
    // Totals go through money::format with the currency in front; the room and extra lines below
    // use money::plain.
    auto amount = [&b](double v) { return b.currency + money::format(v); };

    QString rooms;
    for (const RoomTypeLine& l : b.rooms)
        rooms += br + QString::number(l.roomCount) + QStringLiteral(" x ") + l.roomType + QStringLiteral(" = ") +
                 b.currency + money::plain(l.perNight) + QStringLiteral(" (Per night)");
    if (b.rooms.isEmpty()) rooms = QStringLiteral("No rooms added");

    QString extras;
    for (const ExtrasLine& l : b.extras)
        extras += br + QString::number(l.count) + QStringLiteral(" x ") + l.serviceName + QStringLiteral(" = ") +
                  b.currency + money::plain(l.cost);
    if (b.extras.isEmpty()) extras = QStringLiteral("No extras added");

    QString t;
    t += QStringLiteral("Total stay costs breakdown:") + br + br;
    t += QStringLiteral("Booking Ref: ") + tab + QString::number(b.bookingNo) + br;
    t += QStringLiteral("Customer name: ") + tab + b.customerName + br;
    t += QStringLiteral("Book from: ") + tab + dates::longDate(b.from) + br;
    // The extra tab lines up the shorter labels with the longer ones.
    t += QStringLiteral("Book to: ") + tab + tab + dates::longDate(b.to) + br;
    t += QStringLiteral("Nights: ") + tab + tab + QString::number(b.nights) + br;
    t += QStringLiteral("Adults: ") + tab + tab + QString::number(b.adults) + br;
    t += QStringLiteral("Children: ") + tab + tab + QString::number(b.children) + br + br;
    t += QStringLiteral("Season: ") + tab + b.season + br + br;
    t += QStringLiteral("Rooms: ") + rooms + br + br;
    t += QStringLiteral("Extras: ") + extras + br + br;
    t += QStringLiteral("Discount: ") + tab + QString::number(b.discount) + QStringLiteral("%") + br + br;
    t += QStringLiteral("Subtotal: ") + tab + tab + amount(b.charges.subtotal) + br;
    // The tax line is written even untaxed, then showing a rate and tax of 0.
    t += QStringLiteral("Tax (") + money::plain(b.charges.taxRate) + QStringLiteral("%): ") + tab +
         amount(b.charges.taxContent) + br;
    // The text ends with two tabs and no newline.
    t += QStringLiteral("Total: ") + tab + tab + amount(b.charges.total) + tab + tab;
    return t;
}

}  // namespace pricing
