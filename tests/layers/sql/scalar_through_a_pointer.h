// What the guard against SQL in windows must see: one use of the database in each file.
inline QVariant f(Connection* c, const QString& text) { return c->scalar(text); }
