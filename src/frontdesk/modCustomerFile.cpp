#include "frontdesk/modCustomerFile.h"

#include "core/globals.h"
#include "core/modCommonFunctions.h"
#include "frontdesk/csv.h"
#include "platform/clsDBConnection.h"
#include "platform/database.h"
#include "platform/prompts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <climits>

namespace customerfile {

QString trimBlanks(const QString& s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && s.at(to - 1) == QLatin1Char(' ')) --to;
    return s.mid(from, to - from);
}

bool exportTo(db::Connection& c, const QString& path, int* count, QString* error) {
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
            prompts::breathe();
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

bool wellFormed(const csv::Record& r) { return r.complete && r.fields.size() == int(CustomerFileColumns.size()); }

// The first field of a record that holds a NUL character, or -1.
qsizetype nulField(const csv::Record& r) {
    for (qsizetype f = 0; f < r.fields.size(); ++f)
        if (r.fields.at(f).contains(QChar(u'\0'))) return f;
    return -1;
}

// What one batch did: records [from, end) are saved and committed.
struct Batch {
    enum Stop { None, BadLine, Failed } stop = None;
    qsizetype end = 0;    // the first record not saved
    QString description;  // Failed: why record `end` was not saved
};

// Saves records from `from` on in one transaction until `until`, a record that is not
// a customer line, a record the database refuses, or the batch's limits. A begin or
// commit that fails throws: nothing of the batch is saved.
//
// A refused record undoes its whole batch, and the records before it are saved again
// in a fresh one: a failing statement may leave part of its work behind (a trigger that
// fails after writing) or the engine may drop the whole transaction with it (a full
// disk, a trigger that rolls back). A savepoint a line would do the same at three
// times the cost of the import, and a failure comes at most once an import.
Batch saveBatch(db::Connection& c, const QList<csv::Record>& records, const QStringList& columns, qsizetype from,
                qsizetype until, const ImportBatches& limits) {
    Batch b;
    b.end = from;
    qsizetype i = from;
    {
        QElapsedTimer clock;
        clock.start();
        db::Transaction batch(c);
        while (i < until) {
            const csv::Record& r = records.at(i);
            if (!wellFormed(r)) {
                b.stop = Batch::BadLine;
                break;
            }
            // The engine's text functions and the windows end a text at a NUL: a field
            // holding one would be shown and searched cut short.
            if (const qsizetype f = nulField(r); f >= 0) {
                b.stop = Batch::Failed;
                b.description = QStringLiteral(
                                    "Line %1: the %2 field holds a NUL character (a zero byte), "
                                    "which a customer record cannot keep.")
                                    .arg(i + 1)
                                    .arg(QString::fromLatin1(CustomerFileColumns[size_t(f)]));
                break;
            }
            db::Params values;
            for (const QString& f : r.fields) values << trimBlanks(f);
            try {
                c.insert(QStringLiteral("Customers"), columns, values);
            } catch (const db::Error& e) {
                b.stop = Batch::Failed;
                b.description = e.description();
                break;
            }
            ++i;
            if (i - from >= limits.maxLines || clock.elapsed() >= limits.maxMillis) break;
        }
        if (b.stop != Batch::Failed) {
            batch.commit();
            b.end = i;
        }
    }
    if (b.stop == Batch::Failed) {
        Batch again = saveBatch(c, records, columns, from, i, ImportBatches{INT_MAX, INT_MAX});
        if (again.stop == Batch::None) {
            again.stop = Batch::Failed;
            again.description = b.description;
        }
        return again;
    }
    return b;
}

}  // namespace

ImportResult importFrom(db::Connection& c, const QString& path, const std::function<void(int)>& progress,
                        const ImportBatches& limits) {
    ImportResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.kind = ImportResult::Failed;
        result.description = file.errorString();
        return result;
    }
    const QString text = csv::decode(file.readAll());
    file.close();
    if (text.isEmpty()) {
        result.kind = ImportResult::NoData;
        return result;
    }
    const QList<csv::Record> records = csv::parse(text);
    QStringList columns;
    for (const char* column : CustomerFileColumns) columns << QString::fromLatin1(column);
    qsizetype next = 0;
    int shown = 0;
    while (next < records.size()) {
        shown = int(next) + 1;
        if (progress) progress(shown);  // between batches: no transaction is open
        Batch b;
        try {
            b = saveBatch(c, records, columns, next, records.size(), limits);
        } catch (const db::Error& e) {
            result.kind = ImportResult::Failed;
            result.line = int(next) + 1;
            result.description = e.description();
            return result;
        }
        result.imported += int(b.end - next);
        next = b.end;
        if (b.stop != Batch::None) {
            result.kind = b.stop == Batch::BadLine ? ImportResult::BadLine : ImportResult::Failed;
            result.line = int(next) + 1;
            result.description = b.description;
            return result;
        }
    }
    if (progress && shown != int(records.size())) progress(int(records.size()));  // the last line
    return result;
}

}  // namespace customerfile

void ExportCustomers() {
    if (app::UserAccessLevel != app::Supervisor) {
        prompts::inform(QStringLiteral("You need supervisor access level to carry out this command."));
        return;
    }
    const QString path =
        prompts::saveFileDialog(QString(), app::installDir(), QStringLiteral("Comma Separated File (*.csv)"));
    if (path.isEmpty()) return;
    int count = 0;
    QString error;
    clsDBConnection connection;
    bool exported = false;
    {
        const prompts::BusyCursor busy;  // gone before the message shows
        exported = customerfile::exportTo(connection.rConnection(), path, &count, &error);
    }
    if (!exported) {
        prompts::inform(error);
        return;
    }
    prompts::inform(QStringLiteral("Export has completed successfully!\nExported records: %1").arg(count));
}
