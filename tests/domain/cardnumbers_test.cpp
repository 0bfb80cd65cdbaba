#include "domain/bookings/cardnumbers.h"
#include "platform/hotelfile.h"
#include "support/dbfixture.h"
#include "support/deskprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

CHANNEL_WORKER(clearCards) {
    db::Connection connection = hotelfile::connect();
    desk.tell("ready");
    if (!desk.await()) return 1;
    try {
        const bookings::CardDataCleared done = bookings::clearStoredCardData(connection);
        desk.tell(QStringLiteral("cleared %1 %2").arg(done.numbersMasked).arg(done.codesCleared));
    } catch (const db::Error& e) {
        desk.tell("failed: " + e.description());
        return 2;
    }
    return 0;
}

class CardNumbers : public DatabaseTest {
protected:
    static void addPayment(db::Connection& c, qint64 bookingNo, const QVariant& number, const QVariant& code,
                           const QString& name = QStringLiteral("A LEE")) {
        c.execute("Insert Into Payments (BookingNo, NameOnCard, CardNumber, CardSecurity) Values (?, ?, ?, ?)",
                  {bookingNo, name, number, code});
    }
    // What an earlier version left where nothing reads it: rows deleted and a number typed
    // over, without the engine overwriting them (a big row frees whole pages, a small one
    // leaves its bytes inside a page still in use).
    static void leaveInFreeSpace(db::Connection& c) {
        c.execute("PRAGMA secure_delete = 0");
        addPayment(c, 9900, "5500 0000 0000 0004", "4321", QString(20000, QLatin1Char('x')));
        addPayment(c, 9901, "3400 0000 0000 009", "0815");
        addPayment(c, 9902, "6011 0000 0000 0004", "");
        c.execute("Delete From Payments Where BookingNo In (9900, 9901)");
        c.execute("Update Payments Set CardNumber = '**** **** **** 0004' Where BookingNo = 9902");
        c.execute("PRAGMA secure_delete = 1");
    }
    static qint64 userVersion(const db::Connection& c) { return db::toLong(c.scalar("PRAGMA user_version")); }
};

// Whatever an earlier version left — numbers and codes in live rows, in deleted rows, or
// both — no page of the file holds one after the clearing, free pages and the free space
// inside pages included. Numbers keep what the booking window shows of them, codes go,
// the other payment details stay, and the file is marked so the next start does nothing.
TEST_F(CardNumbers, NoPageOfTheFileHoldsAWholeNumberOrACodeAfterTheClearing) {
    const struct {
        QVariant number;
        QVariant masked;
        QVariant code;
    } live[] = {
        {"4929 1234 5678 9012", "**** **** **** 9012", "987"},
        {"4111111111111111", "************1111", "987"},
        {"12345678901", "***********", QVariant()},
        {"**** **** **** 9012", "**** **** **** 9012", "987"},
        {"", "", ""},
        {QVariant(), QVariant(), QVariant()},
    };
    const QStringList liveSecrets = {"4929 1234 5678 9012", "4111111111111111", "12345678901", "987"};
    const QStringList freeSecrets = {"5500 0000 0000 0004", "3400 0000 0000 009", "6011 0000 0000 0004", "4321", "0815"};
    const struct {
        const char* name;
        bool liveRows;
        bool freeSpace;
    } files[] = {{"live rows", true, false}, {"deleted rows", false, true}, {"both", true, true}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString path = QDir(dir()).filePath(QStringLiteral("%1.mdb").arg(QString::fromLatin1(f.name)));
        testsupport::makeDatabase(path);
        db::Connection c = hotelfile::connect(path);
        QStringList secrets;
        {
            db::Transaction t(c);
            if (f.liveRows) {
                qint64 b = 0;
                for (const auto& row : live) addPayment(c, ++b, row.number, row.code);
                // Enough bookings for the payments to fill many pages.
                for (qint64 k = 100; k < 2100; ++k) addPayment(c, k, "4929 1234 5678 9012", "987");
                secrets << liveSecrets;
            }
            if (f.freeSpace) {
                leaveInFreeSpace(c);
                secrets << freeSecrets;
            }
            t.commit();
        }
        ASSERT_TRUE(bookings::storedCardDataLeft(c)) << "a file of an earlier version has no mark";
        const QByteArray before = testsupport::decryptedPages(c);
        for (const QString& s : secrets)
            ASSERT_TRUE(before.contains(s.toUtf8())) << s.toStdString() << " is in the file";

        const bookings::CardDataCleared done = bookings::clearStoredCardData(c);
        EXPECT_EQ(done.numbersMasked, f.liveRows ? 2003 : 0);
        EXPECT_EQ(done.codesCleared, f.liveRows ? 2003 : 0);

        const QByteArray after = testsupport::decryptedPages(c);
        ASSERT_TRUE(after.contains("A LEE")) << "the pages are read decrypted";
        for (const QString& s : secrets) EXPECT_FALSE(after.contains(s.toUtf8())) << s.toStdString() << " is gone";
        EXPECT_FALSE(QFileInfo::exists(path + "-journal")) << "no journal is left with the old pages";
        if (f.liveRows) {
            qint64 b = 0;
            for (const auto& row : live) {
                SCOPED_TRACE(row.number.toString().toStdString());
                const db::Recordset rs =
                    c.open("Select CardNumber, CardSecurity, NameOnCard From Payments Where BookingNo = ?", {++b});
                EXPECT_EQ(rs.value("CardNumber").isNull(), row.masked.isNull());
                EXPECT_EQ(db::toText(rs.value("CardNumber")), row.masked.toString());
                EXPECT_EQ(rs.value("CardSecurity").isNull(), row.code.isNull()) << "a Null code stays Null";
                EXPECT_EQ(db::toText(rs.value("CardSecurity")), "");
                EXPECT_EQ(db::toText(rs.value("NameOnCard")), "A LEE");
            }
        }
        EXPECT_EQ(db::toText(c.scalar("Select CardNumber From Payments Where BookingNo = 9902")),
                  f.freeSpace ? "**** **** **** 0004" : "");
        EXPECT_EQ(db::toText(c.scalar("PRAGMA integrity_check")), "ok");
        EXPECT_FALSE(bookings::storedCardDataLeft(c));

        // The mark is all a later start reads: it does not look at the rows again (a number
        // written whole by a desk of an earlier version since would stay).
        c.execute("Update Payments Set CardSecurity = '555' Where BookingNo = 9902");
        const bookings::CardDataCleared again = bookings::clearStoredCardData(c);
        EXPECT_EQ(again.numbersMasked + again.codesCleared, 0);
        EXPECT_EQ(db::toText(c.scalar("Select CardSecurity From Payments Where BookingNo = 9902")), f.freeSpace ? "555" : "");
    }
}

// The mark is one bit of the header's user version: other bits are kept, and a file whose
// clearing failed (another desk held the write lock beyond the busy timeout) is not
// marked, so the next start does it.
TEST_F(CardNumbers, AFailedClearingLeavesTheFileUnmarkedAndOtherBitsOfTheHeaderStay) {
    conn().execute("PRAGMA user_version = 6");
    addPayment(conn(), 1, "4929 1234 5678 9012", "987");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_key(other, hotelfile::Password, int(qstrlen(hotelfile::Password)));
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(conn().raw(), 100);
    EXPECT_THROW(bookings::clearStoredCardData(conn()), db::Error);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    sqlite3_busy_timeout(conn().raw(), 5000);
    EXPECT_TRUE(bookings::storedCardDataLeft(conn()));
    EXPECT_EQ(userVersion(conn()), 6);

    const bookings::CardDataCleared done = bookings::clearStoredCardData(conn());
    EXPECT_EQ(done.numbersMasked, 1);
    EXPECT_EQ(done.codesCleared, 1);
    EXPECT_EQ(userVersion(conn()), 6 | 1 | 8);  // both marks: cleared, and masked in any script
}

// A file cleared under the earlier rule, which kept a number written in other digits
// whole, is cleared once more: every character of a number counts now.
TEST_F(CardNumbers, AFileClearedBeforeLosesNumbersWrittenInOtherDigits) {
    addPayment(conn(), 1,
               "\u2074\u2079\u00B9\u2077\u2075\u00B3\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079", "");
    addPayment(conn(), 2, "************1111", "");
    conn().execute("PRAGMA user_version = 1");
    EXPECT_TRUE(bookings::storedCardDataLeft(conn()));
    const bookings::CardDataCleared done = bookings::clearStoredCardData(conn());
    EXPECT_EQ(done.numbersMasked, 1);
    EXPECT_EQ(db::toText(conn().scalar("Select CardNumber From Payments Where BookingNo = 1")), "****************");
    EXPECT_EQ(db::toText(conn().scalar("Select CardNumber From Payments Where BookingNo = 2")), "************1111");
    EXPECT_FALSE(bookings::storedCardDataLeft(conn()));
}

// Desks that start together clear every number and code once between them, one after
// the other under the write lock, and neither fails.
TEST_F(CardNumbers, DesksStartingTogetherClearEveryNumberAndCodeOnce) {
    {
        db::Transaction t(conn());
        for (qint64 b = 1; b <= 3000; ++b)
            addPayment(conn(), b, QStringLiteral("4111 1111 1111 %1").arg(b % 10000, 4, 10, QLatin1Char('0')), "987");
        t.commit();
    }
    std::vector<std::unique_ptr<desks::DeskProcess>> desks;
    std::vector<desks::DeskProcess*> all;
    for (int i = 0; i < 2; ++i) {
        desks.push_back(std::make_unique<desks::DeskProcess>("clearCards", dbPath));
        ASSERT_TRUE(desks.back()->waitFor("ready")) << desks.back()->errors().toStdString();
        all.push_back(desks.back().get());
    }
    desks::goAll(all);
    int masked = 0, codes = 0;
    for (auto& d : desks) {
        const QString said = d->next(30000);
        ASSERT_TRUE(said.startsWith("cleared ")) << said.toStdString() << d->errors().toStdString();
        masked += said.section(' ', 1, 1).toInt();
        codes += said.section(' ', 2, 2).toInt();
        EXPECT_EQ(d->finish(), 0);
    }
    EXPECT_EQ(masked, 3000);
    EXPECT_EQ(codes, 3000);
    EXPECT_EQ(db::toLong(conn().scalar("Select Count(*) From Payments Where CardNumber Like '**** **** **** %'")), 3000);
    EXPECT_EQ(db::toLong(conn().scalar("Select Count(*) From Payments Where CardSecurity <> ''")), 0);
    EXPECT_EQ(db::toText(conn().scalar("PRAGMA integrity_check")), "ok");
    EXPECT_FALSE(bookings::storedCardDataLeft(conn()));
}

}  // namespace

// The rewriting of the file builds its new copy in a temporary file, not in memory
// (mend 92): the engine's memory stays far below the size of the file, and the setting for
// temporary data is as it was afterwards.
TEST_F(CardNumbers, TheRewritingOfTheFileHoldsLittleOfItInMemory) {
    {
        db::Transaction t(conn());
        const QString longName(1000, QLatin1Char('x'));
        for (qint64 b = 1; b <= 16000; ++b) addPayment(conn(), b, "4111 1111 1111 1111", "987", longName);
        t.commit();
    }
    const qint64 fileBytes = QFileInfo(dbPath).size();
    ASSERT_GT(fileBytes, 16 << 20);
    conn().execute("PRAGMA cache_size = -1000");
    const qint64 tempStore = db::toLong(conn().scalar("PRAGMA temp_store"));
    sqlite3_int64 before = 0, peak = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &before, &peak, 1);
    bookings::clearStoredCardData(conn());
    sqlite3_int64 now = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &peak, 0);
    EXPECT_LT(peak - before, 8 << 20) << "the file is " << fileBytes << " bytes";
    EXPECT_FALSE(bookings::storedCardDataLeft(conn()));
    EXPECT_EQ(db::toLong(conn().scalar("PRAGMA temp_store")), tempStore);
}
