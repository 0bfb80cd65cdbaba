#include "domain/setup/singlerow.h"

#include <utility>

namespace setup {

SingleRow::SingleRow(QString table, QString keyColumn, qint64 key, QString readSql, db::Params readParams)
    : table_(std::move(table)),
      keyColumn_(std::move(keyColumn)),
      key_(key),
      readSql_(std::move(readSql)),
      readParams_(std::move(readParams)) {}

// The settings and the e-mail settings are read as the table's first row, and written as
// the row of key 1, the one row a hotel has.
SingleRow SingleRow::settings() {
    return {QStringLiteral("Settings"), QStringLiteral("SettingsID"), 1, QStringLiteral("Select * From Settings"), {}};
}

SingleRow SingleRow::hotel() {
    return {
        QStringLiteral("Hotels"), QStringLiteral("HotelNo"), 1, QStringLiteral("Select * from Hotels Where HotelNo = ?"), {1}};
}

SingleRow SingleRow::emails() {
    return {QStringLiteral("Emails"), QStringLiteral("EmailNo"), 1, QStringLiteral("Select * from Emails"), {}};
}

SingleRow SingleRow::letter(int letterId) {
    return {QStringLiteral("Letters"),
            QStringLiteral("LetterID"),
            letterId,
            QStringLiteral("Select * From Letters Where LetterID = ?"),
            {letterId}};
}

QString SingleRow::where() const { return keyColumn_ + QStringLiteral(" = ?"); }

void SingleRow::forget() {
    read_ = false;
    asRead_.clear();
}

db::Recordset SingleRow::read(const db::Connection& c) {
    forget();
    db::Recordset rs = c.open(readSql_, readParams_);
    read_ = true;
    asRead_ = rs.rowValues();
    return rs;
}

void SingleRow::readForError(const db::Connection& c) const {
    c.open(QStringLiteral("Select * From %1 Where %2").arg(table_, where()), {key_});
}

void SingleRow::save(db::Connection& c, const db::ColumnValues& values) {
    if (!read_) throw db::Error(QStringLiteral("The %1 row was never read, so it is not overwritten.").arg(table_));
    // A row that was not there when read is written without a check: updateRow finds
    // none and says it is gone.
    QVariantMap check;
    if (!asRead_.isEmpty())
        for (const auto& v : values) check.insert(v.first, asRead_.value(v.first));
    asRead_ = c.updateRow(table_, where(), {key_}, values, check);
}

}  // namespace setup
