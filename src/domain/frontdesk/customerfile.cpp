#include "domain/frontdesk/customerfile.h"

#include "domain/frontdesk/csv.h"
#include "domain/textrules.h"
#include "domain/values.h"
#include "platform/database.h"
#include "platform/registry.h"
#include "platform/safefile.h"
#include "platform/scratch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace customerfile {

bool exportTo(const db::Connection& c, const QString& path, int* count, QString* error,
              const std::function<void()>& progress) {
    // Rows go to the file as they are read: memory does not grow with the customers.
    csv::Writer file(path);
    int written = 0;
    bool ok = true;
    try {
        db::Cursor rows = c.cursor(QStringLiteral("Select * From Customers Order By Surname, CustomerNo"));
        QStringList fields;
        // No customers: the file is neither created nor touched.
        while (ok && rows.next()) {
            if (written == 0) ok = file.open();
            fields.clear();
            for (const char* column : CustomerFileColumns)
                fields << NullToString(rows.value(QString::fromLatin1(column)));
            ok = ok && file.writeRecord(fields);
            ++written;
            if (progress) progress();
        }
    } catch (const db::Error& e) {
        if (error) *error = e.description();
        return false;
    }
    if (written > 0 && !(ok && file.commit())) {
        if (error)
            *error = QStringLiteral("The customers could not be exported to %1.\n%2")
                         .arg(QDir::toNativeSeparators(path), file.reason());
        return false;
    }
    if (count) *count = written;
    return true;
}

namespace {

// No customer line comes near it; the reader holds no more of one record.
constexpr qsizetype MaxRecordChars = qsizetype(1) << 20;

bool wellFormed(const csv::Record& r) { return r.complete && r.fields.size() == int(CustomerFileColumns.size()); }

// Why a customer record cannot keep a field of r, naming the line and the field; empty
// when it can keep them all. The engine's text functions and the windows end a text at a
// NUL, and no box keeps a control character or, in a one-line box, a character that
// changes the direction of writing (domain/textrules.h): the record's boxes are one-line.
QString unkeptCharacter(const csv::Record& r) {
    for (qsizetype f = 0; f < r.fields.size(); ++f) {
        const QString& field = r.fields.at(f);
        if (const qsizetype at = textrules::firstDropped(field, textrules::Lines::One); at >= 0)
            return QStringLiteral("Line %1: the %2 field holds %3, which a customer record cannot keep.")
                .arg(r.line)
                .arg(QString::fromLatin1(CustomerFileColumns[size_t(f)]), textrules::nameAt(field, at));
    }
    return {};
}

// A field as the customer's one-line box keeps it: a line break or a tab in a quoted
// field is a space, and blanks go from both ends.
QString fieldValue(const QString& field) {
    return textrules::trimBlanks(textrules::userText(field, textrules::Lines::One));
}

// The records of the file one at a time, with one to look at before it is taken.
class Records {
public:
    explicit Records(csv::Reader& reader) : reader_(reader) {}
    const csv::Record* peek() {
        if (!has_) has_ = reader_.next(&next_);
        return has_ ? &next_ : nullptr;
    }
    csv::Record take() {
        has_ = false;
        return std::move(next_);
    }

private:
    csv::Reader& reader_;
    csv::Record next_;
    bool has_ = false;
};

bool isUnreachable(const db::Error& e) { return dynamic_cast<const db::Unreachable*>(&e) != nullptr; }

// ---- The note of an import under way (mend 112) ------------------------------------
//
// While an import saves, this desk keeps a note of it: a small text file beside the
// user's settings store, written whole and synced before the first customer is saved,
// and the stage it names (the import's records with their lines and the order they are
// saved in, encrypted with the hotel's key). An import stopped by a file that cannot be
// reached, or a program killed part-way, leaves both; the next time this desk reaches
// the file (the program's start, a new import) the customers of the lines after the
// first one not saved are taken out again, so that "every line before the one named is
// saved, nothing of it or after it" holds in the end.
struct Note {
    QString path;      // the note itself
    QString database;  // the database file, absolute
    QString stage;     // the stage file
    QString file;      // the file imported
    QString host;      // the machine and the copy of the program that imported
    QString copy;
    qint64 base = 0;  // the customers are numbered base + 1 … base + count, in the order saved
    qint64 count = 0;
    qint64 firstLine = 0;  // the line of the first record
    qint64 stopLine = 0;   // the record that ended the reading; 0 when it read to the end
    qint64 named = -1;     // the first record not saved, as a message named it; -1 none
};

QString notesFolder() { return QFileInfo(registry::storeFile(registry::Hive::CurrentUser)).absolutePath(); }
QString databaseOf(const db::Connection& c) { return QFileInfo(c.path()).absoluteFilePath(); }
const QString NoteSuffix = QStringLiteral(".import");

bool writeNote(const Note& n, QString* error) {
    QByteArray text;
    const auto put = [&](const char* key, const QString& value) {
        text += key;
        text += '=';
        text += QUrl::toPercentEncoding(value);
        text += '\n';
    };
    put("database", n.database);
    put("stage", n.stage);
    put("file", n.file);
    put("host", n.host);
    put("copy", n.copy);
    put("base", QString::number(n.base));
    put("count", QString::number(n.count));
    put("firstLine", QString::number(n.firstLine));
    put("stopLine", QString::number(n.stopLine));
    put("named", QString::number(n.named));
    if (!QDir().mkpath(QFileInfo(n.path).absolutePath())) {
        *error = QDir::toNativeSeparators(QFileInfo(n.path).absolutePath()) + QStringLiteral(": the folder cannot be made");
        return false;
    }
    return safefile::writeWhole(n.path, text, 0600, error);
}

std::optional<Note> readNote(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024) return std::nullopt;
    QMap<QByteArray, QString> values;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) values.insert(line.left(eq), QUrl::fromPercentEncoding(line.mid(eq + 1)));
    }
    Note n;
    n.path = path;
    n.database = values.value("database");
    n.stage = values.value("stage");
    n.file = values.value("file");
    n.host = values.value("host");
    n.copy = values.value("copy");
    bool ok = true;
    const auto number = [&](const char* key) {
        bool good = false;
        const qint64 v = values.value(key).toLongLong(&good);
        ok = ok && good;
        return v;
    };
    n.base = number("base");
    n.count = number("count");
    n.firstLine = number("firstLine");
    n.stopLine = number("stopLine");
    n.named = number("named");
    if (!ok || n.database.isEmpty() || n.count <= 0) return std::nullopt;
    return n;
}

// The stage of an import, attached to the connection as "importstage" while this lives.
class Attached {
public:
    Attached(db::Connection& c, const QString& file) : c_(c) {
        // Without a key of its own the stage takes the hotel's.
        c_.execute(QStringLiteral("ATTACH DATABASE ? AS importstage"), {file});
    }
    ~Attached() {
        try {
            c_.execute(QStringLiteral("DETACH DATABASE importstage"));
        } catch (const db::Error&) {}  // a handle dropped with its file has let it go already
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    db::Connection& c_;
};

// The customers of the import's numbers that no booking names (nor an Actions row), of
// the stage's places from..to and lines from the record `offset` on; deleted in one
// statement.
const QString TakeBack = QStringLiteral(
    "Delete From Customers Where CustomerNo In (Select ? + s.rowid From importstage.Sorted s "
    "Where s.rowid Between ? And ? And s.Offset >= ?) "
    "And Not Exists (Select 1 From Bookings b Where b.CustomerNo = Customers.CustomerNo) "
    "And Not Exists (Select 1 From Actions a Where a.CustomerNo = Customers.CustomerNo)");

// Takes back the import's customers of the records from offset on among the places
// up to `upTo`, in short transactions; how many stay because a booking names them.
qint64 takeBack(db::Connection& c, qint64 base, qint64 upTo, qint64 offset) {
    constexpr qint64 Step = 2000;
    for (qint64 from = 1; from <= upTo; from += Step) {
        db::Transaction t(c);
        c.execute(TakeBack, {base, from, std::min(upTo, from + Step - 1), offset});
        t.commit();
    }
    return db::toLong(c.scalar(QStringLiteral("Select Count(*) From importstage.Sorted s Join Customers c On c.CustomerNo = ? + s.rowid "
                                              "Where s.rowid <= ? And s.Offset >= ?"),
                               {base, upTo, offset}));
}

// The customers of later lines that stay, for the user: bookings name them already.
QString stayNote(qint64 kept) {
    if (kept == 0) return {};
    return QStringLiteral(
               " %1 customers of later lines stay saved, because bookings already name them: leave their "
               "lines out when you import again.")
        .arg(kept);
}

// Settles one note: the customers of the lines after the first one not saved are taken
// out, and the words for the user. A failure to reach the file is raised and the note
// stays for next time.
QString settle(db::Connection& c, const Note& n) {
    const QString which = QStringLiteral(
                              "The customer import from \"%1\" on this desk did not end: the database file "
                              "could not be reached, or the program was ended, while it was saving.")
                              .arg(QDir::toNativeSeparators(n.file));
    std::optional<Attached> stage;
    if (QFileInfo(n.stage).isFile()) {
        try {
            stage.emplace(c, n.stage);
            if (db::toLong(c.scalar(QStringLiteral("Select Count(*) From importstage.Sorted"))) != n.count)
                stage.reset();
        } catch (const db::Error& e) {
            if (isUnreachable(e)) throw;
            stage.reset();  // a stage that cannot be read: as if it were lost
        }
    }
    if (!stage) {
        // What it saved cannot be told from what it did not: every customer it saved goes.
        for (qint64 from = n.base + 1; from <= n.base + n.count; from += 2000) {
            db::Transaction t(c);
            c.execute(QStringLiteral("Delete From Customers Where CustomerNo Between ? And ? "
                                     "And Not Exists (Select 1 From Bookings b Where b.CustomerNo = Customers.CustomerNo) "
                                     "And Not Exists (Select 1 From Actions a Where a.CustomerNo = Customers.CustomerNo)"),
                      {from, std::min(n.base + n.count, from + 1999)});
            t.commit();
        }
        const qint64 kept =
            db::toLong(c.scalar(QStringLiteral("Select Count(*) From Customers Where CustomerNo Between ? And ?"),
                                {n.base + 1, n.base + n.count}));
        return which +
               QStringLiteral(
                   " What it had saved could no longer be told, so every customer it saved has been taken "
                   "out again.") +
               stayNote(kept) + QStringLiteral("\n\nPlease import customers from line: %1 onwards.").arg(n.firstLine);
    }
    // The first record whose customer is not in the file.
    const QVariant missing = c.scalar(QStringLiteral("Select Min(s.Offset) From importstage.Sorted s Where Not Exists "
                                                     "(Select 1 From Customers c Where c.CustomerNo = ? + s.rowid)"),
                                      {n.base});
    qint64 cut = missing.isNull() ? n.count : db::toLong(missing);
    if (n.named >= 0) cut = std::min(cut, n.named);  // what the user was told stays true
    const qint64 kept = takeBack(c, n.base, n.count, cut);
    if (cut == n.count && n.stopLine == 0)
        return QStringLiteral(
                   "The customer import from \"%1\" on this desk, stopped when the database file could not "
                   "be reached or the program was ended, had in fact saved every customer of the file (%2).")
            .arg(QDir::toNativeSeparators(n.file))
            .arg(n.count);
    const qint64 line =
        cut < n.count ? db::toLong(c.scalar(QStringLiteral("Select Line From importstage.Lines Where Offset = ?"), {cut}))
                      : n.stopLine;
    return which +
           QStringLiteral(
               " Every customer of the lines before line %1 is saved; the customers of later lines that "
               "it had saved have been taken out again.")
               .arg(line) +
           stayNote(kept) + QStringLiteral("\n\nPlease import customers from line: %1 onwards.").arg(line);
}

void forget(const Note& n) {
    QFile::remove(n.stage);
    QFile::remove(n.path);
}

// ---- Reading the file into the stage --------------------------------------------------

// The line of each staged record from its place in the file (its offset, from 0):
// records are consecutive, and one that spans several lines moves the lines of those
// after it on. Holds one entry a record that spans lines.
class LineOf {
public:
    void add(qint64 offset, qint64 line) {
        if (jumps_.empty() || (*this)(offset) != line) jumps_.push_back({offset, line});
    }
    qint64 operator()(qint64 offset) const {
        auto it = std::upper_bound(jumps_.begin(), jumps_.end(), offset,
                                   [](qint64 o, const std::pair<qint64, qint64>& j) { return o < j.first; });
        if (it == jumps_.begin()) return 0;
        --it;
        return it->second + (offset - it->first);
    }

private:
    std::vector<std::pair<qint64, qint64>> jumps_;
};

// Where the reading of the file stopped: at a record that is no customer line, or one
// whose field a customer cannot keep; 0 when it read to the end.
struct Stop {
    ImportResult::Kind kind = ImportResult::Imported;
    qint64 line = 0;
    QString description;
    bool unreachable = false;  // Failed: the database file could not be reached
};

// Reads the file's records into the stage until the end or the first record that cannot
// be a customer. Writes only the stage: no lock of the hotel's file is taken. show is
// called about ten times a second, with no transaction open. *count: the records staged.
Stop stageRecords(db::Connection& c, Records& records, LineOf* lines, qint64* count, const std::function<void(qint64)>& show) {
    Stop stop;
    QString insert = QStringLiteral("INSERT INTO importstage.Lines VALUES (?,?");
    for (size_t k = 0; k < CustomerFileColumns.size(); ++k) insert += QStringLiteral(",?");
    insert += QLatin1Char(')');
    QElapsedTimer clock;
    clock.start();
    bool open = false;
    db::Params values;
    *count = 0;
    while (const csv::Record* r = records.peek()) {
        if (!open) show(r->line);
        if (r->tooLong) {  // mend 100
            stop = {ImportResult::Failed, r->line,
                    QStringLiteral("Line %1: the record is more than a million characters long, far longer than "
                                   "any customer line, so it was not read to its end.")
                        .arg(r->line)};
            break;
        }
        if (!wellFormed(*r)) {
            stop = {ImportResult::BadLine, r->line, {}};
            break;
        }
        if (const QString why = unkeptCharacter(*r); !why.isEmpty()) {
            stop = {ImportResult::Failed, r->line, why};
            break;
        }
        if (!open) {
            c.execute(QStringLiteral("BEGIN"));  // deferred: the hotel's file is only read
            open = true;
            clock.restart();
        }
        values.clear();
        values << *count << r->line;
        for (const QString& f : r->fields) values << fieldValue(f);
        c.execute(insert, values);
        lines->add(*count, r->line);
        ++*count;
        records.take();
        if (clock.elapsed() >= 100) {
            c.execute(QStringLiteral("COMMIT"));
            open = false;
        }
    }
    if (open) c.execute(QStringLiteral("COMMIT"));
    return stop;
}

// Moves the customers' number sequence on by count in one short transaction, so that no
// other desk takes a number of the import's; the last number before them.
qint64 reserveNumbers(db::Connection& c, qint64 count) {
    db::Transaction t(c);
    const qint64 last =
        std::max(db::toLong(c.scalar(QStringLiteral("Select seq From sqlite_sequence Where name = 'Customers'"))),
                 db::toLong(c.scalar(QStringLiteral("Select Max(CustomerNo) From Customers"))));
    if (c.execute(QStringLiteral("Update sqlite_sequence Set seq = ? Where name = 'Customers'"), {last + count}) == 0)
        c.execute(QStringLiteral("Insert Into sqlite_sequence (name, seq) Values ('Customers', ?)"), {last + count});
    t.commit();
    return last;
}

// ---- Saving the stage ---------------------------------------------------------------

// Saves the staged records before stop->line (all of them when it is 0) in the order of
// the surname indexes, in batches of about limits.maxMillis, the customer of place p
// numbered base + p. A record the database refuses, or a batch whose begin or commit
// fails, ends the import at the lowest record not saved: the batch is undone, the
// customers of later records saved by earlier batches are taken back, and the saving
// goes on with the records before it. A file that cannot be reached ends the saving at
// once: what to take back is left to the note. show gets, between batches, the line the
// file-order import would be at.
class Saver {
public:
    Saver(db::Connection& c, const Note& note, const LineOf& lineOf, std::function<void(qint64)> show,
          const ImportBatches& limits)
        : c_(c), note_(note), lineOf_(lineOf), show_(std::move(show)), limits_(limits), saved_(size_t(note.count), false) {}

    // Lowers *below to the offset of a record refused; stop gets its line and why.
    void run(Stop* stop, qint64* below) {
        const int take = std::min(limits_.maxLines, 2000);
        QStringList columns{QStringLiteral("CustomerNo")};
        for (const char* column : CustomerFileColumns) columns << QString::fromLatin1(column);
        bool endedByLimit = false;
        for (;;) {
            db::Recordset batch;
            try {
                batch = c_.open(QStringLiteral("Select s.rowid As Place, l.* From importstage.Sorted s "
                                               "Join importstage.Lines l On l.Offset = s.Offset "
                                               "Where s.rowid > ? And l.Offset < ? Order By s.rowid Limit ?"),
                                {done_, *below, take});
            } catch (const db::Error& e) {
                if (!isUnreachable(e)) throw;
                *stop = {ImportResult::Failed, 0, db::failureText(e, false), true};
                return;
            }
            if (batch.recordCount() == 0) break;
            show_(lineOf_(savedTotal_));
            int i = 0;
            QString why;
            bool unreachable = false;
            qint64 failed = -1;
            std::vector<qint64> added;
            try {
                QElapsedTimer clock;
                clock.start();
                db::Transaction t(c_);
                qint64 after = done_;
                endedByLimit = false;
                for (; i < batch.recordCount(); ++i) {
                    const qint64 place = db::toLong(batch.valueAt(i, 0));
                    db::Params values{note_.base + place};
                    for (int k = 0; k < int(CustomerFileColumns.size()); ++k) values << batch.valueAt(i, k + 3);
                    try {
                        c_.insert(QStringLiteral("Customers"), columns, values);
                    } catch (const db::Error& e) {
                        failed = db::toLong(batch.valueAt(i, 1));
                        why = db::failureText(e, false);
                        unreachable = isUnreachable(e);
                        break;
                    }
                    added.push_back(db::toLong(batch.valueAt(i, 1)));
                    after = place;
                    if (clock.elapsed() >= limits_.maxMillis) {
                        ++i;
                        endedByLimit = true;
                        break;
                    }
                }
                if (failed < 0) {
                    t.commit();
                    done_ = after;
                    for (qint64 offset : added) saved_[size_t(offset)] = true;
                    savedTotal_ += qint64(added.size());
                    if (i == take) endedByLimit = true;
                    continue;
                }
            } catch (const db::Error& e) {
                // The begin or commit: nothing of the batch is saved.
                why = db::failureText(e, false);
                unreachable = isUnreachable(e);
                failed = LLONG_MAX;
                for (int k = 0; k < batch.recordCount(); ++k)
                    failed = std::min(failed, db::toLong(batch.valueAt(k, 1)));
            }
            if (unreachable) {
                *stop = {ImportResult::Failed, 0, why, true};
                return;
            }
            // The first failure of an import, or one of a record before it.
            *below = failed;
            *stop = {ImportResult::Failed, lineOf_(failed), why, false};
            try {
                kept_ = takeBack(c_, note_.base, done_, failed);
            } catch (const db::Error& e) {
                if (!isUnreachable(e)) throw;
                *stop = {ImportResult::Failed, 0, db::failureText(e, false), true};
                return;
            }
            for (qint64 o = failed; o < note_.count; ++o)
                if (saved_[size_t(o)]) {
                    saved_[size_t(o)] = false;
                    --savedTotal_;
                }
            endedByLimit = false;
        }
        // The file-order import would begin a batch at the line that ended the reading.
        if (stop->line > 0 && endedByLimit && stop->kind != ImportResult::Imported) show_(stop->line);
    }

    // The first record not saved: every record before it is.
    qint64 firstNotSaved() {
        while (first_ < note_.count && saved_[size_t(first_)]) ++first_;
        return first_;
    }
    qint64 savedTotal() const { return savedTotal_; }
    qint64 kept() const { return kept_; }

private:
    db::Connection& c_;
    const Note& note_;
    const LineOf& lineOf_;
    std::function<void(qint64)> show_;
    ImportBatches limits_;
    std::vector<bool> saved_;  // by offset: saved and committed
    qint64 done_ = 0;          // the place of the last record saved or passed
    qint64 savedTotal_ = 0;
    qint64 first_ = 0;
    qint64 kept_ = 0;
};

}  // namespace

QStringList settleUnfinishedImports(db::Connection& c) {
    QStringList told;
    const QString database = databaseOf(c);
    const QFileInfoList notes =
        QDir(notesFolder()).entryInfoList({QStringLiteral("customer-import-*") + NoteSuffix}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : notes) {
        const std::optional<Note> n = readNote(f.filePath());
        if (!n || n->database != database || n->host != QSysInfo::machineHostName()) continue;
        if (n->copy != scratch::ownTag() && scratch::mayStillRun(n->copy)) continue;
        told << settle(c, *n);
        forget(*n);
    }
    return told;
}

ImportResult importFrom(db::Connection& c, const QString& path, const std::function<void(qint64)>& progress,
                        const ImportBatches& limits) {
    ImportResult result;
    // An earlier import of this desk's that did not end is settled first (mend 112).
    try {
        result.earlier = settleUnfinishedImports(c);
    } catch (const db::Error& e) {
        result.kind = ImportResult::Failed;
        result.description = db::failureText(e, false);
        result.unreachable = isUnreachable(e);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.kind = ImportResult::Failed;
        result.description = file.errorString();
        return result;
    }
    // How the file is written is known only once all of it has been read: a first pass
    // reads it a piece at a time, the second reads its records.
    csv::Encoding encoding;
    if (!csv::detect(file, &encoding)) {
        result.kind = ImportResult::Failed;
        result.line = 1;
        result.description = file.errorString();
        return result;
    }
    if (encoding.kind == csv::Encoding::Utf16) {  // mend 100
        result.kind = ImportResult::Failed;
        result.line = 1;
        result.description = QStringLiteral(
            "The file is written in UTF-16 (saved as \"Unicode text\"), which the import does not read. Please "
            "save the file as \"CSV UTF-8\" (comma-separated, UTF-8) and import it again.");
        return result;
    }
    if (encoding.kind == csv::Encoding::Mixed) {
        result.kind = ImportResult::Failed;
        result.line = 1;
        result.description =
            QStringLiteral(
                "Line %1 of the file holds characters written in UTF-8, but line %2 holds bytes that are not "
                "UTF-8, so it cannot be told which characters the file holds. Please save the file as UTF-8 "
                "and import it again.")
                .arg(encoding.utf8Line)
                .arg(encoding.notUtf8Line);
        return result;
    }
    if (!file.seek(encoding.byteOrderMark ? 3 : 0)) {
        result.kind = ImportResult::Failed;
        result.line = 1;
        result.description = file.errorString();
        return result;
    }
    // Every block is checked against what the first pass read before any record of it is
    // saved: a file changed meanwhile (in either encoding) ends the import at the first
    // record not saved.
    csv::Reader reader(file, encoding, MaxRecordChars);
    Records records(reader);
    if (!records.peek()) {
        if (reader.errorString().isEmpty()) {
            result.kind = ImportResult::NoData;
        } else {
            result.kind = ImportResult::Failed;
            result.line = 1;
            result.description = reader.errorString();
        }
        return result;
    }
    qint64 shown = 0;
    const auto show = [&](qint64 n) {
        if (progress && n != shown) progress(shown = n);
    };
    Note note;
    note.database = databaseOf(c);
    note.file = QFileInfo(path).absoluteFilePath();
    note.host = QSysInfo::machineHostName();
    note.copy = scratch::ownTag();
    const QString stem =
        QDir(notesFolder())
            .filePath(
                QStringLiteral("customer-import-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
    note.path = stem + NoteSuffix;
    note.stage = stem + QStringLiteral(".stage");
    LineOf lineOf;
    bool noted = false;  // the note is written: it goes only once the import is settled
    try {
        if (!QDir().mkpath(notesFolder()))
            throw db::Error(QDir::toNativeSeparators(notesFolder()) + QStringLiteral(": the folder cannot be made"));
        // The sorting of the stage in a file, not in memory, however large the import.
        const db::TemporaryInFile bounded(c);
        {
            // An empty file is an empty database; the connection's handle makes no file.
            QFile made(note.stage);
            if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                throw db::Error(QDir::toNativeSeparators(note.stage) + QStringLiteral(": ") + made.errorString());
            made.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        std::optional<Attached> stage(std::in_place, c, note.stage);
        c.execute(QStringLiteral("PRAGMA importstage.journal_mode = OFF"));
        c.execute(QStringLiteral("PRAGMA importstage.synchronous = OFF"));
        QStringList columns;
        for (const char* column : CustomerFileColumns) columns << QString::fromLatin1(column) + " TEXT COLLATE NOCASE";
        c.execute(QStringLiteral("CREATE TABLE importstage.Lines (Offset INTEGER PRIMARY KEY, Line INTEGER, %1)")
                      .arg(columns.join(',')));
        Stop stop = stageRecords(c, records, &lineOf, &note.count, show);
        if (stop.line == 0 && !reader.errorString().isEmpty()) {
            // Every record before the one that could not be read is saved.
            stop = {ImportResult::Failed, reader.nextLine(), reader.errorString()};
        }
        note.firstLine = lineOf(0);
        note.stopLine = stop.line;
        if (note.count > 0) {
            // The order of the surname indexes, so that a batch touches a few neighbouring
            // pages of each; the stage is on the disk once this is (it outlives a kill).
            c.execute(QStringLiteral("PRAGMA importstage.synchronous = FULL"));
            c.execute(
                QStringLiteral("CREATE TABLE importstage.Sorted AS Select Offset From importstage.Lines "
                               "Order By Surname, Firstname, Title, Offset"));
            note.base = reserveNumbers(c, note.count);
            QString error;
            if (!writeNote(note, &error)) {
                result.kind = ImportResult::Failed;
                result.line = note.firstLine;
                result.description = QStringLiteral(
                                         "This desk could not note the import before saving it, so nothing has been "
                                         "saved.\n%1")
                                         .arg(error);
                stage.reset();
                QFile::remove(note.stage);
                return result;
            }
            noted = true;
            qint64 below = note.count;
            Saver saver(c, note, lineOf, show, limits);
            saver.run(&stop, &below);
            if (stop.unreachable) {
                // The note stays, to take out the customers of later lines once the file can
                // be reached; it names the line told, so that what the user reads stays true.
                note.named = saver.firstNotSaved();
                QString ignored;
                writeNote(note, &ignored);
                result.kind = ImportResult::Failed;
                result.line = note.named < note.count ? lineOf(note.named) : note.stopLine;
                if (result.line == 0) result.line = lineOf(note.count - 1) + 1;
                result.description = stop.description;
                result.unreachable = true;
                result.imported = note.named;
                result.laterSaved = saver.savedTotal() - note.named;
                return result;
            }
            result.imported = saver.savedTotal();
            if (stop.kind != ImportResult::Imported) stop.description += stayNote(saver.kept());
        }
        stage.reset();
        if (stop.line > 0) {
            result.kind = stop.kind;
            result.line = stop.line;
            result.description = stop.description;
        } else if (note.count > 0) {
            show(lineOf(note.count - 1));  // the last record's line
        }
    } catch (const db::Error& e) {
        // The stage could not be made or read, or the numbers not reserved: nothing of the
        // file is saved. With the note written, what was saved is settled next time.
        result.kind = ImportResult::Failed;
        result.line = note.firstLine > 0 ? note.firstLine : 1;
        result.description = db::failureText(e, false);
        result.unreachable = isUnreachable(e);
        if (!noted) {
            QFile::remove(note.stage);
            return result;
        }
        // Customers saved before the failure stay until settled, at once when the file can
        // be reached: the line named is the first.
        note.named = 0;
        QString ignored;
        writeNote(note, &ignored);
        try {
            settle(c, note);
            forget(note);
        } catch (const db::Error&) {}
        return result;
    }
    forget(note);
    return result;
}

}  // namespace customerfile
