#pragma once
// The rows of a set-up table (room types, rooms, seasons, rates, venues, venue details)
// as its editor lists them, and the two changes made to a listed row: Edit writes it and
// Delete removes it with what hangs on it, each only while the row still holds what the
// list showed. The user chose the row they saw, and a name is all they know it by, so a
// row renamed at another desk since the list was filled is neither overwritten nor
// removed (the outcome Changed, which the editor words, naming its row).
#include "domain/bookings/writeresult.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace db {
class Connection;
}

namespace setup {

// A set-up table as its editor lists it.
struct Table {
    QString name;       // the table whose rows the list shows
    QString keyColumn;  // its key
    // The list: the key and every column of the table that Edit writes, under the
    // table's own names (a view may add the names of what a row points at).
    QString listSql;
    // The columns Edit writes, in the order the editor gives their values.
    QStringList edited;
    // The columns of the list query each listed row gives its editor, in this order.
    QStringList listed;
};

// An entry of a drop-down list: a row's key and the text it is shown by.
struct Choice {
    qint64 key = 0;
    QString text;
};

class TableRows {
public:
    explicit TableRows(Table table);

    const Table& table() const { return table_; }

    // Reads the list, forgetting the rows read before, and keeps every listed row's
    // columns of the table as read: Edit and Delete compare with them. Each row comes
    // back as the values of the table's listed columns.
    QList<QVariantList> read(const db::Connection& c);
    // Forgets the rows read (a refill begins, or it failed).
    void forget() { shown_.clear(); }
    // Whether the last read listed the row of key.
    bool isShown(qint64 key) const { return shown_.contains(key); }

    // Writes values (one for each of the table's edited columns) into the row of key,
    // provided those columns still hold what the list showed: Changed otherwise, or Gone
    // when the row is no longer there, and nothing is written (the editor words either,
    // naming its row; the result's message is empty). A row the list did not read is a
    // db::Error.
    bookings::WriteResult update(db::Connection& c, qint64 key, const QVariantList& values) const;

    // Removes the row of key with cascade, which removes it and what hangs on it, in one
    // transaction, provided the row still holds what the list showed (every column of
    // the table it read): Changed otherwise (worded by the editor), and nothing is
    // removed. A row another desk has removed already is as good as removed: the cascade
    // still runs and clears whatever was left on its key. The cascade's own refusal (a
    // booking that could not be priced without a room) is the result, and nothing is
    // removed either. A row the list did not read is a db::Error.
    using Cascade = std::function<bookings::WriteResult(db::Connection&, qint64)>;
    bookings::WriteResult remove(db::Connection& c, qint64 key, const Cascade& cascade) const;

private:
    const QVariantMap& shown(qint64 key) const;
    QString where() const;

    Table table_;
    // The table's columns of every listed row, as the list read them, by key.
    QHash<qint64, QVariantMap> shown_;
};

}  // namespace setup
