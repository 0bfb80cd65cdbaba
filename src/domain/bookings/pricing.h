#pragma once
// The price of a stay: the nightly rates of the booking's rooms in the chosen season,
// times the nights, plus the extras (once for the stay, not per night), less the
// discount (which covers the extras too), plus tax rounded to two decimals. Subtotals
// and totals are not rounded. Nothing here writes to the database.

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Connection;
}

namespace pricing {

// A booking's rooms in one season, summed over its rooms: the rooms' nightly rates
// (per-room pricing) and the nightly charges of their adults and children (per person).
struct NightlyRates {
    double adultRate = 0;
    double adultRateCount = 0;
    double childRateCount = 0;
};

// One night's price: roomCalculation 1 prices per person, anything else per room.
double perNight(const NightlyRates& rates, int roomCalculation);

struct StayInput {
    NightlyRates rates;
    int nights = 0;
    double extrasTotal = 0;
    int discount = 0;         // percent
    int roomCalculation = 0;  // 0 per room, 1 per person
    bool taxable = false;
    double taxRate = 0;  // percent, used only when taxable
};

struct Charges {
    double perNight = 0;
    double gross = 0;
    double subtotal = 0;    // after discount, before tax; not rounded
    double taxRate = 0;     // the rate applied: 0 when not taxable
    double taxContent = 0;  // rounded to two decimals
    double total = 0;       // subtotal + taxContent
};

Charges stayCharges(const StayInput& in);

// A total set by hand (tax included), with the subtotal and tax worked back out of it.
struct Adjustment {
    double subtotal = 0;
    double taxRate = 0;
    double taxContent = 0;
};
Adjustment fromTotal(double total, bool taxable, double taxRate);

// ---- The choices a booking is priced with -------------------------------------------

struct Season {
    qint64 seasonId = 0;
    QString name;
};
// Every season, by name.
QList<Season> seasons(const db::Connection& c);

// The discounts a booking may be given: none, or 5% to 100% in steps of 5.
struct Discount {
    int percent = 0;
    QString caption;  // "None", "5% Discount", ...
};
QList<Discount> discounts();

// ---- Read from the pricing views ------------------------------------------------

// The summed rates of the booking's rooms in the season (qTotalRoomCosts); zeros when
// the rooms have no rate in that season or the season is negative.
NightlyRates seasonRates(db::Connection& c, qint64 bookingNo, qint64 seasonId);
// Why the booking's rooms cannot be priced in the season: the season no longer exists,
// or a type of its rooms has no rate in it (the views would price those rooms at 0).
// Nothing when every room has a rate, or the booking holds no room.
std::optional<QString> whyUnpriced(const db::Connection& c, qint64 bookingNo, qint64 seasonId);
// Sum of the booking's extras; 0 when it has none.
double extrasTotal(db::Connection& c, qint64 bookingNo);

struct RoomTypeLine {
    qint64 roomCount = 0;
    QString roomType;
    double perNight = 0;
};
// One line per room type of the booking priced in the season (qBookedRooms), as the
// booking window and the invoice show them.
QList<RoomTypeLine> roomTypeLines(const db::Connection& c, qint64 bookingNo, qint64 seasonId, int roomCalculation);

struct ExtrasLine {
    qint64 count = 0;
    QString serviceName;
    double cost = 0;
};
// One line per service name of the booking's extras.
QList<ExtrasLine> extrasLines(const db::Connection& c, qint64 bookingNo);
// Their statements (parameters: booking and season; booking). They filter the booking's
// rows before grouping them: the invoice's statements as written grouped every booked
// room and every extra of the hotel's history first and then kept one group (a HAVING
// on the grouping columns, which SQLite does not move into the WHERE; mend 88).
QString roomTypeLinesSql();
QString extrasLinesSql();

// ---- The cost breakdown shown by "Calc" -----------------------------------------

struct Breakdown {
    qint64 bookingNo = 0;
    QString customerName;
    QDate from, to;
    int nights = 0, adults = 0, children = 0;
    QString season;
    QList<RoomTypeLine> rooms;
    QList<ExtrasLine> extras;
    int discount = 0;
    Charges charges;
    QString currency;
};
QString breakdownText(const Breakdown& b);

}  // namespace pricing
