#include "domain/frontdesk/customers.h"

#include "platform/database.h"

#include "domain/bookings/cascades.h"
#include "domain/frontdesk/customerfile.h"
#include "domain/textrules.h"
#include "domain/values.h"

#include <sqlite3.h>

#include <algorithm>

namespace customers {

namespace {

struct Key {
    QVariant surname;
    qint64 no = 0;
};

qint64 customerCount(const db::Connection& c) {
    return db::toLong(c.scalar(QStringLiteral("Select Count(*) From Customers")));
}

// Up to `take` keys from `sql` (which ends in "Limit ?") appended to keys.
void readKeys(const db::Connection& c, const QString& sql, db::Params params, int take, QList<Key>& keys) {
    if (take <= 0) return;
    params << take;
    for (db::Recordset rs = c.open(sql, params); !rs.eof(); rs.moveNext())
        keys.append({rs.value(0), db::toLong(rs.value(1))});
}

// The keys after (forward) or before `from` in the list's order, nearest first. Each
// part is one range of the surname index (which holds CustomerNo), read in order, so
// only the rows taken are read; row values are not used since SQLite 3.15 scans for
// them. Null surnames come first in the order.
QList<Key> keysFrom(const db::Connection& c, const Key& from, bool forward, int take) {
    const QString head = QStringLiteral("Select Surname, CustomerNo From Customers Where ");
    QList<Key> keys;
    auto part = [&](const char* where, const db::Params& params) {
        readKeys(c, head + QString::fromLatin1(where), params, take - int(keys.size()), keys);
    };
    const bool isNull = from.surname.isNull();
    if (forward) {
        if (isNull) {
            part("Surname Is Null And CustomerNo > ? Order By CustomerNo Limit ?", {from.no});
            part("Surname Is Not Null Order By Surname, CustomerNo Limit ?", {});
        } else {
            part("Surname = ? And CustomerNo > ? Order By CustomerNo Limit ?", {from.surname, from.no});
            part("Surname > ? Order By Surname, CustomerNo Limit ?", {from.surname});
        }
    } else if (isNull) {
        part("Surname Is Null And CustomerNo < ? Order By CustomerNo Desc Limit ?", {from.no});
    } else {
        part("Surname = ? And CustomerNo < ? Order By CustomerNo Desc Limit ?", {from.surname, from.no});
        part("Surname < ? Order By Surname Desc, CustomerNo Desc Limit ?", {from.surname});
        part("Surname Is Null Order By CustomerNo Desc Limit ?", {});
    }
    return keys;
}

// The last `take` keys of the list, the last first: the end of the index backwards.
QList<Key> lastKeys(const db::Connection& c, int take) {
    QList<Key> keys;
    readKeys(c, QStringLiteral("Select Surname, CustomerNo From Customers Order By Surname Desc, CustomerNo Desc Limit ?"),
             {}, take, keys);
    return keys;
}

// The view's rows of the keys keys[from, from + count), in the list's order.
db::Recordset rowsOf(const db::Connection& c, const QList<Key>& keys, qsizetype from, qsizetype count) {
    QStringList numbers;
    for (qsizetype i = from; i < std::min(keys.size(), from + count); ++i) numbers << QString::number(keys[i].no);
    return c.open(QStringLiteral("Select * From qCustomerProfiles Where CustomerNo In (%1) Order By Surname, CustomerNo")
                      .arg(numbers.join(QLatin1Char(','))));
}

Page made(int pageNo, db::Recordset rows, const Stamp& now) {
    Page p;
    p.pageNo = pageNo;
    p.mark.pageNo = pageNo;
    p.mark.stamp = now;
    if (!rows.eof()) {
        p.mark.firstSurname = rows.valueAt(0, rows.fieldIndex(QStringLiteral("Surname")));
        p.mark.firstNo = db::toLong(rows.valueAt(0, rows.fieldIndex(QStringLiteral("CustomerNo"))));
        const int last = rows.recordCount() - 1;
        p.mark.lastSurname = rows.valueAt(last, rows.fieldIndex(QStringLiteral("Surname")));
        p.mark.lastNo = db::toLong(rows.valueAt(last, rows.fieldIndex(QStringLiteral("CustomerNo"))));
    }
    for (; !rows.eof(); rows.moveNext())
        p.rows.append({db::toLong(rows.value(QStringLiteral("CustomerNo"))),
                       NullToString(rows.value(QStringLiteral("CustomerNo"))), rows.value(QStringLiteral("Name")),
                       rows.value(QStringLiteral("Town")), rows.value(QStringLiteral("County")),
                       rows.value(QStringLiteral("TelNo")), rows.value(QStringLiteral("EmailAddress")),
                       rows.value(QStringLiteral("FirstBook")), rows.value(QStringLiteral("LastBook")), rows.rowValues()});
    return p;
}

// By position, as the rule reads it: the rows before the page are read (skipped) too.
Page byPosition(const db::Connection& c, int pageNo, const Stamp& now) {
    db::Recordset rs = page(c, pageNo);
    if (!rs.eof()) return made(pageNo, std::move(rs), now);
    // Past the last page (or no customers): only then is every customer counted, and
    // the last page is read from the end.
    const qint64 total = customerCount(c);
    if (total == 0) return {};
    const int last = int((total + PageSize - 1) / PageSize);
    QList<Key> keys = lastKeys(c, int(total - qint64(last - 1) * PageSize));
    return made(last, rowsOf(c, keys, 0, keys.size()), now);
}

// Moves of at most this many pages from a marked page go by the marked rows.
constexpr int NearPages = 10;

Page loadNear(const db::Connection& c, int pageNo, const PageMark& from, const Stamp& now);

}  // namespace

db::Recordset page(const db::Connection& c, int pageNo) {
    // The page's keys come from the surname index; only its thirty rows are read
    // through the view, whose booking dates cost a look-up each.
    return c.open(QStringLiteral("Select * From qCustomerProfiles Where CustomerNo In "
                                 "(Select CustomerNo From Customers Order By Surname, CustomerNo Limit ? Offset ?) "
                                 "Order By Surname, CustomerNo"),
                  {PageSize, qint64(std::max(0, pageNo - 1)) * PageSize});
}

Stamp stamp(const db::Connection& c) {
    return {db::toLong(c.scalar(QStringLiteral("PRAGMA data_version"))), sqlite3_total_changes(c.raw())};
}

Page loadPage(db::Connection& c, int pageNo, const PageMark& from) {
    // The stamp read first belongs to the rows read after it.
    const db::ReadTogether together(c);
    return loadNear(c, std::max(pageNo, 1), from, stamp(c));
}

namespace {

Page loadNear(const db::Connection& c, int pageNo, const PageMark& from, const Stamp& now) {
    const int by = pageNo - from.pageNo;
    if (pageNo == 1 || from.pageNo < 1 || !(from.stamp == now) || std::abs(by) > NearPages)
        return byPosition(c, pageNo, now);
    // The file is as it was when the marked page was read, so the rows before that
    // page are (its number - 1) whole pages, and every page after it but the last is whole.
    const Key first{from.firstSurname, from.firstNo};
    const Key last{from.lastSurname, from.lastNo};
    if (by > 0) {
        const QList<Key> keys = keysFrom(c, last, true, by * PageSize);
        const qsizetype skip = qsizetype(by - 1) * PageSize;
        if (keys.size() > skip) return made(pageNo, rowsOf(c, keys, skip, PageSize), now);
        if (keys.isEmpty()) return loadNear(c, from.pageNo, from, now);  // the marked page is the last
        const int after = int((keys.size() + PageSize - 1) / PageSize);
        return made(from.pageNo + after, rowsOf(c, keys, qsizetype(after - 1) * PageSize, PageSize), now);
    }
    if (by == 0) {
        const QList<Key> keys = keysFrom(c, {first.surname, first.no - 1}, true, PageSize);
        if (!keys.isEmpty()) return made(pageNo, rowsOf(c, keys, 0, PageSize), now);
        // Its rows were deleted here: the page before it is now the last.
        if (from.pageNo == 1) return byPosition(c, 1, now);
        QList<Key> before = keysFrom(c, first, false, PageSize);
        if (before.size() != PageSize) return byPosition(c, pageNo, now);
        std::reverse(before.begin(), before.end());
        return made(from.pageNo - 1, rowsOf(c, before, 0, PageSize), now);
    }
    QList<Key> keys = keysFrom(c, first, false, -by * PageSize);
    if (keys.size() != -by * PageSize) return byPosition(c, pageNo, now);
    std::reverse(keys.begin(), keys.end());
    return made(pageNo, rowsOf(c, keys, 0, PageSize), now);
}

}  // namespace

void keepAfterOwnDeletion(const db::Connection& c, PageMark& mark, const Stamp& before) {
    const Stamp now = stamp(c);
    if (mark.stamp == before && now.version == before.version)
        mark.stamp = now;
    else
        mark = {};
}

namespace {

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The same value as read: Null only with Null, text with regard to case, numbers by type and value.
bool same(const QVariant& a, const QVariant& b) {
    if (isNull(a) || isNull(b)) return isNull(a) && isNull(b);
    return a.typeId() == b.typeId() && a == b;
}

}  // namespace

Deletion deleteAsListed(db::Connection& c, qint64 customerNo, const QVariantMap& listed) {
    db::Transaction t(c);
    const db::Recordset now = c.open(QStringLiteral("Select * From qCustomerProfiles Where CustomerNo = ?"), {customerNo});
    if (now.eof()) return Deletion::Gone;
    if (listed.isEmpty()) return Deletion::Changed;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        if (!now.hasField(it.key()) || !same(now.value(it.key()), it.value())) return Deletion::Changed;
    bookings::deleteCustomer(c, customerNo);
    t.commit();
    return Deletion::Deleted;
}

namespace {

QVariantMap fileColumns(const QVariantMap& row) {
    QVariantMap out;
    for (const char* column : CustomerFileColumns) {
        const QString name = QString::fromLatin1(column);
        out.insert(name, row.value(name));
    }
    return out;
}

}  // namespace

QVariantList Details::fields() const {
    QVariantList out;
    for (const char* column : CustomerFileColumns) out.append(asRead.value(QString::fromLatin1(column)));
    return out;
}

QString Details::name() const {
    return textrules::trimBlanks(db::toText(asRead.value(QStringLiteral("Firstname"))) + QStringLiteral(" ") +
                                 db::toText(asRead.value(QStringLiteral("Surname"))));
}

std::optional<Details> readDetails(const db::Connection& c, qint64 customerNo) {
    const db::Recordset rs = c.open(QStringLiteral("Select * From Customers Where CustomerNo = ?"), {customerNo});
    if (rs.eof()) return std::nullopt;
    return Details{customerNo, fileColumns(rs.rowValues())};
}

bookings::WriteResult saveDetails(db::Connection& c, const Details& record, const QStringList& values) {
    db::ColumnValues columns;
    for (size_t i = 0; i < CustomerFileColumns.size(); ++i)
        columns.append({QString::fromLatin1(CustomerFileColumns[i]), values.value(qsizetype(i))});
    bookings::WriteResult saved;
    try {
        saved.row = fileColumns(c.updateRow(QStringLiteral("Customers"), QStringLiteral("CustomerNo = ?"),
                                            {record.customerNo}, columns, record.asRead));
    } catch (const db::Conflict& e) {
        if (e.gone()) return {bookings::WriteResult::Outcome::Gone, bookings::customerGoneMessage()};
        return {bookings::WriteResult::Outcome::Changed, e.description()};
    }
    return saved;
}

QList<BookingLine> bookingsOf(const db::Connection& c, qint64 customerNo) {
    QList<BookingLine> out;
    db::Recordset rs = c.open(
        QStringLiteral("Select BookingNo, BookingDates From qAllBookings Where CustomerNo = ? Order By BookDate, BookingNo"),
        {customerNo});
    for (; !rs.eof(); rs.moveNext())
        out.append({db::toLong(rs.value(QStringLiteral("BookingNo"))),
                    NullToString(rs.value(QStringLiteral("BookingDates")))});
    return out;
}

QList<Found> search(const db::Connection& c, const QString& column, const QString& typed) {
    // Only the customer's own columns are ever named in the query.
    bool known = false;
    for (const char* name : CustomerFileColumns) known = known || column == QLatin1String(name);
    if (!known) throw db::Error(QStringLiteral("Customers cannot be searched by %1.").arg(column));
    const textrules::Match m = textrules::beginsWith(column, typed, textrules::Wildcards::Active);
    QList<Found> found;
    for (db::Recordset rs = c.open(QStringLiteral("SELECT CustomerNo, Title, Firstname, Surname FROM Customers WHERE ") +
                                       m.condition + QStringLiteral(" ORDER BY Surname"),
                                   m.values);
         !rs.eof(); rs.moveNext())
        found.append(
            {NullToString(rs.value(QStringLiteral("CustomerNo"))), NullToString(rs.value(QStringLiteral("Title"))),
             NullToString(rs.value(QStringLiteral("Firstname"))), NullToString(rs.value(QStringLiteral("Surname")))});
    return found;
}

}  // namespace customers
