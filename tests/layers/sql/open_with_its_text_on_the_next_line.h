// What the guard against SQL in windows must see: one use of the database in each file.
// clang-format off
inline void f(Connection& c, const QString& text) {
    c.open(
        text);
}
// clang-format on
