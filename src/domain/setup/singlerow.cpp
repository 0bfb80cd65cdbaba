/*
 * Holds the four fixed rows a set-up window edits and guards their writes with the copy kept from
 * the last read or save. read() replaces that copy (asRead_) and marks the row read. readFields()
 * and saveFields() translate between the row and the window's positional field list. save() writes
 * only while the columns it writes still equal the copy, then keeps what updateRow returns. Calls
 * must come in this order: a read first, then any number of saves, each of which moves the copy
 * forward.
 */
#include "domain/setup/singlerow.h"

#include "platform/database.h"

#include <stdexcept>
#include <utility>

namespace setup {

SingleRow::SingleRow(QString table, QString keyColumn, qint64 key, QString readSql, QVariantList readParams, QStringList fields)
    : table_(std::move(table)),
      keyColumn_(std::move(keyColumn)),
      key_(key),
      readSql_(std::move(readSql)),
      readParams_(std::move(readParams)),
      fields_(std::move(fields)) {}

// The settings and the e-mail settings are read as the table's first row, and written as
// the row of key 1, the one row a hotel has.
SingleRow SingleRow::settings() {
    // In the order of SettingsField.
    return {QStringLiteral("Settings"),
            QStringLiteral("SettingsID"),
            1,
            QStringLiteral("Select * From Settings"),
            {},
            {QStringLiteral("CurrencySymbol"), QStringLiteral("RoomCalculation"), QStringLiteral("Taxable"),
             QStringLiteral("TaxRate"), QStringLiteral("BackupPath")}};
}

// Unlike settings and emails, this reads by key, so other Hotels rows never take the place of row
// 1.
SingleRow SingleRow::hotel() {
    // In the order of HotelField.
    return {QStringLiteral("Hotels"),
            QStringLiteral("HotelNo"),
            1,
            QStringLiteral("Select * from Hotels Where HotelNo = ?"),
            {1},
            {QStringLiteral("Name"), QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("Town"),
             QStringLiteral("County"), QStringLiteral("Postcode"), QStringLiteral("TelNo"),
             QStringLiteral("EmailAddress"), QStringLiteral("WebsiteAddress"), QStringLiteral("InvoiceLogo")}};
}

SingleRow SingleRow::emails() {
    // In the order of EmailField.
    return {QStringLiteral("Emails"),
            QStringLiteral("EmailNo"),
            1,
            QStringLiteral("Select * from Emails"),
            {},
            {QStringLiteral("FromName"), QStringLiteral("FromAddress"), QStringLiteral("SmtpHost"), QStringLiteral("UserName"),
             QStringLiteral("Password"), QStringLiteral("PopHost"), QStringLiteral("PopAuthentication")}};
}

// The letter's key is both the read parameter and the written key, so letter(2) reads and writes
// LetterID 2 only.
SingleRow SingleRow::letter(int letterId) {
    // In the order of LetterField.
    return {QStringLiteral("Letters"),
            QStringLiteral("LetterID"),
            letterId,
            QStringLiteral("Select * From Letters Where LetterID = ?"),
            {letterId},
            {QStringLiteral("Salutation"), QStringLiteral("Intro"), QStringLiteral("Footer"), QStringLiteral("Finish")}};
}

// Only the column name goes into the text; the key is always bound as a parameter.
QString SingleRow::where() const { return keyColumn_ + QStringLiteral(" = ?"); }

void SingleRow::forget() {
    // Cleared before each read, so a read that throws leaves no earlier copy to check a save
    // against.
    read_ = false;
    asRead_.clear();
}

db::Recordset SingleRow::read(const db::Connection& c) {
    forget();
    db::Recordset rs = c.open(readSql_, readParams_);
    read_ = true;
    // Marked read before the copy is taken, and the recordset is returned unmoved, so the caller
    // sees the same row.
    asRead_ = rs.rowValues();
    return rs;
}

std::optional<SingleRow::Values> SingleRow::readFields(const db::Connection& c) {
    const db::Recordset rs = read(c);
    // No row gives nullopt, yet read_ stays true, so a later save is still tried and comes back
    // Gone.
    if (rs.eof()) return std::nullopt;
    Values values;
    for (const QString& field : fields_) values.append(rs.value(field));
    return values;
}

bookings::WriteResult SingleRow::saveFields(db::Connection& c, const Values& values) {
    // A count that differs is a programming error, not a user's, hence std::logic_error rather
    // than db::Error.
    if (values.size() != fields_.size())
        throw std::logic_error("a single row saved with a value for each of other fields than its own");
    db::ColumnValues columns;
    // Columns and values pair by position; for settings, values[SettingsField::TaxRate] goes to
    // the TaxRate column.
    for (qsizetype i = 0; i < fields_.size(); ++i) columns.append({fields_[i], values[i]});
    return save(c, columns);
}

void SingleRow::readForError(const db::Connection& c) const {
    // Runs the same key lookup a save would, so a missing table or column raises the database's
    // own error; the rows found are discarded.
    c.open(QStringLiteral("Select * From %1 Where %2").arg(table_, where()), {key_});
}

bookings::WriteResult SingleRow::save(db::Connection& c, const QList<QPair<QString, QVariant>>& values) {
    if (!read_) throw db::Error(QStringLiteral("The %1 row was never read, so it is not overwritten.").arg(table_));
    // A row that was not there when read is written without a check: updateRow finds
    // none and says it is gone.
    QVariantMap check;
    // Only the columns being written are checked, so another desk's change to a column this save
    // leaves alone never blocks it.
    if (!asRead_.isEmpty())
        for (const auto& v : values) check.insert(v.first, asRead_.value(v.first));
    try {
        // The returned row becomes the new copy, so a second save is checked against the first
        // save's values, not the original read.
        asRead_ = c.updateRow(table_, where(), {key_}, values, check);
    } catch (const db::Conflict& e) {
        // A conflict is returned as an outcome and leaves asRead_ untouched, so a retry without
        // reading again is checked against the same old values.
        return {e.gone() ? bookings::WriteResult::Outcome::Gone : bookings::WriteResult::Outcome::Changed, e.description()};
    }
    return {};
}

}  // namespace setup
