#include "domain/bookings/cardnumbers.h"

#include "platform/database.h"

#include "domain/bookings/bookingrows.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace bookings {

namespace {

// The bit of the file's user version that marks its card data as cleared. The user
// version is a number in the file's header that SQLite keeps for the program and never
// uses itself: reading it reads only the first page, which every transaction reads to
// see whether another desk wrote, it needs no table or column, a file of an earlier
// version has 0 there, and VACUUM and backups carry it over.
constexpr qint64 kCardDataCleared = 1;
// Numbers masked by the rule that counts every character as a place (mend 97): the rule
// before it kept numbers written in other digits (superscript, mathematical) whole, so a
// file cleared under it is cleared again once.
constexpr qint64 kAnyScriptMasked = 8;
constexpr qint64 kMarks = kCardDataCleared | kAnyScriptMasked;

qint64 userVersion(const db::Connection& c) { return db::toLong(c.scalar(QStringLiteral("PRAGMA user_version"))); }

// Calls progress every few thousand steps of the engine while it lives.
class Ticking {
public:
    Ticking(const db::Connection& c, const std::function<void(qint64)>& progress) : db_(c.raw()), progress_(progress) {
        clock_.start();
        if (progress_) sqlite3_progress_handler(db_, 10000, &Ticking::tick, this);
    }
    ~Ticking() {
        if (progress_) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }
    Ticking(const Ticking&) = delete;
    Ticking& operator=(const Ticking&) = delete;
    void now() {
        if (progress_) progress_(clock_.elapsed());
    }

private:
    static int tick(void* self) {
        static_cast<Ticking*>(self)->now();
        return 0;  // go on
    }
    sqlite3* db_;
    std::function<void(qint64)> progress_;
    QElapsedTimer clock_;
};

// The engine's secure delete while it lives: what a change replaces is overwritten with
// zeros, not only marked free.
class SecureDelete {
public:
    explicit SecureDelete(db::Connection& c) : c_(c) {
        before_ = db::toLong(c_.scalar(QStringLiteral("PRAGMA secure_delete")));
        c_.execute(QStringLiteral("PRAGMA secure_delete = 1"));
    }
    ~SecureDelete() {
        try {
            c_.execute(QStringLiteral("PRAGMA secure_delete = %1").arg(before_));
        } catch (const db::Error&) {}
    }
    SecureDelete(const SecureDelete&) = delete;
    SecureDelete& operator=(const SecureDelete&) = delete;

private:
    db::Connection& c_;
    qint64 before_ = 1;
};

// The rows whose number is not masked yet, with its masked form.
std::vector<std::pair<qint64, QString>> unmaskedNumbers(const db::Connection& c) {
    std::vector<std::pair<qint64, QString>> out;
    db::Cursor rows =
        c.cursor(QStringLiteral("Select rowid As PaymentRow, CardNumber From Payments Where CardNumber <> ''"));
    while (rows.next()) {
        const QString stored = db::toText(rows.value(1));
        QString masked = maskedCardNumber(stored);
        if (masked != stored) out.emplace_back(db::toLong(rows.value(0)), std::move(masked));
    }
    return out;
}

}  // namespace

bool storedCardDataLeft(const db::Connection& c) { return (userVersion(c) & kMarks) != kMarks; }

CardDataCleared clearStoredCardData(db::Connection& c, const std::function<void(qint64)>& progress) {
    if (!storedCardDataLeft(c)) return {};
    Ticking ticking(c, progress);
    CardDataCleared done;
    {
        const SecureDelete overwrite(c);
        db::Transaction t(c);
        // Again under the lock: a desk that started at the same moment may have done it.
        if (!storedCardDataLeft(c)) return {};
        done.codesCleared = c.execute(QStringLiteral("Update Payments Set CardSecurity = '' Where CardSecurity <> ''"));
        for (const auto& [row, masked] : unmaskedNumbers(c)) {
            c.execute(QStringLiteral("Update Payments Set CardNumber = ? Where rowid = ?"), {masked, row});
            ++done.numbersMasked;
            if (done.numbersMasked % 1000 == 0) ticking.now();
        }
        t.commit();
    }
    // Pages freed before (a cancelled booking's payment, a number typed over, rows an
    // earlier version deleted without overwriting them) and the free space inside pages
    // may still hold numbers and codes; the rewritten file holds only its live rows.
    {
        // The new copy is built in a temporary database: in a file, not in memory, so
        // that a large file needs no more memory than a small one (mend 92).
        const db::TemporaryInFile bounded(c);
        c.execute(QStringLiteral("VACUUM"));
    }
    ticking.now();
    db::Transaction t(c);
    c.execute(QStringLiteral("PRAGMA user_version = %1").arg(userVersion(c) | kMarks));
    t.commit();
    return done;
}

}  // namespace bookings
