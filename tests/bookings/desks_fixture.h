#pragma once
// Several desks on one database file in the booking tests: the fixture, and one desk of
// the "drive" worker (desks_test.cpp) that the test works step by step.
#include "domain/bookings/modRoomFinancial.h"
#include "support/desks.h"
#include "window_fixture.h"

#include <cmath>

class Desks : public BookingWindowTest {
protected:
    void SetUp() override {
        BookingWindowTest::SetUp();
        type = addRoomType("Double");
        for (const char* name : {"1", "2", "3"}) rooms << addRoom(name, type);
        season = addSeason("Winter");
        addRate(type, season, 45.5);
    }

    // A completed booking in room 1, every column the window saves filled in.
    qint64 completedBooking() {
        const qint64 customer = conn().insert(
            "Customers",
            {"Title", "Firstname", "Surname", "HouseNo", "Address1", "Address2", "Town", "County", "Postcode", "TelNo",
             "EmailAddress"},
            {"Mrs", "Ann", "Lee", "12", "High St", "Flat 2", "Leeds", "Yorks", "LS1 1AA", "0113", "ann@example.com"});
        const qint64 b = conn().insert("Bookings",
                                       {"CustomerNo", "BookingDate", "BookDate", "LeaveDate", "Status", "RoomCount",
                                        "AdultCount", "ChildrenCount", "CarCount", "Notes"},
                                       {customer, "2026-11-01", "2026-12-20", "2026-12-23", 1, 1, 2, 0, 0, "Late arrival"});
        conn().insert(
            "Payments",
            {"BookingNo", "PricingRate", "Discount", "PayMethod", "NameOnCard", "CardNumber", "ExpiryDate", "StartDate",
             "CardSecurity", "SwitchIssue", "SubTotal", "Tax", "TaxContent", "Total", "Deposit", "Balance"},
            {b, season, 0, 8, "A LEE", "4111111111111111", "12/28", "01/25", "", "1", 136.5, 0.0, 0.0, 136.5, 36.5, 100.0});
        addGuest(b, rooms[0], 2, 0, "Ann Lee");
        return b;
    }

    QString text(const QString& sql, qint64 key) { return conn().scalar(sql, {key}).toString(); }

    static QString report(desks::DeskProcess& d) {
        return "told: " + d.told().join(" | ") + "\nmessages: " + d.messages().join(" | ") + "\nerrors: " + d.errors();
    }

    qint64 type = 0, season = 0;
    QList<qint64> rooms;
};

// One desk of the "drive" worker: a step is a command and what the desk then shows and
// says.
class Driven {
public:
    explicit Driven(const QString& db) : process_("drive", db) { started_ = process_.waitFor("ready"); }
    bool started() const { return started_; }
    // Sends a step without waiting, so that two desks can race.
    void send(const QString& command) {
        before_ = process_.messages().size();
        process_.send(command);
    }
    // What the desk showed after the step sent.
    bool collect() {
        state = process_.next();
        said = process_.messages().mid(before_);
        return !state.isEmpty();
    }
    bool step(const QString& command) {
        send(command);
        return collect();
    }
    bool isOpen() const { return state.startsWith("open "); }
    QString field(int i) const { return state.section(' ', i, i); }
    qint64 booking() const { return field(1).toLongLong(); }
    QString report() {
        return "state: " + state + "\nmessages: " + said.join(" | ") + "\nerrors: " + process_.errors();
    }
    ~Driven() {
        if (process_.running()) {
            process_.send("quit");
            process_.finish();
        }
    }

    QString state;
    QStringList said;

private:
    desks::DeskProcess process_;
    bool started_ = false;
    qsizetype before_ = 0;
};

class StayDesks : public Desks {
protected:
    static constexpr double kRate = 45.5;

    // A completed booking of customer in room, priced as Calc prices it (45.50 a night),
    // 10.00 paid, with its money lines.
    qint64 pricedBooking(qint64 customer, const QString& from, const QString& to, QList<qint64> roomsHeld) {
        const qint64 b = conn().insert("Bookings",
                                       {"CustomerNo", "BookingDate", "BookDate", "LeaveDate", "Status", "RoomCount",
                                        "AdultCount", "ChildrenCount", "CarCount"},
                                       {customer, "2026-12-01", from, to, 1, roomsHeld.size(), 1, 0, 0});
        const double total = QDate::fromString(from, Qt::ISODate).daysTo(QDate::fromString(to, Qt::ISODate)) * kRate *
                             double(roomsHeld.size());
        conn().insert("Payments",
                      {"BookingNo", "PricingRate", "Discount", "PayMethod", "SubTotal", "Tax", "TaxContent", "Total",
                       "Deposit", "Balance"},
                      {b, season, 0, 0, total, 0.0, 0.0, total, 10.0, total - 10});
        for (qint64 r : roomsHeld) addGuest(b, r);
        modRoomFinancial::BuildRoomFinancial(conn(), b, app::HotelSettings);
        return b;
    }
    qint64 namedCustomer() { return addCustomer("Ann", "Lee"); }
    // No booking left, nor anything of one.
    void clearBookings() {
        for (const char* table : {"RoomFinancial", "Guests", "Payments", "Bookings"})
            conn().execute(QStringLiteral("Delete From ") + QLatin1String(table));
    }
    // The two bookings a random run starts from: a night in the first room, and the next
    // night in the first two.
    void twoBookings() {
        pricedBooking(namedCustomer(), "2026-12-10", "2026-12-11", {rooms[0]});
        pricedBooking(namedCustomer(), "2026-12-11", "2026-12-12", {rooms[0], rooms[1]});
    }

    // Room-nights held by two bookings: empty when there is none.
    QString doubleBooked() {
        const QString held =
            "(Select g.RoomNo, g.BookingNo, k.BookDate, k.LeaveDate From Guests g "
            "Join Bookings k On k.BookingNo = g.BookingNo Where k.BookDate < k.LeaveDate)";
        db::Recordset rs = conn().open("Select a.RoomNo, a.BookingNo, b.BookingNo From " + held + " a Join " + held +
                                       " b On a.RoomNo = b.RoomNo And a.BookingNo < b.BookingNo "
                                       "And a.BookDate < b.LeaveDate And b.BookDate < a.LeaveDate");
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << QString("room %1 held by bookings %2 and %3")
                       .arg(rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString());
        return out.join("; ");
    }

    // Completed bookings whose money does not price what they hold: Total is the nights
    // times the rate of each room plus the extras, Balance is Total less the amount paid,
    // and there is one money line a room, adding up to the rooms' part (no discount or
    // tax here).
    QString moneyOutOfStep() {
        db::Recordset rs = conn().open(
            "Select b.BookingNo, b.BookDate, b.LeaveDate, p.Total, p.Deposit, p.Balance, "
            "(Select Count(*) From Guests g Where g.BookingNo = b.BookingNo), "
            "(Select Count(*) From RoomFinancial f Where f.BookingNo = b.BookingNo), "
            "(Select ifnull(Sum(Total), 0) From RoomFinancial f Where f.BookingNo = b.BookingNo), "
            "(Select ifnull(Sum(Rate), 0) From Extras e Where e.BookingNo = b.BookingNo) "
            "From Bookings b Join Payments p On p.BookingNo = b.BookingNo Where b.Status <> 3");
        QStringList out;
        for (; !rs.eof(); rs.moveNext()) {
            const QDate from = QDate::fromString(rs.value(1).toString(), Qt::ISODate);
            const QDate to = QDate::fromString(rs.value(2).toString(), Qt::ISODate);
            const double rooms = std::max<qint64>(0, from.daysTo(to)) * kRate * rs.value(6).toDouble();
            const double expected = rooms + rs.value(9).toDouble();
            const double total = rs.value(3).toDouble(), paid = rs.value(4).toDouble(), balance = rs.value(5).toDouble();
            const bool ok = std::abs(total - expected) < 0.005 && std::abs(balance - (total - paid)) < 0.005 &&
                            rs.value(7).toLongLong() == rs.value(6).toLongLong() &&
                            std::abs(rs.value(8).toDouble() - rooms) < 0.005;
            if (!ok)
                out << QString(
                           "booking %1 (%2 to %3, %4 rooms): Total %5, paid %6, Balance %7, %8 lines of %9; "
                           "the stay costs %10")
                           .arg(rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString(),
                                rs.value(6).toString(), rs.value(3).toString(), rs.value(4).toString(),
                                rs.value(5).toString(), rs.value(7).toString(), rs.value(8).toString())
                           .arg(expected);
        }
        return out.join("; ");
    }

    // The completed bookings, each with whether its Payments row and its customer are
    // there: what no window may lose.
    QMap<qint64, QString> completedBookings() {
        QMap<qint64, QString> out;
        for (db::Recordset rs =
                 conn().open("Select b.BookingNo, (Select Count(*) From Payments p Where p.BookingNo = b.BookingNo), "
                             "(Select Count(*) From Customers c Where c.CustomerNo = b.CustomerNo) From Bookings b "
                             "Where b.Status <> 3");
             !rs.eof(); rs.moveNext())
            out.insert(rs.value(0).toLongLong(),
                       QString("payment %1, customer %2").arg(rs.value(1).toString(), rs.value(2).toString()));
        return out;
    }
    // What of the completed bookings before is missing now, but for the one cancelled.
    QString completedLost(const QMap<qint64, QString>& before, qint64 cancelled = 0) {
        const QMap<qint64, QString> now = completedBookings();
        QStringList out;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (it.key() != cancelled && now.value(it.key()) != it.value())
                out << QString("booking %1 had %2, now %3")
                           .arg(it.key())
                           .arg(it.value(), now.contains(it.key()) ? now.value(it.key()) : QString("nothing"));
        return out.join("; ");
    }

    QString stayOf(qint64 b) {
        db::Recordset rs = conn().open("Select BookDate, LeaveDate From Bookings Where BookingNo = ?", {b});
        return rs.eof() ? QString() : rs.value(0).toString() + " " + rs.value(1).toString();
    }
    double paymentOf(const char* column, qint64 b) {
        return conn().scalar(QString("Select %1 From Payments Where BookingNo = ?").arg(column), {b}).toDouble();
    }
};
