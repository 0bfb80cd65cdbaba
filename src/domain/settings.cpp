/*
 * Reads the first Settings row's five values into a Settings value, keeping the defaults when the
 * table is empty.
 */
#include "domain/settings.h"

#include "platform/database.h"

namespace hotel {

Settings readSettings(const db::Connection& c, bool* found) {
    Settings s;
    const db::Recordset rs = c.open(QStringLiteral("Select * From Settings"));
    if (found) *found = !rs.eof();
    if (rs.eof()) return s;
    s.currencySymbol = db::toText(rs.value(QStringLiteral("CurrencySymbol")));
    s.roomCalculation = int(db::toLong(rs.value(QStringLiteral("RoomCalculation"))));
    // Only a stored 1 turns tax on; any other number reads as false.
    s.taxable = db::toLong(rs.value(QStringLiteral("Taxable"))) == 1;
    s.taxRate = db::toDouble(rs.value(QStringLiteral("TaxRate")));
    s.backupPath = db::toText(rs.value(QStringLiteral("BackupPath")));
    return s;
}

}  // namespace hotel
