/*
 * Lists one set-up table and writes a row only while it still holds what the list showed. read()
 * fills shown_ with, for each listed key, the columns the table itself has, and returns the listed
 * columns for the view. update() and remove() look the key up in shown_ and compare the database
 * row against it. A key missing from the last read, or no read at all, makes them throw before
 * anything is written.
 */
#include "domain/setup/tablerows.h"

#include "platform/database.h"

#include <stdexcept>
#include <utility>

namespace setup {

TableRows::TableRows(Table table) : table_(std::move(table)) {}

QString TableRows::where() const { return table_.keyColumn + QStringLiteral(" = ?"); }

QList<QVariantList> TableRows::read(const db::Connection& c) {
    shown_.clear();
    QStringList own;
    for (db::Recordset cols = c.open(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table_.name)); !cols.eof();
         cols.moveNext())
        own << db::toText(cols.value(QStringLiteral("name")));
    QList<QVariantList> listed;
    db::Recordset rs = c.open(table_.listSql);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QVariantMap row;
        for (const QString& column : own)
            if (rs.hasField(column)) row.insert(column, rs.value(column));
        // A later row with the same key replaces an earlier one in shown_.
        shown_.insert(db::toLong(rs.value(table_.keyColumn)), row);
        QVariantList values;
        for (const QString& column : table_.listed) values.append(rs.value(column));
        listed.append(values);
    }
    return listed;
}

const QVariantMap& TableRows::shown(qint64 key) const {
    const auto it = shown_.constFind(key);
    if (it == shown_.cend())
        throw db::Error(QStringLiteral("The row was not read when the list was filled, so nothing has been done."));
    return *it;
}

bookings::WriteResult TableRows::update(db::Connection& c, qint64 key, const QVariantList& values) const {
    const QVariantMap& row = shown(key);
    if (values.size() != table_.edited.size())
        throw std::logic_error("an edit of " + table_.name.toStdString() + " needs one value for each column it writes");
    db::ColumnValues written;
    QVariantMap check;
    for (qsizetype i = 0; i < values.size(); ++i) {
        written.append({table_.edited[i], values[i]});
        // Only the edited columns are checked, each against its listed value; an edit of a rate
        // compares just AdultRate and ChildRate.
        check.insert(table_.edited[i], row.value(table_.edited[i]));
    }
    try {
        c.updateRow(table_.name, where(), {key}, written, check);
    } catch (const db::Conflict& e) {
        // Unlike SingleRow::save, the platform's words are dropped, so the editor supplies its own
        // message.
        return {e.gone() ? bookings::WriteResult::Outcome::Gone : bookings::WriteResult::Outcome::Changed, {}};
    }
    return {};
}

bookings::WriteResult TableRows::remove(db::Connection& c, qint64 key, const Cascade& cascade) const {
    const QVariantMap& row = shown(key);
    db::Transaction t(c);
    try {
        c.checkRow(table_.name, where(), {key}, row);
    } catch (const db::Conflict& e) {
        // A row another desk changed is refused before the cascade runs; a row already gone still
        // goes through the cascade.
        if (!e.gone()) return {bookings::WriteResult::Outcome::Changed, {}};
    }
    const bookings::WriteResult removed = cascade(c, key);
    // Committed only when the cascade reports a write; otherwise commit is never called.
    if (removed.written()) t.commit();
    return removed;
}

}  // namespace setup
