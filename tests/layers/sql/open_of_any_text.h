// What the guard against SQL in windows must see: one use of the database in each file.
inline void f(const Connection& c, const QString& text) { auto rs = c.open(text, {1}); }
