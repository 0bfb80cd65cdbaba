#pragma once
// The common test fixture of every test program, the domain's included: a fresh
// database made from db/schema.sql in a temporary folder, a fixed clock (Wednesday 9
// December 2026, 10:00), the test run's locale (en_GB unless QUORVEL_TEST_LOCALE names
// another), and a temporary machine and user registry store. Nothing here needs a
// window; support/fixture.h adds the scripted prompts for the tests of windows.
#include "platform/database.h"
#include "support/shown.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failures: texts as texts, not as arrays of characters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << "{";
    for (qsizetype i = 0; i < l.size(); ++i) *os << (i ? ", " : "") << '"' << l[i].toStdString() << '"';
    *os << "}";
}

namespace testsupport {

// Creates a keyed database file at path from db/schema.sql.
void makeDatabase(const QString& path);
// The schema text.
QString schemaText();

// The rows a query steps through in tables and indexes read from one end to the other
// (SQLite's full-scan steps), after running it to the end with params bound; a query
// answered through an index range or by key steps through none.
int scanSteps(const db::Connection& c, const QString& sql, const QVariantList& params = {});

// Every page of the database file that c has open, as the engine reads it, decrypted:
// live pages, free pages and the unused space inside pages alike (SQLite's backup copies
// them page for page into a plain, unencrypted file, which is read and removed).
QByteArray decryptedPages(const db::Connection& c);

// The locale the tests run in: QUORVEL_TEST_LOCALE ("en_US.UTF-8", "de_DE.UTF-8"), or
// en_GB.UTF-8 when it is not set. The test programs are run in each of these (ctest).
QString localeName();
QLocale testLocale();
// What the program shows in the test run's locale, from a table of the three: the
// British, the American and the German text.
QString byLocale(const QString& gb, const QString& us, const QString& de);

}  // namespace testsupport

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A connection of the test's own to the test database.
    db::Connection& conn();
    QString dir() const { return tmp_->path(); }
    // A file of the given bytes in the test's folder; its path.
    QString file(const QString& name, const QByteArray& bytes) const;

    QString dbPath;

private:
    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<db::Connection> conn_;
};
