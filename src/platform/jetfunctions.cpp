/*
 * Adds SQL functions with these names to an SQLite connection, each a plain C callback listed in
 * one table. The date and time functions read stored text through toDate and toTime, and give NULL
 * for NULL or unreadable input. The text functions read and write UTF-8.
 */
#include "platform/jetfunctions.h"

#include "platform/database.h"
#include "platform/sysclock.h"

#include <sqlite3.h>

namespace db {
namespace {

// Text is asked for before bytes, so the byte count is the length of the UTF-8 form.
QString argText(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because u is destroyed on return.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Date part of a stored value: 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS'.
template <int Part>
void datePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QDate d = toDate(argText(argv[0]));
    if (!d.isValid()) return sqlite3_result_null(ctx);
    // The template parameter picks the part: 0 is the day, 1 the month and 2 the year.
    sqlite3_result_int(ctx, Part == 0 ? d.day() : Part == 1 ? d.month() : d.year());
}

// Time part of a stored value: 'HH:MM:SS', 'HH:MM' or a date-time; a bare date is midnight.
template <int Part>
void timePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]).trimmed();
    QTime t = toTime(s);
    // Midnight only for a bare 'YYYY-MM-DD' of exactly 10 characters.
    if (!t.isValid() && toDate(s).isValid() && s.size() == 10) t = QTime(0, 0);
    if (!t.isValid()) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, Part == 0 ? t.hour() : Part == 1 ? t.minute() : t.second());
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, sysclock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, dateText(sysclock::today())); }

void fnDateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDate d = toDate(argText(argv[0]));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !d.isValid()) return sqlite3_result_null(ctx);
    resultText(ctx, dateText(d));
}

void fnTimeValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QTime t = toTime(argText(argv[0]));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !t.isValid()) return sqlite3_result_null(ctx);
    resultText(ctx, timeText(t));
}

void fnUCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toUpper());
}

void fnLCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toLower());
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, int(argText(argv[0]).size()));
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Returns the first argument unless it is NULL, then the second, and with one argument empty
    // text.
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    resultText(ctx, QString());
}

void fnIIf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The condition is read as a number: NULL, zero or non-numeric text such as 'abc' (0.0) picks
    // the third argument.
    const bool cond = sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0.0;
    sqlite3_result_value(ctx, cond ? argv[1] : argv[2]);
}

struct Fn {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

}  // namespace

// Nz appears twice because SQLite tells functions apart by their argument count. Now and Date read
// the clock, so they are not marked deterministic.
void registerJetFunctions(sqlite3* db) {
    static const Fn fns[] = {
        {"Day", 1, datePart<0>, true},
        {"Month", 1, datePart<1>, true},
        {"Year", 1, datePart<2>, true},
        {"Hour", 1, timePart<0>, true},
        {"Minute", 1, timePart<1>, true},
        {"Second", 1, timePart<2>, true},
        {"Now", 0, fnNow, false},
        {"Date", 0, fnDate, false},
        {"DateValue", 1, fnDateValue, true},
        {"TimeValue", 1, fnTimeValue, true},
        {"UCase", 1, fnUCase, true},
        {"LCase", 1, fnLCase, true},
        {"Len", 1, fnLen, true},
        {"Nz", 1, fnNz, true},
        {"Nz", 2, fnNz, true},
        {"IIf", 3, fnIIf, true},
    };
    for (const Fn& f : fns)
        sqlite3_create_function(db, f.name, f.args, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), nullptr,
                                f.fn, nullptr, nullptr);
}

}  // namespace db
