#include "domain/frontdesk/customerfile.h"

#include "domain/frontdesk/csv.h"
#include "domain/textrules.h"
#include "domain/values.h"
#include "platform/database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <climits>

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

// The file's customers as they are to be saved, in a temporary database of the
// connection: a file (not memory, however large the import), encrypted with the hotel's
// key and removed when it is detached. Lines holds a record a line of the file it starts
// on; Sorted the lines in the order of the surname indexes, so that the saving of a batch
// touches a few neighbouring pages of each index instead of one page a customer
// scattered over all of them (mend 95).
class Stage {
public:
    explicit Stage(db::Connection& c) : c_(c), inFile_(c) {
        c_.execute(QStringLiteral("ATTACH DATABASE '' AS importstage"));
        // Its commits need no flush to the disk: nothing of it outlives the import.
        c_.execute(QStringLiteral("PRAGMA importstage.synchronous = OFF"));
        c_.execute(QStringLiteral("PRAGMA importstage.journal_mode = OFF"));
        QStringList columns;
        for (const char* column : CustomerFileColumns) columns << QString::fromLatin1(column) + " TEXT COLLATE NOCASE";
        c_.execute(QStringLiteral("CREATE TABLE importstage.Lines (Line INTEGER PRIMARY KEY, %1)").arg(columns.join(',')));
    }
    ~Stage() {
        try {
            c_.execute(QStringLiteral("DETACH DATABASE importstage"));
        } catch (const db::Error&) {}
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

private:
    db::Connection& c_;
    db::TemporaryInFile inFile_;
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
// be a customer. Writes only the stage: no lock of the hotel's file is taken. progress
// is called about ten times a second, with no transaction open.
Stop stageRecords(db::Connection& c, Records& records, const std::function<void(qint64)>& progress) {
    Stop stop;
    QString insert = QStringLiteral("INSERT INTO importstage.Lines VALUES (?");
    for (size_t k = 0; k < CustomerFileColumns.size(); ++k) insert += QStringLiteral(",?");
    insert += QLatin1Char(')');
    QElapsedTimer clock;
    clock.start();
    bool open = false;
    db::Params values;
    while (const csv::Record* r = records.peek()) {
        if (!open) progress(r->line);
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
        values << r->line;
        for (const QString& f : r->fields) values << fieldValue(f);
        c.execute(insert, values);
        records.take();
        if (clock.elapsed() >= 100) {
            c.execute(QStringLiteral("COMMIT"));
            open = false;
        }
    }
    if (open) c.execute(QStringLiteral("COMMIT"));
    return stop;
}

// Customers saved in one run of consecutive numbers: the staged lines below `below`
// whose place in the sorted order is after `after` and at most `last`, in that order,
// numbered from firstNo.
struct Run {
    qint64 after = 0, last = 0, below = 0, firstNo = 0;
};

// Takes back the saved customers of lines from `line` on, so that what is saved is
// every line before it and nothing of it or after it.
void takeBack(db::Connection& c, const std::vector<Run>& runs, qint64 line) {
    db::Transaction t(c);
    for (const Run& run : runs) {
        db::Cursor rows =
            c.cursor(QStringLiteral("Select l.Line From importstage.Sorted s Join importstage.Lines l On l.Line = s.Line "
                                    "Where s.rowid > ? And s.rowid <= ? And l.Line < ? Order By s.rowid"),
                     {run.after, run.last, run.below});
        for (qint64 no = run.firstNo; rows.next(); ++no)
            if (rows.whole(0) >= line) c.execute(QStringLiteral("Delete From Customers Where CustomerNo = ?"), {no});
    }
    t.commit();
}

// Saves the staged lines below stop.line (every line when it is 0) in batches of about
// limits.maxMillis in the sorted order. A line the database refuses, or a batch whose
// begin or commit fails, ends the import at the lowest line not saved: the batch is
// undone, the customers of later lines saved by earlier batches are taken back, and the
// saving goes on with the lines before it. progress gets the number of the record
// being saved, between batches.
void saveStaged(db::Connection& c, Stop* stop, qint64* saved, const std::function<void(qint64)>& progress,
                const ImportBatches& limits) {
    c.execute(
        QStringLiteral("CREATE TABLE importstage.Sorted AS Select Line From importstage.Lines "
                       "Order By Surname, Firstname, Title, Line"));
    const int take = std::min(limits.maxLines, 2000);
    QStringList columns;
    for (const char* column : CustomerFileColumns) columns << QString::fromLatin1(column);
    std::vector<Run> runs;
    qint64 below = stop->line > 0 ? stop->line : LLONG_MAX;
    qint64 done = 0;  // the place in the sorted order of the last line saved or passed
    *saved = 0;
    for (;;) {
        const db::Recordset batch = c.open(QStringLiteral("Select s.rowid As Place, l.* From importstage.Sorted s "
                                                          "Join importstage.Lines l On l.Line = s.Line "
                                                          "Where s.rowid > ? And l.Line < ? Order By s.rowid Limit ?"),
                                           {done, below, take});
        if (batch.recordCount() == 0) return;
        if (progress) progress(*saved + 1);
        std::vector<Run> added;
        int i = 0;
        QString why;
        bool unreachable = false;
        qint64 failed = 0;
        try {
            QElapsedTimer clock;
            clock.start();
            db::Transaction t(c);
            qint64 after = done;
            qint64 nextNo = 0;
            for (; i < batch.recordCount(); ++i) {
                db::Params values;
                for (int k = 0; k < columns.size(); ++k) values << batch.valueAt(i, k + 2);
                const qint64 place = db::toLong(batch.valueAt(i, 0));
                try {
                    const qint64 no = c.insert(QStringLiteral("Customers"), columns, values);
                    // A new run where the numbers are not consecutive (a trigger that adds
                    // customers of its own).
                    if (added.empty() || no != nextNo) added.push_back({after, place, below, no});
                    nextNo = no + 1;
                    added.back().last = place;
                } catch (const db::Error& e) {
                    failed = db::toLong(batch.valueAt(i, 1));
                    why = db::failureText(e, false);
                    unreachable = dynamic_cast<const db::Unreachable*>(&e) != nullptr;
                    break;
                }
                after = place;
                if (clock.elapsed() >= limits.maxMillis) {
                    ++i;
                    break;
                }
            }
            if (failed == 0) {
                t.commit();
                done = after;
                *saved += i;
                runs.insert(runs.end(), added.begin(), added.end());
                continue;
            }
        } catch (const db::Error& e) {
            // The begin or commit: nothing of the batch is saved.
            why = db::failureText(e, false);
            unreachable = dynamic_cast<const db::Unreachable*>(&e) != nullptr;
            failed = LLONG_MAX;
            for (int k = 0; k < batch.recordCount(); ++k) failed = std::min(failed, db::toLong(batch.valueAt(k, 1)));
        }
        // The first failure of an import, or one of a line before it.
        stop->kind = ImportResult::Failed;
        stop->line = failed;
        stop->description = why;
        stop->unreachable = unreachable;
        below = failed;
        takeBack(c, runs, failed);
        *saved = db::toLong(c.scalar(QStringLiteral("Select Count(*) From importstage.Sorted s Join importstage.Lines l On l.Line = s.Line "
                                                    "Where s.rowid <= ? And l.Line < ?"),
                                     {done, below}));
    }
}

}  // namespace

ImportResult importFrom(db::Connection& c, const QString& path, const std::function<void(qint64)>& progress,
                        const ImportBatches& limits) {
    ImportResult result;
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
    try {
        const Stage stage(c);
        qint64 shown = 0;
        const auto show = [&](qint64 n) {
            if (progress && n != shown) progress(shown = n);
        };
        Stop stop = stageRecords(c, records, show);
        if (stop.line == 0 && !reader.errorString().isEmpty()) {
            // Every record before the one that could not be read is saved.
            stop = {ImportResult::Failed, reader.nextLine(), reader.errorString()};
        }
        const qint64 lastLine = db::toLong(c.scalar(QStringLiteral("Select Max(Line) From importstage.Lines")));
        saveStaged(c, &stop, &result.imported, show, limits);
        if (stop.line > 0) {
            result.kind = stop.kind;
            result.line = stop.line;
            result.description = stop.description;
            result.unreachable = stop.unreachable;
            return result;
        }
        if (lastLine > 0) show(lastLine);  // the last line
    } catch (const db::Error& e) {
        // The stage could not be made or read: nothing of the file, or every line before
        // the one a failure named, is saved.
        result.kind = ImportResult::Failed;
        result.line = result.line > 0 ? result.line : 1;
        result.description = db::failureText(e, false);
        result.unreachable = dynamic_cast<const db::Unreachable*>(&e) != nullptr;
        return result;
    }
    return result;
}

}  // namespace customerfile
