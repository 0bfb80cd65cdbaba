// What the guard against SQL in windows must see: one use of the database in each file.
inline qint64 f(const Connection* c) { return c->lastInsertRowId(); }
