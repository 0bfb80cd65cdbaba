// What the guard against SQL in windows must see: one use of the database in each file.
inline qint64 f(Connection& c, const QString& table, const QStringList& columns, const QVariantList& values) {
    return c.insert(table, columns, values);
}
