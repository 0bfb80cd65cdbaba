#include "support/dbfixture.h"

#include "platform/appstate.h"
#include "platform/database.h"
#include "platform/hotelfile.h"
#include "platform/sysclock.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace testsupport {

QString schemaText() {
    QFile f(QStringLiteral(QUORVEL_SCHEMA));
    if (!f.open(QIODevice::ReadOnly)) throw db::Error(QStringLiteral("cannot read ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

void makeDatabase(const QString& path) {
    static const QString schema = schemaText();
    db::createDatabase(path, QString::fromLatin1(hotelfile::Password), schema);
}

int scanSteps(const db::Connection& c, const QString& sql, const QVariantList& params) {
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(c.raw(), text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw db::Error(QString::fromUtf8(sqlite3_errmsg(c.raw())));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        if (v.typeId() == QMetaType::QString) {
            const QByteArray u = v.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        }
    }
    while (sqlite3_step(st) == SQLITE_ROW) {}
    const int steps = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
    sqlite3_finalize(st);
    return steps;
}

QByteArray decryptedPages(const db::Connection& c) {
    QTemporaryDir dir;
    const QString plain = QDir(dir.path()).filePath(QStringLiteral("pages.db"));
    sqlite3* dest = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(plain).constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        throw db::Error(QStringLiteral("cannot make ") + plain);
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", c.raw(), "main");
    const int rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(dest);
    if (b) sqlite3_backup_finish(b);
    const QString why = QString::fromUtf8(sqlite3_errmsg(dest));
    sqlite3_close_v2(dest);
    if (rc != SQLITE_DONE) throw db::Error(QStringLiteral("the pages could not be copied: ") + why);
    QFile f(plain);
    if (!f.open(QIODevice::ReadOnly)) throw db::Error(QStringLiteral("cannot read ") + plain);
    return f.readAll();
}

QString localeName() {
    const QString name = qEnvironmentVariable("QUORVEL_TEST_LOCALE");
    return name.isEmpty() ? QStringLiteral("en_GB.UTF-8") : name;
}

QLocale testLocale() { return QLocale(localeName().section(QLatin1Char('.'), 0, 0)); }

QString byLocale(const QString& gb, const QString& us, const QString& de) {
    const QLocale l = testLocale();
    if (l.language() == QLocale::German) return de;
    if (l.territory() == QLocale::UnitedStates) return us;
    return gb;
}

}  // namespace testsupport

void DatabaseTest::SetUp() {
    tmp_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(tmp_->isValid());
    QDir(tmp_->path()).mkpath(QStringLiteral("db"));
    dbPath = QDir(tmp_->path()).filePath(QStringLiteral("db/data.mdb"));
    testsupport::makeDatabase(dbPath);
    app::setInstallDir(tmp_->path());
    app::DatabaseFilePath = dbPath;
    sysclock::setFixed(QDateTime(QDate(2026, 12, 9), QTime(10, 0)));
    QLocale::setDefault(testsupport::testLocale());
    qputenv("QUORVEL_MACHINE_REG", QDir(tmp_->path()).filePath(QStringLiteral("machine.reg")).toUtf8());
    qputenv("QUORVEL_USER_REG", QDir(tmp_->path()).filePath(QStringLiteral("user.reg")).toUtf8());
}

void DatabaseTest::TearDown() {
    conn_.reset();
    app::DatabaseFilePath.clear();
}

db::Connection& DatabaseTest::conn() {
    if (!conn_) conn_ = std::make_unique<db::Connection>(hotelfile::connect(dbPath));
    return *conn_;
}

QString DatabaseTest::file(const QString& name, const QByteArray& bytes) const {
    const QString path = QDir(dir()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}
