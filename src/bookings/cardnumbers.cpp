#include "bookings/cardnumbers.h"

#include "bookings/bookingrows.h"

#include <utility>
#include <vector>

namespace bookings {

namespace {

// The rows whose number is not masked yet, with its masked form.
std::vector<std::pair<qint64, QString>> unmasked(const db::Connection& c) {
    std::vector<std::pair<qint64, QString>> out;
    db::Recordset rs = c.open(QStringLiteral(
        "Select rowid As PaymentRow, CardNumber From Payments Where CardNumber Is Not Null And CardNumber <> ''"));
    for (; !rs.eof(); rs.moveNext()) {
        const QString stored = db::toText(rs.value(QStringLiteral("CardNumber")));
        const QString masked = maskedCardNumber(stored);
        if (masked != stored) out.emplace_back(db::toLong(rs.value(QStringLiteral("PaymentRow"))), masked);
    }
    return out;
}

}  // namespace

int maskStoredCardNumbers(db::Connection& c) {
    // A look without the lock first, so that a start after the masking is done takes no
    // write lock from the other desks.
    if (unmasked(c).empty()) return 0;
    c.execute(QStringLiteral("PRAGMA secure_delete = 1"));
    db::Transaction t(c);
    // Again under the lock: a desk that started at the same moment may have masked them.
    const auto rows = unmasked(c);
    for (const auto& [row, masked] : rows)
        c.execute(QStringLiteral("Update Payments Set CardNumber = ? Where rowid = ?"), {masked, row});
    t.commit();
    if (rows.empty()) return 0;
    // Free pages may still hold numbers from before (a booking cancelled, a number typed
    // over); the compacted file has none. Should another desk keep the file busy for
    // longer than the busy timeout, the pages stay until the file reuses them.
    try {
        c.execute(QStringLiteral("VACUUM"));
    } catch (const db::Error&) {}
    return int(rows.size());
}

}  // namespace bookings
