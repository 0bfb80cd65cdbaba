#include "core/modCommonFunctions.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QListWidget>

namespace {

using Common = QuorvelTest;

TEST_F(Common, TimeDifferenceBorrowsAndGivesZeroWhenNotLater) {
    // The difference is a time of day in the system's time format ("1:54:50 AM" in en_US).
    const struct {
        QTime from, to;
        QTime expected;  // invalid: "0"
    } cases[] = {
        {{10, 15, 30}, {10, 15, 50}, {}},           // same hour and minute
        {{10, 15, 30}, {12, 10, 20}, {1, 54, 50}},  // both borrows
        {{10, 0, 30}, {11, 0, 10}, {0, 59, 40}},    // second borrow from a zero minute
        {{10, 15, 30}, {10, 16, 10}, {0, 0, 40}},
        {{10, 15, 0}, {10, 45, 20}, {0, 30, 20}},
        {{10, 50, 0}, {11, 10, 0}, {0, 20, 0}},
        {{9, 0, 0}, {9, 0, 0}, {}},
        {{10, 15, 0}, {10, 10, 0}, {}},  // same hour, earlier minute
        {{11, 0, 0}, {10, 59, 59}, {}},  // earlier hour
        {{23, 0, 0}, {1, 0, 0}, {}},     // no day is crossed
        {{0, 0, 0}, {23, 59, 59}, {23, 59, 59}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeDifference(c.from, c.to), c.expected.isValid() ? shown::time(c.expected) : QString("0"))
            << c.from.toString().toStdString() << " to " << c.to.toString().toStdString();
}

TEST_F(Common, TimeDifferenceReadsTimesGivenAsText) {
    const struct {
        const char* from;
        const char* to;
        QTime expected;  // invalid: "0"
    } cases[] = {
        {"00:00", "14:30", {14, 30, 0}},       {"00:00", "9:05", {9, 5, 0}}, {"00:00", "00:00", {}},
        {"10:15:30", "12:10:20", {1, 54, 50}}, {"00:00", "not a time", {}},  {"", "10:00", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeDifference(QString(c.from), QString(c.to)), c.expected.isValid() ? shown::time(c.expected) : QString("0"))
            << c.to;
    // The system's own time texts read back too, in every locale.
    EXPECT_EQ(TimeDifference(shown::time(10, 15, 30), shown::time(19, 20, 0)), shown::time(9, 4, 30));
}

TEST_F(Common, SelectListItemByDataTakesTheFirstMatch) {
    QComboBox box;
    EXPECT_FALSE(SelectListItemByData(&box, 1)) << "an empty list";
    box.addItem("Standard", 1);
    box.addItem("Weekend", 2);
    box.addItem("Weekend copy", 2);
    box.addItem("No key");
    box.setCurrentIndex(0);
    int changes = 0;
    QObject::connect(&box, &QComboBox::currentIndexChanged, [&] { ++changes; });

    EXPECT_TRUE(SelectListItemByData(&box, 2));
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(changes, 1) << "the list's own selection signal is raised";

    EXPECT_FALSE(SelectListItemByData(&box, 9));
    EXPECT_FALSE(SelectListItemByData(&box, 0)) << "an entry without data has no key";
    EXPECT_EQ(box.currentIndex(), 1) << "no match leaves the selection";

    box.addItem("Wide", qint64(5000000000));
    EXPECT_TRUE(SelectListItemByData(&box, 5000000000));
    EXPECT_EQ(box.currentText(), "Wide");

    QListWidget list;
    EXPECT_FALSE(SelectListItemByData(&list, 1));
    for (int key : {7, 8, 8}) {
        auto* item = new QListWidgetItem(QString::number(key), &list);
        item->setData(Qt::UserRole, key);
    }
    EXPECT_TRUE(SelectListItemByData(&list, 8));
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_FALSE(SelectListItemByData(&list, 3));
    EXPECT_EQ(list.currentRow(), 1);
}

TEST_F(Common, SelectListItemByTextComparesExactly) {
    QComboBox box;
    EXPECT_FALSE(SelectListItemByText(&box, "Mr"));
    box.addItems({"Mr", "Mrs", "MRS", "Mrs"});
    box.setCurrentIndex(0);
    EXPECT_FALSE(SelectListItemByText(&box, "mrs")) << "case counts";
    EXPECT_FALSE(SelectListItemByText(&box, "Mrs ")) << "blanks count";
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_TRUE(SelectListItemByText(&box, "MRS"));
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_TRUE(SelectListItemByText(&box, "Mrs"));
    EXPECT_EQ(box.currentIndex(), 1) << "the first of equal entries";

    QListWidget list;
    list.addItems({"09/12/2026", "10/12/2026"});
    EXPECT_TRUE(SelectListItemByText(&list, "10/12/2026"));
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_FALSE(SelectListItemByText(&list, "10/12/26"));
    EXPECT_EQ(list.currentRow(), 1);
}

TEST_F(Common, NullToStringGivesTheValuesText) {
    const struct {
        QVariant value;
        QString expected;
    } cases[] = {
        {QVariant(), ""},
        {QVariant(QMetaType::fromType<QString>()), ""},  // a typed null
        {QVariant(qint64(0)), "0"},
        {QVariant(qint64(-12)), "-12"},
        {QVariant(qint64(1234567)), "1234567"},
        {QVariant(0.0), "0"},
        {QVariant(17.5), shown::plain("17.5")},
        {QVariant(0.1 + 0.2), shown::plain("0.3")},
        {QVariant(1234567.25), shown::plain("1234567.25")},
        {QVariant(QString("Smith")), "Smith"},
        {QVariant(QString("")), ""},
        {QVariant(QDate(2026, 12, 9)), shown::date(2026, 12, 9)},
        {QVariant(QTime(14, 5, 0)), shown::time(14, 5)},
        {QVariant(QDateTime(QDate(2026, 12, 9), QTime(0, 0))), shown::date(2026, 12, 9)},
        {QVariant(QDateTime(QDate(2026, 12, 9), QTime(14, 5))), shown::date(2026, 12, 9) + " " + shown::time(14, 5)},
    };
    for (const auto& c : cases) EXPECT_EQ(NullToString(c.value), c.expected) << c.expected.toStdString();

    // Straight from the database: a Null column and a zero.
    conn().execute("Update Settings Set BackupPath = Null, TaxRate = 0");
    const db::Recordset rs = conn().open("Select BackupPath, TaxRate From Settings");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(NullToString(rs.value("BackupPath")), "");
    EXPECT_EQ(NullToString(rs.value("TaxRate")), "0");
}

}  // namespace
