#pragma once
// The one fixed row a set-up window edits (the general settings, the hotel's address,
// the e-mail settings, a letter's texts): read when the window loads, and saved only
// while the columns the save writes still hold what was read, or what the last save
// wrote. A change made at another desk in between is never overwritten.
//
// A window sees the row as its fields: the values of the columns it shows, in the order
// of the row's field list below, never a column by name.
#include "domain/bookings/writeresult.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace db {
class Connection;
class Recordset;
}  // namespace db

namespace setup {

// The fields of each row, in the order its window shows them: a field is its position
// in SingleRow::Values.
struct SettingsField {
    enum : int { CurrencySymbol, RoomCalculation, Taxable, TaxRate, BackupPath, Count };
};
struct HotelField {
    enum : int {
        Name,
        Address1,
        Address2,
        Town,
        County,
        Postcode,
        TelNo,
        EmailAddress,
        WebsiteAddress,
        InvoiceLogo,
        Count
    };
};
struct EmailField {
    enum : int { FromName, FromAddress, SmtpHost, UserName, Password, PopHost, PopAuthentication, Count };
};
struct LetterField {
    enum : int { Salutation, Intro, Footer, Finish, Count };
};

class SingleRow {
public:
    // The Settings row, the hotel's address (Hotels), the e-mail settings (Emails) and
    // one of the letters (Letters: 1 deposit request, 2 confirmation, 3 final invoice).
    static SingleRow settings();
    static SingleRow hotel();
    static SingleRow emails();
    static SingleRow letter(int letterId);

    // The values of the row's fields as stored (Null as an invalid QVariant), one a
    // field, in the order of the row's field list.
    using Values = QVariantList;
    // The columns behind the fields, in their order.
    QStringList fields() const { return fields_; }

    // Reads the row and keeps it as read: its fields' values, none when there is no row.
    // What was read before is forgotten first, also when the read fails.
    std::optional<Values> readFields(const db::Connection& c);
    // Writes every field (values: one a field, in order) as save() does.
    bookings::WriteResult saveFields(db::Connection& c, const Values& values);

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

    // Writes values (columns with their values) into the row, provided the columns
    // written still hold what read() (or the last save) saw: Written, or with nothing
    // written Changed (changed at another desk since) or Gone (the row is not there),
    // with the platform's words, which the editor may replace with its own. A row never
    // read is a db::Error: no window saves one (SingleRowEditor::writeRow refuses first).
    // One transaction.
    bookings::WriteResult save(db::Connection& c, const QList<QPair<QString, QVariant>>& values);

private:
    SingleRow(QString table, QString keyColumn, qint64 key, QString readSql, QVariantList readParams, QStringList fields);
    QString where() const;

    QString table_;
    QString keyColumn_;
    qint64 key_ = 0;
    QString readSql_;
    QVariantList readParams_;
    QStringList fields_;
    bool read_ = false;
    QVariantMap asRead_;  // empty: there was no row
};

}  // namespace setup
