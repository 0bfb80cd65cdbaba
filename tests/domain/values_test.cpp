// Stored values as the windows, invoices and letters show them, and the time between two
// times of day.
#include "domain/values.h"
#include "support/dbfixture.h"

namespace {

TEST(Values, NullToStringShowsEachKindOfValue) {
    EXPECT_EQ(NullToString(QVariant()), "");
    EXPECT_EQ(NullToString(QVariant::fromValue(nullptr)), "");
    EXPECT_EQ(NullToString(QVariant(QMetaType::fromType<QString>())), "") << "a Null text";
    EXPECT_EQ(NullToString(QString("Lee")), "Lee");
    EXPECT_EQ(NullToString(qint64(1200)), "1200");
    EXPECT_EQ(NullToString(17.5), shown::plain("17.5"));
    EXPECT_EQ(NullToString(QDate(2026, 12, 9)), shown::date(2026, 12, 9));
    EXPECT_EQ(NullToString(QTime(14, 5)), shown::time(14, 5));
    EXPECT_EQ(NullToString(QDateTime(QDate(2026, 12, 9), QTime(0, 0))), shown::date(2026, 12, 9)) << "midnight";
    EXPECT_EQ(NullToString(QDateTime(QDate(2026, 12, 9), QTime(14, 5))),
              shown::date(2026, 12, 9) + " " + shown::time(14, 5));
    EXPECT_EQ(NullToString(QString("2026-12-09")), "2026-12-09") << "a stored date is its text";
}

// Hours, minutes and seconds from one time of day to a later one; "0" when the second is
// not later by the hour and minute.
TEST(Values, TimeDifferenceBetweenTwoTimesOfDay) {
    const struct {
        QString from, to;
        QTime difference;  // invalid: "0"
    } cases[] = {
        {"10:00:00", "11:54:50", QTime(1, 54, 50)}, {"10:30:20", "12:15:10", QTime(1, 44, 50)},
        {"10:30:00", "10:45:00", QTime(0, 15, 0)},  {"10:00:30", "11:00:00", QTime(0, 59, 30)},
        {"10:15:30", "10:16:10", QTime(0, 0, 40)},  {"10:30:00", "10:30:59", QTime()},
        {"10:30:00", "10:20:00", QTime()},          {"11:00:00", "10:59:59", QTime()},
        {"10:00", "11:30", QTime(1, 30, 0)},        {"9:05", "10:00:00", QTime(0, 55, 0)},
        {"no time", "10:00:00", QTime()},           {"10:00:00", "", QTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.from + " to " + c.to).toStdString());
        // A valid difference is expected in the system's time form through shown::time, an invalid
        // one as the text "0". So 10:30:00 to 10:30:59 gives "0" although 59 seconds pass, since
        // the minute is the same.
        const QString expected = c.difference.isValid() ? shown::time(c.difference) : QString("0");
        EXPECT_EQ(TimeDifference(c.from, c.to), expected);
        // The QTime overload is checked only where both texts parse in the "H:mm:ss" form.
        // "10:00", "9:05", "no time" and "" do not parse, so they are checked only as text.
        const QTime from = QTime::fromString(c.from, "H:mm:ss"), to = QTime::fromString(c.to, "H:mm:ss");
        if (from.isValid() && to.isValid()) {
            EXPECT_EQ(TimeDifference(from, to), expected);
        }
    }
    // A time in the system's own displayed form is read as well as the stored one: 10:00 to 12:30
    // gives 2:30, shown in that form.
    EXPECT_EQ(TimeDifference(shown::time(10, 0), shown::time(12, 30)), shown::time(2, 30)) << "the system's form";
}

}  // namespace
