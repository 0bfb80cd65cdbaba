#include "bookings/bookingrows.h"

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
    c.execute(QStringLiteral("Delete From RoomFinancial Where BookingNo = ?"), {bookingNo});
    t.commit();
}

}  // namespace bookings
