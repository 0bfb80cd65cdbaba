#pragma once
// The database layer: one password-protected SQLCipher file, shared by several desks.
//
// A Recordset is a snapshot read in full when it is opened: the record count is known
// and no statement stays open. Fields are found by column name without regard to case.
// Values are Null (an invalid QVariant), integers (qint64), reals (double) or text.
// Every failure raises db::Error, whose description is meant to be shown to the user
// (an app::Failure, platform/failure.h; the failures are in platform/dberror.h, so code
// that only catches them needs nothing else of the database).

#include "platform/dberror.h"
#include "platform/storedvalues.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

using Params = QVariantList;
// Columns with their values, in the order they are written.
using ColumnValues = QList<QPair<QString, QVariant>>;

class Handle;
class Connection;

class Recordset {
public:
    Recordset();

    int recordCount() const { return int(rows_.size()); }
    bool eof() const { return pos_ >= int(rows_.size()); }
    bool bof() const { return pos_ < 0 || rows_.empty(); }
    void moveNext();
    void moveFirst() { pos_ = 0; }
    int position() const { return pos_; }
    void move(int row);

    int fieldCount() const { return int(columns_.size()); }
    QString fieldName(int i) const { return columns_.at(size_t(i)); }
    bool hasField(const QString& name) const { return indexOf(name) >= 0; }
    // The column's position, -1 when there is none.
    int fieldIndex(const QString& name) const { return indexOf(name); }
    // A value of any row, without moving the current row (row and column must exist).
    const QVariant& valueAt(int row, int column) const { return rows_[size_t(row)][size_t(column)]; }

    // The current row's value of a column; throws when the column does not exist or
    // there is no current row.
    QVariant value(const QString& name) const;
    QVariant value(int column) const;
    QVariant operator[](const QString& name) const { return value(name); }
    // Every column of the current row by name (empty when there is no current row).
    QVariantMap rowValues() const;

    // Editing (only for recordsets opened with Connection::openForEdit / openForAdd).
    void setValue(const QString& name, const QVariant& v);
    void addNew();
    // Writes the current row: an INSERT for a row begun by addNew (the new row is read
    // back, key included), otherwise UPDATE ... WHERE rowid = ? that also checks the
    // original values of the changed columns exactly (see Connection::updateRow), so a
    // row changed or deleted by someone else since it was read raises db::Conflict
    // instead of being overwritten.
    void update();
    bool editable() const { return !table_.isEmpty(); }

private:
    friend class Connection;
    int indexOf(const QString& name) const;
    void requireRow() const;

    std::shared_ptr<Handle> handle_;
    QString table_;
    std::vector<QString> columns_;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<qint64> rowids_;
    std::vector<std::vector<bool>> dirty_;
    std::vector<std::vector<QVariant>> original_;
    std::vector<bool> pendingInsert_;
    int pos_ = 0;
};

// The rows of a Select read one at a time, for work that need not hold them all (an
// export of every customer). The statement stays open, and holds its read lock, until
// the cursor is destroyed. Fields are found by name without regard to case.
class Cursor {
public:
    Cursor(Cursor&&) noexcept;
    Cursor& operator=(Cursor&&) noexcept;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    ~Cursor();

    // Moves to the next row (the first on the first call); false after the last.
    bool next();
    int fieldCount() const { return int(columns_.size()); }
    QString fieldName(int i) const { return columns_.at(size_t(i)); }
    // The current row's value; throws when there is no such column or no current row.
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    // The current row's value as the database holds it, without making a QVariant, for
    // readers of many rows: its kind, and a number, or a text's UTF-8 bytes (or a blob's),
    // valid until the cursor moves. Throws as value() does.
    using Kind = StoredKind;
    Kind kind(int column) const;
    qint64 whole(int column) const;
    double real(int column) const;
    QByteArrayView bytes(int column) const;

private:
    friend class Connection;
    Cursor() = default;
    void check(int column) const;
    std::shared_ptr<Handle> handle_;
    sqlite3_stmt* st_ = nullptr;
    std::vector<QString> columns_;
    bool onRow_ = false;
};

class Transaction;

class Connection {
public:
    Connection();  // not open
    ~Connection();
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing file (never creates one), keys it and proves the key with one read.
    // Connections to the same file share one handle, so the key derivation is paid once.
    static Connection connect(const QString& path, const QString& password);

    bool isOpen() const { return handle_ != nullptr; }
    QString path() const { return path_; }
    QString openError() const { return openError_; }
    // The file could not be opened because it cannot be reached (a share that is gone),
    // not because it is missing or refused: every use tries it again, and raises
    // db::Unreachable while it still cannot be reached.
    bool unreachable() const { return unreachable_; }

    // Runs SQL text with bound parameters; returns the number of rows changed.
    int execute(const QString& sql, const Params& params = {});
    // A read-only snapshot of the rows of a Select.
    Recordset open(const QString& sql, const Params& params = {}) const;
    // The rows of a Select, read as the cursor moves.
    Cursor cursor(const QString& sql, const Params& params = {}) const;
    // The first column of the first row, or Null when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {}) const;
    // An editable snapshot of the rows of one table; where is SQL text (with ?
    // placeholders) after WHERE, empty for every row; orderBy is optional.
    Recordset openForEdit(const QString& table, const QString& where = {}, const Params& params = {},
                          const QString& orderBy = {});
    // An editable recordset of one table with no rows read; call addNew on it.
    Recordset openForAdd(const QString& table);
    // Sets the columns of values in the one row of table that where (with ? parameters)
    // picks, provided every column of asRead still holds exactly the value given there:
    // the row as a window read it. Text is compared with regard to case, numbers by
    // value, Null only with Null. A row changed since is a db::Conflict, a row that is
    // gone a db::Conflict with gone(); nothing is written then. Returns every column of
    // the row as it is now stored, to check the next change against. One transaction
    // (a savepoint of the caller's).
    QVariantMap updateRow(const QString& table, const QString& where, const Params& params, const ColumnValues& values,
                          const QVariantMap& asRead);
    // The same test for a change that writes no value of the row (a deletion): raises what
    // updateRow would when the one row that where picks no longer holds exactly asRead
    // (db::Conflict, with gone() when there is no such row), and does nothing otherwise.
    // Run it inside the change's own transaction.
    void checkRow(const QString& table, const QString& where, const Params& params, const QVariantMap& asRead) const;
    // INSERT of the named columns; returns the new row's key (rowid).
    qint64 insert(const QString& table, const QStringList& columns, const Params& values);

    qint64 lastInsertRowId() const;
    sqlite3* raw() const;

private:
    friend class Transaction;
    friend class ReadTogether;
    // Every use starts here: a handle dropped because its file could not be reached is
    // replaced by a fresh one (while no transaction of it is open), or the failure raised.
    void require() const;
    mutable std::shared_ptr<Handle> handle_;
    QString path_;
    QString password_;
    mutable QString openError_;
    mutable bool unreachable_ = false;
    mutable QString reason_;  // why the file cannot be reached
};

// All or nothing: rolls back on destruction unless commit() was called. Nested
// transactions become savepoints of the outer one.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    std::shared_ptr<Handle> handle_;
    QString savepoint_;
    bool done_ = false;
};

// Several reads as one read transaction: the file's change counter is read once for
// all of them instead of once a statement (a round trip each on a share), and they
// see the file as one moment. Only for reads, with no prompt inside: another desk's
// commit waits for its end. Inside an open transaction it does nothing.
class ReadTogether {
public:
    explicit ReadTogether(Connection& c);
    ~ReadTogether();
    ReadTogether(const ReadTogether&) = delete;
    ReadTogether& operator=(const ReadTogether&) = delete;

private:
    std::shared_ptr<Handle> handle_;
};

// Creates a new keyed database file from an SQL script (the build's empty database and
// the tests' fresh ones). Refuses to touch a file that already exists.
void createDatabase(const QString& path, const QString& password, const QString& script);

// Temporary data of a connection (temporary databases, the sorting of large results, a
// VACUUM's new copy of the file) in a file while it lives, not in memory, where Debian's
// SQLCipher keeps it unless told: the work needs memory bounded whatever its size. The
// engine puts the file in the first writable folder of SQLITE_TMPDIR, TMPDIR, /var/tmp,
// /usr/tmp and /tmp and removes it when done. The setting is restored at the end;
// changing it drops temporary tables, and the program keeps none across such work.
class TemporaryInFile {
public:
    explicit TemporaryInFile(Connection& c);
    ~TemporaryInFile();
    TemporaryInFile(const TemporaryInFile&) = delete;
    TemporaryInFile& operator=(const TemporaryInFile&) = delete;

private:
    Connection& c_;
    qint64 before_ = 0;
};

// Number of handles opened by this process so far (for tests and benchmarks).
int handlesOpened();

}  // namespace db
