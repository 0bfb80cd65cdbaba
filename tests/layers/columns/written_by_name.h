// What the guard against columns in windows must see: a column named in each file.
inline QPair<QString, QVariant> f(const QString& rate) { return {QStringLiteral("TaxRate"), rate}; }
