/*
 * Finds customers whose surname begins with typed text, either as a full list or as a yes/no
 * answer. Both queries are built from one textrules::Match, so the list and the answer agree.
 */
#include "domain/bookings/existingcustomers.h"

#include "platform/database.h"

#include "domain/textrules.h"
#include "domain/values.h"

namespace bookings {

namespace {
// Literal: "%" and "_" in the typed text match only themselves.
textrules::Match bySurname(const QString& surname) {
    return textrules::beginsWith(QStringLiteral("Surname"), surname, textrules::Wildcards::Literal);
}
}  // namespace

QList<CustomerChoice> customersBySurname(const db::Connection& c, const QString& surname) {
    const textrules::Match m = bySurname(surname);
    QList<CustomerChoice> customers;
    for (db::Recordset rs = c.open(QStringLiteral("Select CustomerNo, Firstname, Surname From Customers Where ") +
                                       m.condition + QStringLiteral(" Order By Surname"),
                                   m.values);
         !rs.eof(); rs.moveNext())
        customers << CustomerChoice{db::toLong(rs.value(QStringLiteral("CustomerNo"))),
                                    NullToString(rs.value(QStringLiteral("Surname"))),
                                    NullToString(rs.value(QStringLiteral("Firstname")))};
    return customers;
}

bool anyCustomerBySurname(const db::Connection& c, const QString& surname) {
    const textrules::Match m = bySurname(surname);
    // Limit 1 stops at the first match, because only whether a row exists is used.
    return !c.open(QStringLiteral("Select CustomerNo, Surname From Customers Where ") + m.condition +
                       QStringLiteral(" Limit 1"),
                   m.values)
                .eof();
}

}  // namespace bookings
