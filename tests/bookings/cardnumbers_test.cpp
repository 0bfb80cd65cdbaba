/*
 * Tests the pass that masks card numbers stored whole in Payments, down to what the booking window
 * shows. The fixture writes rows through addPayment and reads them back through stored. freePages
 * reads SQLite's freelist count, so the first test can check that the pass also leaves no unused
 * pages holding an old number. The second test starts two separate desk processes on the same
 * file, each running the maskCards worker. Their reported counts must add up to the number of
 * rows, which shows that no row was masked twice.
 */
#include "bookings/cardnumbers.h"
#include "platform/clsDBConnection.h"
#include "support/desks.h"
#include "support/fixture.h"

#include <memory>
#include <vector>

namespace {

// The exit code tells the parent what happened: 1 when the go signal never comes, 2 when masking
// throws a database error, and 0 after a "masked N" line; the parent checks finish() against 0.
DESK_WORKER(maskCards) {
    clsDBConnection connection;
    // "ready" is sent only once this desk's own connection is open, so goAll can release both
    // desks together and they really contend for the file.
    desk.tell("ready");
    if (!desk.await()) return 1;
    try {
        // The count returned by the pass is sent as text after "masked ", and the parent strips
        // that prefix with mid(7) before summing.
        desk.tell("masked " + QString::number(bookings::maskStoredCardNumbers(connection.rConnection())));
    } catch (const db::Error& e) {
        desk.tell("failed: " + e.description());
        return 2;
    }
    return 0;
}

class CardNumbers : public QuorvelTest {
protected:
    void addPayment(qint64 bookingNo, const QVariant& cardNumber) {
        conn().execute("Insert Into Payments (BookingNo, NameOnCard, CardNumber) Values (?, 'A LEE', ?)",
                       {bookingNo, cardNumber});
    }
    QVariant stored(qint64 bookingNo) {
        return conn().scalar("Select CardNumber From Payments Where BookingNo = ?", {bookingNo});
    }
    // freelist_count is SQLite's count of unused pages in the file; the first test needs it above
    // zero before the pass and at zero after it.
    qint64 freePages() { return db::toLong(conn().scalar("PRAGMA freelist_count")); }
};

// Numbers kept whole by an earlier version keep only what the booking window shows;
// masked ones and empty ones stay as they are, so a second start changes nothing.
TEST_F(CardNumbers, NumbersKeptWholeAreMaskedOnceAndPagesFreedBeforeGo) {
    // Each case gives a stored value before the pass and after it. Stars replace all but the last
    // four characters, and spaces keep their places: "4111111111111111" becomes twelve stars then
    // "1111". The 11-character "12345678901" becomes all stars, matching the completion test where
    // a four-digit number keeps no digits.
    const struct {
        QVariant before;
        QVariant after;
    } cases[] = {
        {"4929 1234 5678 9012", "**** **** **** 9012"},
        {"4111111111111111", "************1111"},
        {"12345678901", "***********"},
        {"**** **** **** 9012", "**** **** **** 9012"},
        {"************1111", "************1111"},
        {"", ""},
        {QVariant(), QVariant()},
    };
    qint64 b = 0;
    // Booking numbers 1 to 7 follow the case order, so the check loop below can find each row
    // again with the same counter.
    for (const auto& c : cases) addPayment(++b, c.before);
    // A cancelled booking's number, left in pages the file no longer uses.
    conn().execute("Insert Into Payments (BookingNo, CardNumber, NameOnCard) Values (99, '5500000000000004', ?)",
                   {QString(20000, QLatin1Char('x'))});
    conn().execute("Delete From Payments Where BookingNo = 99");
    // Guards the setup: without free pages, the zero expected after the pass would prove nothing.
    ASSERT_GT(freePages(), 0);

    // Only the three whole numbers count; already masked, empty and null values are left alone and
    // are not counted.
    EXPECT_EQ(bookings::maskStoredCardNumbers(conn()), 3);
    b = 0;
    for (const auto& c : cases) {
        const QVariant now = stored(++b);
        // Null is checked apart from the text because toString gives "" for both null and empty,
        // and a null must not turn into an empty string.
        EXPECT_EQ(now.isNull(), c.after.isNull()) << c.before.toString().toStdString();
        EXPECT_EQ(now.toString(), c.after.toString()) << c.before.toString().toStdString();
    }
    EXPECT_EQ(freePages(), 0) << "the pages freed before are gone";
    // The pass rewrites only CardNumber; the name on the card in the same row is untouched.
    EXPECT_EQ(db::toText(conn().scalar("Select NameOnCard From Payments Where BookingNo = 1")), "A LEE");

    // A second run finds every number already masked, so starting again changes nothing and
    // reports 0.
    EXPECT_EQ(bookings::maskStoredCardNumbers(conn()), 0) << "a second start finds nothing to do";
    EXPECT_EQ(stored(1).toString(), "**** **** **** 9012");
}

// Desks that start together mask every number once between them, one after the other
// under the write lock, and neither fails.
TEST_F(CardNumbers, DesksStartingTogetherMaskEveryNumberOnce) {
    {
        // All 3000 rows are committed in one transaction before any desk starts. Each number ends
        // with its booking number padded to four digits, e.g. booking 7 gives "4111 1111 1111
        // 0007", so every masked value begins with "**** **** **** ".
        db::Transaction t(conn());
        for (qint64 b = 1; b <= 3000; ++b)
            addPayment(b, QStringLiteral("4111 1111 1111 %1").arg(b % 10000, 4, 10, QLatin1Char('0')));
        t.commit();
    }
    std::vector<std::unique_ptr<desks::DeskProcess>> desks;
    std::vector<desks::DeskProcess*> all;
    // The desks start one at a time and each must report "ready" before the next starts. The
    // unique_ptrs own them, while the raw pointers in all only feed goAll.
    for (int i = 0; i < 2; ++i) {
        desks.push_back(std::make_unique<desks::DeskProcess>("maskCards", dbPath));
        ASSERT_TRUE(desks.back()->waitFor("ready")) << desks.back()->errors().toStdString();
        all.push_back(desks.back().get());
    }
    desks::goAll(all);
    int masked = 0;
    for (auto& d : desks) {
        // Waits up to 30000 ms for each desk's report. A desk that failed sends "failed: ..."
        // instead, and its error output is printed with it.
        const QString said = d->next(30000);
        ASSERT_TRUE(said.startsWith("masked ")) << said.toStdString() << d->errors().toStdString();
        masked += said.mid(7).toInt();
        EXPECT_EQ(d->finish(), 0);
    }
    // The sum is 3000 only if the desks split the rows with no overlap, since a row masked by one
    // desk is no longer whole for the other.
    EXPECT_EQ(masked, 3000);
    EXPECT_EQ(db::toLong(conn().scalar("Select Count(*) From Payments Where CardNumber Like '**** **** **** %'")), 3000);
    // Confirms the two desks writing under the lock left the file intact.
    EXPECT_EQ(db::toText(conn().scalar("PRAGMA integrity_check")), "ok");
}

}  // namespace
