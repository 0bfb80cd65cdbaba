#include "platform/database.h"

#include "platform/jetfunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace db {

Conflict::Conflict(const QString& description, bool gone) : Error(description), gone_(gone) {}

Unreachable::Unreachable(const QString& path, const QString& reason, Saving saving, int code)
    : Error(text(path, reason, saving, QStringLiteral("this change")), code), path_(path), reason_(reason), saving_(saving) {}

QString Unreachable::describe(const QString& work, bool aSave) const {
    return text(path_, reason_, aSave && saving_ == Saving::NoChange ? Saving::NotSaved : saving_, work);
}

QString failureText(const app::Failure& e, bool change, const QString& what) {
    if (const auto* u = dynamic_cast<const Unreachable*>(&e))
        return change ? u->describe(what.isEmpty() ? QStringLiteral("this change") : what, true)
                      : Unreachable(u->path(), u->reason(), Unreachable::Saving::NoChange).description();
    return e.description();
}

QString Unreachable::text(const QString& path_, const QString& reason_, Saving saving_, const QString& work) {
    QStringList lines{QStringLiteral("The database file %1 cannot be reached: its folder or network share is "
                                     "unavailable (%2).")
                          .arg(QDir::toNativeSeparators(path_), reason_)};
    switch (saving_) {
    case Saving::NoChange: break;
    case Saving::NotSaved: lines << QStringLiteral("Nothing of %1 has been saved.").arg(work); break;
    case Saving::MaybeSaved:
        lines << QStringLiteral(
                     "The file was lost while %1 was being saved, so it may or may not have been saved: "
                     "look at it again once the file can be reached.")
                     .arg(work);
        break;
    }
    lines << QStringLiteral(
        "Check that the share is connected and that the computer holding the file is running, "
        "then try again. The program need not be restarted.");
    return lines.join(QLatin1Char('\n'));
}

// One open, keyed handle per database file, shared by every Connection to that file
// in this process: SQLCipher's key derivation is slow and is paid once.
class Handle {
public:
    sqlite3* db = nullptr;
    QString path;  // canonical
    QString key;   // in the table of handles
    dev_t device = 0;
    ino_t inode = 0;
    int depth = 0;  // open transactions (the outer one plus savepoints)
    int savepointSeq = 0;
    // The file could not be reached: no new connection gets this handle, and the
    // connections that have it open the file afresh at their next use.
    bool lost = false;
    QString lostReason;
    // When the wait for a lock now being retried began.
    std::chrono::steady_clock::time_point busySince;
    void drop(const QString& reason);
    ~Handle() {
        if (db) sqlite3_close_v2(db);
    }
};

namespace {

int g_handlesOpened = 0;

std::map<QString, std::weak_ptr<Handle>>& handleTable() {
    static std::map<QString, std::weak_ptr<Handle>> table;
    return table;
}

// Files this process has had open (as named and as resolved): one of them missing now
// is a file that cannot be reached, not a wrong path.
std::set<QString>& pathsOpened() {
    static std::set<QString> paths;
    return paths;
}

}  // namespace

void Handle::drop(const QString& reason) {
    lost = true;
    lostReason = reason;
    auto& table = handleTable();
    if (auto it = table.find(key); it != table.end() && it->second.lock().get() == this) table.erase(it);
}

namespace {

// Waits for a lock another desk holds, trying again every millisecond for up to
// BusyTimeoutMs (mend 94). The engine's own timeout sleeps longer the longer it waits (100 ms
// a step after the first few), and so sleeps straight past the moment a desk that writes
// in short transactions, a customer import, lets the lock go between two of them.
constexpr int BusyTimeoutMs = 5000;
int waitForLock(void* handle, int tries) {
    auto* h = static_cast<Handle*>(handle);
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0) h->busySince = now;
    if (now - h->busySince >= std::chrono::milliseconds(BusyTimeoutMs)) return 0;
    sqlite3_sleep(1);
    return 1;
}

QString reasonText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Errors of a file that was there: its folder, disk or share has gone.
bool unreachableErrno(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
    case EIO:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ECONNRESET:
    case ECONNABORTED:
    case ECONNREFUSED:
    case ETIMEDOUT:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EREMOTEIO:
    case ENOLINK: return true;
    default: return false;
    }
}

// Whether a failure of the engine on h means the file is lost: the engine could not read
// or write it (or make its journal) and the file cannot be looked at, or is another file
// now (the share was mounted again), or the system said the share has gone. Drops h.
bool lostFile(Handle& h, int rc) {
    const int primary = rc & 0xff;
    // The engine calls a write to a file whose path no longer leads to it (its folder
    // hidden or renamed) read-only: that file is lost too.
    const bool moved = sqlite3_extended_errcode(h.db) == SQLITE_READONLY_DBMOVED;
    if (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN && !moved) return false;
    const int sys = sqlite3_system_errno(h.db);
    struct stat st {};
    QString reason;
    if (::stat(QFile::encodeName(h.path).constData(), &st) != 0)
        reason = reasonText(errno);
    else if (st.st_dev != h.device || st.st_ino != h.inode)
        reason = sys != 0 ? reasonText(sys) : QStringLiteral("the file open here is no longer the one at its path");
    else if (unreachableErrno(sys))
        reason = reasonText(sys);
    else
        return false;
    h.drop(reason);
    return true;
}

QString engineMessage(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

QString friendly(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    QString msg = engineMessage(db);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return QStringLiteral("The database is in use by another desk and could not be changed just now (%1). Please try again.")
            .arg(msg);
    return msg;
}

struct Statement {
    sqlite3_stmt* st = nullptr;
    ~Statement() {
        if (st) sqlite3_finalize(st);
    }
};

enum class Stage { Statement, Begin, Commit };

// Raises the failure rc of h: db::Unreachable when the file is lost (saying what that
// means for the change under way), else db::Error with the engine's words.
[[noreturn]] void raise(Handle& h, int rc, sqlite3_stmt* st = nullptr, Stage stage = Stage::Statement) {
    const QString msg = friendly(h.db, rc);
    if (lostFile(h, rc)) {
        using S = Unreachable::Saving;
        S saving = S::NotSaved;
        if (stage == Stage::Commit)
            saving = S::MaybeSaved;  // the commit may have reached the file before the line went
        else if (stage == Stage::Statement && h.depth == 0) {
            if (!st || sqlite3_stmt_readonly(st))
                saving = S::NoChange;
            else if (sqlite3_get_autocommit(h.db))
                saving = S::MaybeSaved;  // a change outside a transaction commits itself
        }
        throw Unreachable(h.path, h.lostReason, saving, rc);
    }
    throw Error(msg, rc);
}

void bindAll(sqlite3* db, sqlite3_stmt* st, const Params& params, const QString& sql) {
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != params.size())
        throw Error(
            QStringLiteral("The query expects %1 values but was given %2: %3").arg(expected).arg(params.size()).arg(sql));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant v = bindable(params[i]);
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(st, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Bool: rc = sqlite3_bind_int64(st, i + 1, v.toLongLong()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(st, i + 1, v.toDouble()); break;
            default: {
                const QByteArray utf8 = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) throw Error(friendly(db, rc), rc);
    }
}

void prepare(Handle& h, const QString& sql, const Params& params, Statement& s) {
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(h.db, utf8.constData(), int(utf8.size()), &s.st, nullptr);
    if (rc != SQLITE_OK) raise(h, rc);
    if (!s.st) throw Error(QStringLiteral("The query is empty."));
    bindAll(h.db, s.st, params, sql);
}

QVariant columnValue(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default: return QVariant();
    }
}

// Runs a query to the end; fills columns and rows. rowidColumn names a column taken
// out of the row into rowids (for editable recordsets).
void readAll(Handle& h, const QString& sql, const Params& params, std::vector<QString>& columns,
             std::vector<std::vector<QVariant>>& rows, std::vector<qint64>* rowids = nullptr) {
    Statement s;
    prepare(h, sql, params, s);
    const int n = sqlite3_column_count(s.st);
    const int first = rowids ? 1 : 0;
    columns.clear();
    for (int i = first; i < n; ++i) columns.push_back(QString::fromUtf8(sqlite3_column_name(s.st, i)));
    for (;;) {
        int rc = sqlite3_step(s.st);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) raise(h, rc, s.st);
        std::vector<QVariant> row;
        row.reserve(size_t(n - first));
        if (rowids) rowids->push_back(sqlite3_column_int64(s.st, 0));
        for (int i = first; i < n; ++i) {
            QVariant v = columnValue(s.st, i);
            // A text equal to the one above it shares its copy: dates, rooms and names
            // repeat row after row in the long results of the reports.
            if (!rows.empty() && v.typeId() == QMetaType::QString) {
                const QVariant& above = rows.back()[size_t(i - first)];
                if (above.typeId() == QMetaType::QString && above == v) v = above;
            }
            row.push_back(std::move(v));
        }
        rows.push_back(std::move(row));
    }
}

int run(Handle& h, const QString& sql, const Params& params = {}, Stage stage = Stage::Statement) {
    Statement s;
    prepare(h, sql, params, s);
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) raise(h, rc, s.st, stage);
    return sqlite3_changes(h.db);
}

QString ident(const QString& name) {
    QString n = name;
    n.replace('"', QStringLiteral("\"\""));
    return '"' + n + '"';
}

// The test that a column still holds the value read. IS matches Null only with Null and
// compares numbers by value (an integer column never holds 2 and 2.0 apart); the column's
// own collation (NOCASE for text) would take "LEE" for "Lee", so text is compared byte
// for byte.
void exactlyAsRead(QStringList& checks, Params& params, const QString& column, const QVariant& value) {
    checks << ident(column) + QStringLiteral(" IS ? COLLATE BINARY");
    params << value;
}

const QString kChanged = QStringLiteral(
    "The change could not be saved because the record was changed or deleted at another desk since it was read. "
    "Open it again and repeat the change.");
// updateRow: the row is not there (any more), as for any recordset without a current row.
const QString kNoCurrentRecord = QStringLiteral("Either BOF or EOF is True, or the current record has been deleted.");

}  // namespace

// ---- Recordset -------------------------------------------------------------------

Recordset::Recordset() = default;

void Recordset::moveNext() {
    if (pos_ < int(rows_.size())) ++pos_;
}

void Recordset::move(int row) { pos_ = std::clamp(row, 0, int(rows_.size())); }

int Recordset::indexOf(const QString& name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void Recordset::requireRow() const {
    if (pos_ < 0 || pos_ >= int(rows_.size())) throw Error(kNoCurrentRecord);
}

QVariant Recordset::value(const QString& name) const {
    const int i = indexOf(name);
    if (i < 0)
        throw Error(QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal (%1).")
                        .arg(name));
    requireRow();
    return rows_[size_t(pos_)][size_t(i)];
}

QVariant Recordset::value(int column) const {
    if (column < 0 || column >= int(columns_.size()))
        throw Error(QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal (%1).")
                        .arg(column));
    requireRow();
    return rows_[size_t(pos_)][size_t(column)];
}

QVariantMap Recordset::rowValues() const {
    QVariantMap m;
    if (pos_ < 0 || pos_ >= int(rows_.size())) return m;
    for (size_t i = 0; i < columns_.size(); ++i) m.insert(columns_[i], rows_[size_t(pos_)][i]);
    return m;
}

void Recordset::setValue(const QString& name, const QVariant& v) {
    if (!editable()) throw Error(QStringLiteral("The recordset is read-only."));
    const int i = indexOf(name);
    if (i < 0)
        throw Error(QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal (%1).")
                        .arg(name));
    requireRow();
    rows_[size_t(pos_)][size_t(i)] = bindable(v);
    dirty_[size_t(pos_)][size_t(i)] = true;
}

void Recordset::addNew() {
    if (!editable()) throw Error(QStringLiteral("The recordset is read-only."));
    rows_.emplace_back(columns_.size());
    original_.emplace_back(columns_.size());
    dirty_.emplace_back(columns_.size(), false);
    rowids_.push_back(0);
    pendingInsert_.push_back(true);
    pos_ = int(rows_.size()) - 1;
}

void Recordset::update() {
    if (!editable()) throw Error(QStringLiteral("The recordset is read-only."));
    requireRow();
    if (!handle_ || !handle_->db) throw Error(QStringLiteral("The database is not open."));
    Handle& h = *handle_;
    sqlite3* db = h.db;
    const size_t r = size_t(pos_);
    auto& row = rows_[r];
    auto& dirty = dirty_[r];

    QStringList cols;
    Params vals;
    for (size_t i = 0; i < columns_.size(); ++i)
        if (dirty[i]) {
            cols << ident(columns_[i]);
            vals << row[i];
        }

    if (pendingInsert_[r]) {
        QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(ident(table_))
                                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(ident(table_), cols.join(','),
                                                QStringList(QList<QString>(cols.size(), QStringLiteral("?"))).join(','));
        run(h, sql, vals);
        const qint64 id = sqlite3_last_insert_rowid(db);
        std::vector<QString> c;
        std::vector<std::vector<QVariant>> fresh;
        readAll(h, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(ident(table_)), {id}, c, fresh);
        if (fresh.size() == 1 && fresh[0].size() == row.size()) row = fresh[0];
        rowids_[r] = id;
        pendingInsert_[r] = false;
    } else if (!cols.isEmpty()) {
        QStringList sets, checks;
        Params p = vals;
        for (const QString& c : cols) sets << c + QStringLiteral(" = ?");
        p << rowids_[r];
        for (size_t i = 0; i < columns_.size(); ++i)
            if (dirty[i]) exactlyAsRead(checks, p, columns_[i], original_[r][i]);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ? AND %3")
                                .arg(ident(table_), sets.join(QStringLiteral(", ")), checks.join(QStringLiteral(" AND ")));
        if (run(h, sql, p) == 0) {
            std::vector<QString> c;
            std::vector<std::vector<QVariant>> still;
            readAll(h, QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(ident(table_)), {rowids_[r]}, c, still);
            throw Conflict(kChanged, still.empty());
        }
    }
    original_[r] = row;
    std::fill(dirty.begin(), dirty.end(), false);
}

// ---- Connection ------------------------------------------------------------------

Connection::Connection() = default;
Connection::~Connection() = default;
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;

Connection Connection::connect(const QString& path, const QString& password) {
    Connection c;
    c.path_ = path;
    c.password_ = password;
    const QString named = path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) {
        const int err = path.isEmpty() ? ENOENT : errno;
        // A missing file that was open before, or a share that answers with an error of
        // its own, cannot be reached; a path that never led to a file is not found.
        const bool missing = err == ENOENT || err == ENOTDIR;
        if (!path.isEmpty() && unreachableErrno(err) && (!missing || pathsOpened().count(named))) {
            c.unreachable_ = true;
            c.reason_ = reasonText(err);
            c.openError_ = Unreachable(path, c.reason_, Unreachable::Saving::NoChange).description();
        } else {
            c.openError_ = QStringLiteral("Could not find file '%1'.").arg(path);
        }
        return c;
    }
    if (!S_ISREG(st.st_mode)) {
        c.openError_ = QStringLiteral("Could not find file '%1'.").arg(path);
        return c;
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString key = canonical + QChar(0) + password;
    auto& table = handleTable();
    if (auto it = table.find(key); it != table.end()) {
        if (auto h = it->second.lock()) {
            // The same file still, and not lost: a share mounted again shows another file
            // (another device) whose handle must be opened afresh.
            if (!h->lost && h->device == st.st_dev && h->inode == st.st_ino) {
                c.handle_ = h;
                return c;
            }
            if (!h->lost) h->drop(QStringLiteral("the share was connected again"));
        }
    }
    auto h = std::make_shared<Handle>();
    h->path = canonical;
    h->key = key;
    h->device = st.st_dev;
    h->inode = st.st_ino;
    const QByteArray p = h->path.toUtf8();
    int rc = sqlite3_open_v2(p.constData(), &h->db, SQLITE_OPEN_READWRITE, nullptr);
    auto fail = [&](const QString& why) {
        c.openError_ = QStringLiteral("The database file '%1' could not be opened: %2").arg(path, why);
        return std::move(c);
    };
    if (rc != SQLITE_OK) return fail(h->db ? engineMessage(h->db) : QString::fromUtf8(sqlite3_errstr(rc)));
    const QByteArray pw = password.toUtf8();
    if (sqlite3_key(h->db, pw.constData(), int(pw.size())) != SQLITE_OK) return fail(engineMessage(h->db));
    sqlite3_busy_handler(h->db, &waitForLock, h.get());
    try {
        std::vector<QString> cols;
        std::vector<std::vector<QVariant>> rows;
        readAll(*h, QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, cols, rows);
        // The rollback journal: WAL does not work on network shares.
        run(*h, QStringLiteral("PRAGMA journal_mode = DELETE"));
        // A page cache that holds years of bookings (about 32 MB), so scans over the
        // history are read from the file once.
        run(*h, QStringLiteral("PRAGMA cache_size = -32000"));
        registerJetFunctions(h->db);
    } catch (const Unreachable&) {
        c.unreachable_ = true;
        c.reason_ = h->lostReason;
        c.openError_ = Unreachable(path, c.reason_, Unreachable::Saving::NoChange).description();
        return c;
    } catch (const Error& e) {
        QString why = e.description();
        if ((e.code() & 0xff) == SQLITE_NOTADB)
            why = QStringLiteral("the password is not valid or the file is not a database (%1)").arg(why);
        return fail(why);
    }
    ++g_handlesOpened;
    table[key] = h;
    pathsOpened().insert(named);
    pathsOpened().insert(canonical);
    c.handle_ = std::move(h);
    return c;
}

void Connection::require() const {
    if (handle_ && !handle_->lost) return;
    if (handle_ && handle_->depth > 0)
        // A transaction of the lost handle is still open: nothing of it can be saved, and
        // no statement may go outside it into a fresh handle.
        throw Unreachable(path_, handle_->lostReason, Unreachable::Saving::NotSaved);
    if (handle_ || unreachable_) {
        // The file was lost: open it afresh, now that it may be back.
        Connection fresh = connect(path_, password_);
        handle_ = fresh.handle_;
        unreachable_ = fresh.unreachable_;
        reason_ = fresh.reason_;
        openError_ = fresh.openError_;
        if (handle_) return;
        if (unreachable_) throw Unreachable(path_, reason_, Unreachable::Saving::NoChange);
    }
    throw Error(openError_.isEmpty() ? QStringLiteral("The database is not open.")
                                     : QStringLiteral("The database is not open. %1").arg(openError_));
}

int Connection::execute(const QString& sql, const Params& params) {
    require();
    return run(*handle_, sql, params);
}

Recordset Connection::open(const QString& sql, const Params& params) const {
    require();
    Recordset rs;
    readAll(*handle_, sql, params, rs.columns_, rs.rows_);
    return rs;
}

Cursor Connection::cursor(const QString& sql, const Params& params) const {
    require();
    Statement s;
    prepare(*handle_, sql, params, s);
    Cursor c;
    c.handle_ = handle_;
    const int n = sqlite3_column_count(s.st);
    for (int i = 0; i < n; ++i) c.columns_.push_back(QString::fromUtf8(sqlite3_column_name(s.st, i)));
    c.st_ = s.st;
    s.st = nullptr;
    return c;
}

Cursor::Cursor(Cursor&& o) noexcept
    : handle_(std::move(o.handle_)),
      st_(std::exchange(o.st_, nullptr)),
      columns_(std::move(o.columns_)),
      onRow_(std::exchange(o.onRow_, false)) {}

Cursor& Cursor::operator=(Cursor&& o) noexcept {
    if (this != &o) {
        if (st_) sqlite3_finalize(st_);
        handle_ = std::move(o.handle_);
        st_ = std::exchange(o.st_, nullptr);
        columns_ = std::move(o.columns_);
        onRow_ = std::exchange(o.onRow_, false);
    }
    return *this;
}

Cursor::~Cursor() {
    if (st_) sqlite3_finalize(st_);
}

bool Cursor::next() {
    onRow_ = false;
    if (!st_) return false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return onRow_ = true;
    if (rc == SQLITE_DONE) {
        sqlite3_finalize(st_);
        st_ = nullptr;
        return false;
    }
    Statement s{std::exchange(st_, nullptr)};  // finalized once the failure is raised
    raise(*handle_, rc, s.st);
}

void Cursor::check(int column) const {
    if (!onRow_) throw Error(QStringLiteral("There is no current record."));
    if (column < 0 || column >= fieldCount())
        throw Error(QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal (%1).")
                        .arg(column));
}

QVariant Cursor::value(int column) const {
    check(column);
    return columnValue(st_, column);
}

Cursor::Kind Cursor::kind(int column) const {
    check(column);
    switch (sqlite3_column_type(st_, column)) {
    case SQLITE_INTEGER: return Kind::Whole;
    case SQLITE_FLOAT: return Kind::Real;
    case SQLITE_TEXT: return Kind::Text;
    case SQLITE_BLOB: return Kind::Bytes;
    default: return Kind::Null;
    }
}

qint64 Cursor::whole(int column) const {
    check(column);
    return sqlite3_column_int64(st_, column);
}

double Cursor::real(int column) const {
    check(column);
    return sqlite3_column_double(st_, column);
}

QByteArrayView Cursor::bytes(int column) const {
    check(column);
    const void* data = sqlite3_column_type(st_, column) == SQLITE_BLOB
                           ? sqlite3_column_blob(st_, column)
                           : static_cast<const void*>(sqlite3_column_text(st_, column));
    return QByteArrayView(static_cast<const char*>(data), sqlite3_column_bytes(st_, column));
}

QVariant Cursor::value(const QString& name) const {
    for (int i = 0; i < fieldCount(); ++i)
        if (columns_[size_t(i)].compare(name, Qt::CaseInsensitive) == 0) return value(i);
    throw Error(
        QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal (%1).").arg(name));
}

QVariant Connection::scalar(const QString& sql, const Params& params) const {
    Recordset rs = open(sql, params);
    if (rs.eof() || rs.fieldCount() == 0) return {};
    return rs.value(0);
}

Recordset Connection::openForEdit(const QString& table, const QString& where, const Params& params, const QString& orderBy) {
    require();
    Recordset rs;
    rs.handle_ = handle_;
    rs.table_ = table;
    QString sql = QStringLiteral("SELECT rowid AS \"__rowid__\", * FROM %1").arg(ident(table));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    readAll(*handle_, sql, params, rs.columns_, rs.rows_, &rs.rowids_);
    rs.original_ = rs.rows_;
    rs.dirty_.assign(rs.rows_.size(), std::vector<bool>(rs.columns_.size(), false));
    rs.pendingInsert_.assign(rs.rows_.size(), false);
    return rs;
}

Recordset Connection::openForAdd(const QString& table) {
    require();
    Recordset rs;
    rs.handle_ = handle_;
    rs.table_ = table;
    std::vector<QString> cols;
    std::vector<std::vector<QVariant>> info;
    readAll(*handle_, QStringLiteral("PRAGMA table_info(%1)").arg(ident(table)), {}, cols, info);
    if (info.empty()) throw Error(QStringLiteral("no such table: %1").arg(table));
    for (const auto& r : info) rs.columns_.push_back(r[1].toString());
    return rs;
}

namespace {

// The rowid of the one row of table that where picks; a Conflict saying gone when there is none.
qint64 theOneRow(Handle& db, const QString& table, const QString& where, const Params& params) {
    std::vector<QString> cols;
    std::vector<std::vector<QVariant>> rows;
    std::vector<qint64> rowids;
    readAll(db, QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(ident(table), where), params, cols, rows, &rowids);
    if (rowids.empty()) throw Conflict(kNoCurrentRecord, true);
    if (rowids.size() > 1) throw Error(QStringLiteral("More than one %1 row matches; nothing was changed.").arg(table));
    return rowids[0];
}

}  // namespace

QVariantMap Connection::updateRow(const QString& table, const QString& where, const Params& params,
                                  const ColumnValues& values, const QVariantMap& asRead) {
    require();
    Transaction t(*this);
    Handle& db = *handle_;
    const qint64 rowid = theOneRow(db, table, where, params);

    QStringList sets, checks;
    Params p;
    for (const auto& v : values) {
        sets << ident(v.first) + QStringLiteral(" = ?");
        p << bindable(v.second);
    }
    p << rowid;
    for (auto it = asRead.cbegin(); it != asRead.cend(); ++it) exactlyAsRead(checks, p, it.key(), bindable(it.value()));
    if (!sets.isEmpty()) {
        QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(ident(table), sets.join(QStringLiteral(", ")));
        if (!checks.isEmpty()) sql += QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND "));
        if (run(db, sql, p) == 0) throw Conflict(kChanged);
    }

    std::vector<QString> cols;
    std::vector<std::vector<QVariant>> rows;
    readAll(db, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(ident(table)), {rowid}, cols, rows);
    QVariantMap now;
    if (!rows.empty())
        for (size_t i = 0; i < cols.size(); ++i) now.insert(cols[i], rows[0][i]);
    t.commit();
    return now;
}

void Connection::checkRow(const QString& table, const QString& where, const Params& params, const QVariantMap& asRead) const {
    require();
    Handle& db = *handle_;
    const qint64 rowid = theOneRow(db, table, where, params);
    if (asRead.isEmpty()) return;
    QStringList checks;
    Params p{rowid};
    for (auto it = asRead.cbegin(); it != asRead.cend(); ++it) exactlyAsRead(checks, p, it.key(), bindable(it.value()));
    std::vector<QString> cols;
    std::vector<std::vector<QVariant>> rows;
    readAll(db,
            QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ? AND %2").arg(ident(table), checks.join(QStringLiteral(" AND "))),
            p, cols, rows);
    if (rows.empty()) throw Conflict(kChanged);
}

qint64 Connection::insert(const QString& table, const QStringList& columns, const Params& values) {
    require();
    if (columns.size() != values.size()) throw Error(QStringLiteral("Column and value counts differ."));
    QStringList cols, marks;
    for (const QString& c : columns) {
        cols << ident(c);
        marks << QStringLiteral("?");
    }
    run(*handle_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(ident(table), cols.join(','), marks.join(',')),
        values);
    return sqlite3_last_insert_rowid(handle_->db);
}

qint64 Connection::lastInsertRowId() const {
    require();
    return sqlite3_last_insert_rowid(handle_->db);
}

sqlite3* Connection::raw() const {
    require();
    return handle_->db;
}

// ---- Transaction -----------------------------------------------------------------

ReadTogether::ReadTogether(Connection& c) {
    c.require();
    if (c.handle_->depth > 0 || sqlite3_get_autocommit(c.handle_->db) == 0) return;
    run(*c.handle_, QStringLiteral("BEGIN"));
    handle_ = c.handle_;
}

ReadTogether::~ReadTogether() {
    // A read-only transaction holds nothing to keep.
    if (handle_ && sqlite3_get_autocommit(handle_->db) == 0)
        sqlite3_exec(handle_->db, "COMMIT", nullptr, nullptr, nullptr);
}

Transaction::Transaction(Connection& c) {
    c.require();
    handle_ = c.handle_;
    if (handle_->depth == 0) {
        // Take the write lock at the start, so a second desk waits here (busy timeout)
        // rather than failing half-way through.
        run(*handle_, QStringLiteral("BEGIN IMMEDIATE"), {}, Stage::Begin);
    } else {
        savepoint_ = QStringLiteral("sp%1").arg(++handle_->savepointSeq);
        run(*handle_, QStringLiteral("SAVEPOINT ") + savepoint_, {}, Stage::Begin);
    }
    ++handle_->depth;
}

Transaction::~Transaction() {
    if (done_) return;
    --handle_->depth;
    if (savepoint_.isEmpty()) {
        sqlite3_exec(handle_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray sp = savepoint_.toUtf8();
        sqlite3_exec(handle_->db, ("ROLLBACK TO " + sp + "; RELEASE " + sp).constData(), nullptr, nullptr, nullptr);
    }
}

void Transaction::commit() {
    if (done_) return;
    if (savepoint_.isEmpty())
        run(*handle_, QStringLiteral("COMMIT"), {}, Stage::Commit);
    else
        run(*handle_, QStringLiteral("RELEASE ") + savepoint_);
    done_ = true;
    --handle_->depth;
}

TemporaryInFile::TemporaryInFile(Connection& c) : c_(c) {
    before_ = toLong(c_.scalar(QStringLiteral("PRAGMA temp_store")));
    if (before_ != 1) c_.execute(QStringLiteral("PRAGMA temp_store = FILE"));
}

TemporaryInFile::~TemporaryInFile() {
    if (before_ == 1) return;
    try {
        c_.execute(QStringLiteral("PRAGMA temp_store = %1").arg(before_));
    } catch (const Error&) {}
}

// ---- Values ----------------------------------------------------------------------

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
QString timeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString(); }

QVariant bindable(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDate: return dateText(v.toDate());
    case QMetaType::QTime: return timeText(v.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant();
    }
    case QMetaType::Bool: return QVariant(qint64(v.toBool() ? 1 : 0));
    default: return v;
    }
}

QDate toDate(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    if (s.size() < 10) return {};
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QTime toTime(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    QString s = v.toString().trimmed();
    if (s.size() >= 19 && s[10] == ' ') s = s.mid(11);
    QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("HH:mm"));
    return t;
}

QDateTime toDateTime(const QVariant& v) {
    const QDate d = toDate(v);
    if (!d.isValid()) return {};
    const QString s = v.toString();
    QTime t = s.size() >= 19 ? toTime(s) : QTime(0, 0);
    return QDateTime(d, t.isValid() ? t : QTime(0, 0));
}

QString toText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) {
        return QString::number(v.toDouble(), 'g', 15);
    }
    return v.toString();
}

qint64 toLong(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    bool ok = false;
    if (v.typeId() == QMetaType::Double) return qint64(v.toDouble());
    qint64 n = v.toLongLong(&ok);
    if (ok) return n;
    double d = v.toString().trimmed().toDouble(&ok);
    return ok ? qint64(d) : 0;
}

double toDouble(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    bool ok = false;
    double d = v.toDouble(&ok);
    if (ok) return d;
    d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

int handlesOpened() { return g_handlesOpened; }

}  // namespace db

namespace db {

void createDatabase(const QString& path, const QString& password, const QString& script) {
    if (QFileInfo::exists(path)) throw Error(QStringLiteral("The file '%1' already exists.").arg(path));
    sqlite3* h = nullptr;
    const QByteArray p = path.toUtf8();
    int rc = sqlite3_open_v2(p.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        QString why = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(h);
        throw Error(QStringLiteral("Could not create '%1': %2").arg(path, why), rc);
    }
    const QByteArray pw = password.toUtf8();
    sqlite3_key(h, pw.constData(), int(pw.size()));
    registerJetFunctions(h);
    char* err = nullptr;
    const QByteArray sql = script.toUtf8();
    rc = sqlite3_exec(h, ("BEGIN;" + sql + "\nCOMMIT;").constData(), nullptr, nullptr, &err);
    QString why = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    if (rc != SQLITE_OK) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(h);
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        throw Error(QStringLiteral("Could not create '%1': %2").arg(path, why), rc);
    }
}

}  // namespace db
