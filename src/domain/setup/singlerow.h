#pragma once
// The one fixed row a set-up window edits (the general settings, the hotel's address,
// the e-mail settings, a letter's texts): read when the window loads, and saved only
// while the columns the save writes still hold what was read, or what the last save
// wrote. A change made at another desk in between is never overwritten.
#include "platform/database.h"

#include <QString>
#include <QVariantMap>

namespace setup {

class SingleRow {
public:
    // The Settings row, the hotel's address (Hotels), the e-mail settings (Emails) and
    // one of the letters (Letters: 1 deposit request, 2 confirmation, 3 final invoice).
    static SingleRow settings();
    static SingleRow hotel();
    static SingleRow emails();
    static SingleRow letter(int letterId);

    // Reads the row and keeps it as read; a recordset past its end when there is none.
    // What was read before is forgotten first, also when the read fails.
    db::Recordset read(const db::Connection& c);
    // Forgets what was read (a loading begins).
    void forget();
    // Whether read() has read the table (with or without a row) since this row was made.
    bool wasRead() const { return read_; }
    // Reads the row a save writes, for nothing but the error that says why it cannot be
    // read (nothing happens when it can).
    void readForError(const db::Connection& c) const;

    // Writes values into the row, provided the columns written still hold what read()
    // (or the last save) saw: db::Conflict otherwise, with gone() when the row is not
    // there; nothing is written then. A row never read is a db::Error. One transaction.
    void save(db::Connection& c, const db::ColumnValues& values);

private:
    SingleRow(QString table, QString keyColumn, qint64 key, QString readSql, db::Params readParams);
    QString where() const;

    QString table_;
    QString keyColumn_;
    qint64 key_ = 0;
    QString readSql_;
    db::Params readParams_;
    bool read_ = false;
    QVariantMap asRead_;  // empty: there was no row
};

}  // namespace setup
