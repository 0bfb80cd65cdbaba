// What the guard against SQL in windows must see: one use of the database in each file.
inline void f(Connection& c, const QString& sql) { auto rs = c.open(sql, {1}); }
