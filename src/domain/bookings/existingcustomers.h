#pragma once
// The customers a booking may be given instead of its own: those whose surname begins
// with what was typed in the booking window, by the one rule of a search
// (textrules::beginsWith: any case, in any alphabet; "%" and "_" are letters).

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace bookings {

struct CustomerChoice {
    qint64 customerNo = 0;
    QString surname, firstname;  // as shown
};
// Every such customer, in surname order.
QList<CustomerChoice> customersBySurname(const db::Connection& c, const QString& surname);
// Whether there is one: the picker opens exactly when it has a customer to list.
bool anyCustomerBySurname(const db::Connection& c, const QString& surname);

}  // namespace bookings
