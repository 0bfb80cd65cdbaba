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

void insertCustomer(db::Connection& c, const QStringList& columns, const csv::Record& r) {
    db::Params values;
    for (const QString& f : r.fields) values << fieldValue(f);
    c.insert(QStringLiteral("Customers"), columns, values);
}

qsizetype sizeOf(const csv::Record& r) {
    qsizetype n = 0;
    for (const QString& f : r.fields) n += f.size();
    return n;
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

// What one batch did: its first `saved` records are saved and committed.
struct Batch {
    enum Stop { None, BadLine, Failed } stop = None;
    qint64 saved = 0;
    qint64 line = 0;           // the line of the last record looked at: with a stop, the one not saved
    QString description;       // Failed: why it was not saved
    bool unreachable = false;  // Failed: the database file could not be reached
};

// Saves the first count of records in one transaction and gives how many it saved. One
// that is refused undoes the transaction, and those before it are saved again in a
// fresh one: a failing statement may leave part of its work behind (a trigger that fails
// after writing) or the engine may drop the whole transaction with it (a full disk, a
// trigger that rolls back). The refused one's line and why are kept in b.
qsizetype saveAgain(db::Connection& c, const QStringList& columns, const QList<csv::Record>& records, qsizetype count,
                    Batch* b) {
    for (;;) {
        db::Transaction t(c);
        qsizetype i = 0;
        try {
            for (; i < count; ++i) insertCustomer(c, columns, records.at(i));
        } catch (const db::Error& e) {
            b->line = records.at(i).line;
            b->description = db::failureText(e, false);
            b->unreachable = dynamic_cast<const db::Unreachable*>(&e) != nullptr;
            count = i;
            continue;
        }
        t.commit();
        return count;
    }
}

// Saves records in one transaction until the file ends, a record is not a customer
// line, the database refuses one, or the batch's limits. A begin or commit that fails
// throws: nothing of the batch is saved. A refused record undoes the batch, whose
// records before it are then saved again (saveAgain); the batch holds them for that, and
// its limits bound what it holds. A savepoint a line would do the same at three times
// the cost of the import, and a failure comes at most once an import.
Batch saveBatch(db::Connection& c, Records& records, const QStringList& columns, const ImportBatches& limits) {
    Batch b;
    QList<csv::Record> held;
    qsizetype heldChars = 0;
    {
        QElapsedTimer clock;
        clock.start();
        db::Transaction batch(c);
        while (const csv::Record* r = records.peek()) {
            b.line = r->line;
            if (r->tooLong) {  // mend 100
                b.stop = Batch::Failed;
                b.description = QStringLiteral(
                                    "Line %1: the record is more than a million characters long, far longer than "
                                    "any customer line, so it was not read to its end.")
                                    .arg(r->line);
                break;
            }
            if (!wellFormed(*r)) {
                b.stop = Batch::BadLine;
                break;
            }
            if (const QString why = unkeptCharacter(*r); !why.isEmpty()) {
                b.stop = Batch::Failed;
                b.description = why;
                break;
            }
            try {
                insertCustomer(c, columns, *r);
            } catch (const db::Error& e) {
                b.stop = Batch::Failed;
                b.description = db::failureText(e, false);
                b.unreachable = dynamic_cast<const db::Unreachable*>(&e) != nullptr;
                break;
            }
            heldChars += sizeOf(*r);
            held << records.take();
            if (held.size() >= limits.maxLines || clock.elapsed() >= limits.maxMillis || heldChars >= limits.maxChars)
                break;
        }
        if (b.stop != Batch::Failed) {
            batch.commit();
            b.saved = held.size();
            return b;
        }
    }
    b.saved = saveAgain(c, columns, held, held.size(), &b);
    return b;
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
    QStringList columns;
    for (const char* column : CustomerFileColumns) columns << QString::fromLatin1(column);
    qint64 shown = 0;
    qint64 lastLine = 0;
    while (const csv::Record* next = records.peek()) {
        shown = next->line;
        if (progress) progress(shown);  // between batches: no transaction is open
        Batch b;
        try {
            b = saveBatch(c, records, columns, limits);
        } catch (const db::Error& e) {
            result.kind = ImportResult::Failed;
            result.line = shown;
            result.description = db::failureText(e, false);
            result.unreachable = dynamic_cast<const db::Unreachable*>(&e) != nullptr;
            return result;
        }
        result.imported += b.saved;
        if (b.stop != Batch::None) {
            result.kind = b.stop == Batch::BadLine ? ImportResult::BadLine : ImportResult::Failed;
            result.line = b.line;
            result.description = b.description;
            result.unreachable = b.unreachable;
            return result;
        }
        lastLine = b.line;
    }
    if (!reader.errorString().isEmpty()) {
        // Every record before the one that could not be read is saved.
        result.kind = ImportResult::Failed;
        result.line = reader.nextLine();
        result.description = reader.errorString();
        return result;
    }
    if (progress && shown != lastLine) progress(lastLine);  // the last line
    return result;
}

}  // namespace customerfile
