#include "frontdesk/customers.h"

#include <algorithm>

namespace customers {

int pageCount(const db::Connection& c) {
    const qint64 rows = db::toLong(c.scalar(QStringLiteral("Select Count(*) From Customers")));
    return int((rows + PageSize - 1) / PageSize);
}

db::Recordset page(const db::Connection& c, int pageNo) {
    // The page's keys come from the surname index; only its thirty rows are read
    // through the view, whose booking dates cost a look-up each.
    return c.open(QStringLiteral("Select * From qCustomerProfiles Where CustomerNo In "
                                 "(Select CustomerNo From Customers Order By Surname, CustomerNo Limit ? Offset ?) "
                                 "Order By Surname, CustomerNo"),
                  {PageSize, qint64(std::max(0, pageNo - 1)) * PageSize});
}

void deleteCustomer(db::Connection& c, qint64 customerNo) {
    const QString bookings = QStringLiteral("(Select BookingNo From Bookings Where CustomerNo = ?)");
    db::Transaction t(c);
    c.execute(QStringLiteral("Delete From VenueBookings Where GuestNo In "
                             "(Select GuestNo From Guests Where BookingNo In %1)")
                  .arg(bookings),
              {customerNo});
    for (const char* table : {"Guests", "Payments", "Extras", "RoomFinancial"})
        c.execute(QStringLiteral("Delete From %1 Where BookingNo In %2").arg(QString::fromLatin1(table), bookings),
                  {customerNo});
    c.execute(QStringLiteral("Delete From Bookings Where CustomerNo = ?"), {customerNo});
    c.execute(QStringLiteral("Delete From Actions Where CustomerNo = ?"), {customerNo});
    c.execute(QStringLiteral("Delete From Customers Where CustomerNo = ?"), {customerNo});
    t.commit();
}

}  // namespace customers
