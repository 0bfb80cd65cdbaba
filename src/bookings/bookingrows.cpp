#include "bookings/bookingrows.h"

#include "bookings/modRoomFinancial.h"

namespace bookings {

NewBooking createProvisionalBooking(db::Connection& c, const BookingFields& f, qint64 roomNo) {
    NewBooking nb;
    db::Transaction t(c);
    // The customer comes first because the booking points at it; the guest and payment
    // rows come after the booking because they point at it.
    nb.customerNo = c.insert(QStringLiteral("Customers"), {QStringLiteral("Surname")}, {PlaceholderSurname});
    nb.bookingNo = c.insert(QStringLiteral("Bookings"),
                            {QStringLiteral("CustomerNo"), QStringLiteral("BookDate"), QStringLiteral("LeaveDate"),
                             QStringLiteral("Status"), QStringLiteral("RoomCount"), QStringLiteral("AdultCount"),
                             QStringLiteral("ChildrenCount"), QStringLiteral("CarCount")},
                            {nb.customerNo, f.bookDate, f.leaveDate, ProvisionalStatus, f.rooms, f.adults, f.children, f.cars});
    if (roomNo != 0)
        c.insert(QStringLiteral("Guests"),
                 {QStringLiteral("BookingNo"), QStringLiteral("GuestName"), QStringLiteral("CheckIn"),
                  QStringLiteral("AdultCount"), QStringLiteral("ChildCount"), QStringLiteral("RoomNo")},
                 {nb.bookingNo, QStringLiteral("No Name"), QStringLiteral("No"), 1, 0, roomNo});
    c.insert(QStringLiteral("Payments"), {QStringLiteral("BookingNo")}, {nb.bookingNo});
    t.commit();
    return nb;
}

void writeBookingRow(db::Connection& c, qint64 bookingNo, const BookingFields& f) {
    db::Recordset rs = c.openForEdit(QStringLiteral("Bookings"), QStringLiteral("BookingNo = ?"), {bookingNo});
    if (rs.eof())
        throw db::Error(QStringLiteral("Booking No: %1 no longer exists; it may have been cancelled at another desk.").arg(bookingNo));
    rs.setValue(QStringLiteral("CustomerNo"), f.customerNo);
    rs.setValue(QStringLiteral("BookDate"), f.bookDate);
    rs.setValue(QStringLiteral("LeaveDate"), f.leaveDate);
    rs.setValue(QStringLiteral("Status"), f.status);
    rs.setValue(QStringLiteral("RoomCount"), f.rooms);
    rs.setValue(QStringLiteral("AdultCount"), f.adults);
    rs.setValue(QStringLiteral("ChildrenCount"), f.children);
    rs.setValue(QStringLiteral("CarCount"), f.cars);
    rs.setValue(QStringLiteral("Notes"), f.notes);
    rs.update();
}

bool deletePlaceholderCustomer(db::Connection& c, qint64 customerNo) {
    return c.execute(QStringLiteral("Delete From Customers Where CustomerNo = ? "
                                    "And Not Exists (Select 1 From Bookings Where Bookings.CustomerNo = ?)"),
                     {customerNo, customerNo}) > 0;
}

void deleteBooking(db::Connection& c, qint64 bookingNo, qint64 placeholderCustomerNo) {
    db::Transaction t(c);
    // The venue bookings are found through the guests, so they go first.
    c.execute(QStringLiteral("Delete From VenueBookings Where GuestNo In (Select GuestNo From Guests Where BookingNo = ?)"),
              {bookingNo});
    c.execute(QStringLiteral("Delete From Guests Where BookingNo = ?"), {bookingNo});
    c.execute(QStringLiteral("Delete From Payments Where BookingNo = ?"), {bookingNo});
    c.execute(QStringLiteral("Delete From Extras Where BookingNo = ?"), {bookingNo});
    c.execute(QStringLiteral("Delete From Bookings Where BookingNo = ?"), {bookingNo});
    if (placeholderCustomerNo != 0) deletePlaceholderCustomer(c, placeholderCustomerNo);
    modRoomFinancial::DeleteRoomFinancial(c, bookingNo);
    t.commit();
}

void saveGuest(db::Connection& c, qint64 bookingNo, qint64 roomNo, const QString& guestName, int adults, int children) {
    db::Recordset rs =
        c.openForEdit(QStringLiteral("Guests"), QStringLiteral("BookingNo = ? And RoomNo = ?"), {bookingNo, roomNo});
    if (rs.eof()) {
        rs.addNew();
        rs.setValue(QStringLiteral("BookingNo"), bookingNo);
        rs.setValue(QStringLiteral("CheckIn"), QStringLiteral("No"));
        rs.setValue(QStringLiteral("RoomNo"), roomNo);
    }
    rs.setValue(QStringLiteral("GuestName"), guestName);
    rs.setValue(QStringLiteral("AdultCount"), adults);
    rs.setValue(QStringLiteral("ChildCount"), children);
    rs.update();
}

void removeRoom(db::Connection& c, qint64 bookingNo, qint64 roomNo) {
    db::Transaction t(c);
    // The venue bookings are found through the guest, so they go first.
    c.execute(QStringLiteral("Delete From VenueBookings Where GuestNo In "
                             "(Select GuestNo From Guests Where BookingNo = ? And RoomNo = ?)"),
              {bookingNo, roomNo});
    c.execute(QStringLiteral("Delete From Guests Where BookingNo = ? And RoomNo = ?"), {bookingNo, roomNo});
    t.commit();
}

void removeAllRooms(db::Connection& c, qint64 bookingNo) {
    db::Transaction t(c);
    c.execute(QStringLiteral("Delete From VenueBookings Where GuestNo In (Select GuestNo From Guests Where BookingNo = ?)"),
              {bookingNo});
    c.execute(QStringLiteral("Delete From Guests Where BookingNo = ?"), {bookingNo});
    t.commit();
}

namespace {
db::Recordset rowOf(db::Connection& c, const QString& table, const QString& key, qint64 value, const QString& what) {
    db::Recordset rs = c.openForEdit(table, key + QStringLiteral(" = ?"), {value});
    if (rs.eof())
        throw db::Error(QStringLiteral("The %1 of this booking no longer exists; it may have been deleted at another desk.")
                            .arg(what));
    return rs;
}
}  // namespace

void completeBooking(db::Connection& c, const Completion& done) {
    db::Transaction t(c);

    db::Recordset cust = rowOf(c, QStringLiteral("Customers"), QStringLiteral("CustomerNo"), done.customerNo,
                               QStringLiteral("customer"));
    for (size_t i = 0; i < CustomerColumns.size(); ++i)
        cust.setValue(QString::fromLatin1(CustomerColumns[i]), done.customer[i]);
    cust.update();

    const BookingFields& f = done.booking;
    db::Recordset b = rowOf(c, QStringLiteral("Bookings"), QStringLiteral("BookingNo"), done.bookingNo,
                            QStringLiteral("booking"));
    b.setValue(QStringLiteral("CustomerNo"), done.customerNo);
    if (done.bookingDate.isValid()) b.setValue(QStringLiteral("BookingDate"), done.bookingDate);
    b.setValue(QStringLiteral("BookDate"), f.bookDate);
    b.setValue(QStringLiteral("LeaveDate"), f.leaveDate);
    b.setValue(QStringLiteral("Status"), f.status);
    b.setValue(QStringLiteral("RoomCount"), f.rooms);
    b.setValue(QStringLiteral("AdultCount"), f.adults);
    b.setValue(QStringLiteral("ChildrenCount"), f.children);
    b.setValue(QStringLiteral("CarCount"), f.cars);
    b.setValue(QStringLiteral("Notes"), f.notes);
    b.update();

    const PaymentFields& p = done.payment;
    db::Recordset pay = rowOf(c, QStringLiteral("Payments"), QStringLiteral("BookingNo"), done.bookingNo,
                              QStringLiteral("payment record"));
    pay.setValue(QStringLiteral("PricingRate"), p.pricingRate);
    pay.setValue(QStringLiteral("Discount"), p.discount);
    pay.setValue(QStringLiteral("PayMethod"), p.payMethod);
    for (size_t i = 0; i < CardColumns.size(); ++i) pay.setValue(QString::fromLatin1(CardColumns[i]), p.card[i]);
    pay.setValue(QStringLiteral("SubTotal"), p.subTotal);
    pay.setValue(QStringLiteral("Tax"), p.tax);
    pay.setValue(QStringLiteral("TaxContent"), p.taxContent);
    pay.setValue(QStringLiteral("Total"), p.total);
    pay.setValue(QStringLiteral("Deposit"), p.deposit);
    pay.setValue(QStringLiteral("Balance"), p.balance);
    pay.update();

    modRoomFinancial::BuildRoomFinancial(c, done.bookingNo);
    t.commit();
}

}  // namespace bookings
