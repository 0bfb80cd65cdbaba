// What the guard against SQL in windows must see: one use of the database in each file.
inline sqlite3* f(const Connection& c) { return c.raw(); }
