// What the guard against columns in windows must see: a column named in each file.
inline QString f(const QVariantMap& row) { return row.value("Surname").toString(); }
