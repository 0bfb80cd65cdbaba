#include "frontdesk/modCustomerFile.h"

#include "core/globals.h"
#include "core/modCommonFunctions.h"
#include "frontdesk/csv.h"
#include "platform/clsDBConnection.h"
#include "platform/database.h"
#include "platform/prompts.h"

#include <QFile>

namespace customerfile {

QString trimBlanks(const QString& s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && s.at(to - 1) == QLatin1Char(' ')) --to;
    return s.mid(from, to - from);
}

bool exportTo(db::Connection& c, const QString& path, int* count, QString* error) {
    QList<QStringList> records;
    try {
        db::Recordset rs = c.open(QStringLiteral("Select * From Customers Order By Surname, CustomerNo"));
        records.reserve(rs.recordCount());
        for (; !rs.eof(); rs.moveNext()) {
            QStringList fields;
            for (const char* column : CustomerFileColumns)
                fields << NullToString(rs.value(QString::fromLatin1(column)));
            records << fields;
        }
    } catch (const db::Error& e) {
        if (error) *error = e.description();
        return false;
    }
    if (count) *count = int(records.size());
    // No customers: the file is neither created nor touched.
    if (records.isEmpty()) return true;
    return csv::writeFile(path, records, error);
}

ImportResult importFrom(db::Connection& c, const QString& path, const std::function<void(int)>& progress) {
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
    int line = 1;
    for (const csv::Record& r : records) {
        if (!r.complete || r.fields.size() != int(CustomerFileColumns.size())) {
            result.kind = ImportResult::BadLine;
            result.line = line;
            return result;
        }
        if (progress) progress(line);
        db::Params values;
        for (const QString& f : r.fields) values << trimBlanks(f);
        try {
            // Each customer is saved on its own: a later failure keeps the lines before it.
            c.insert(QStringLiteral("Customers"), columns, values);
        } catch (const db::Error& e) {
            result.kind = ImportResult::Failed;
            result.line = line;
            result.description = e.description();
            return result;
        }
        ++result.imported;
        ++line;
    }
    return result;
}

}  // namespace customerfile

void ExportCustomers() {
    if (app::UserAccessLevel != app::Supervisor) {
        prompts::inform(QStringLiteral("You need supervisor access level to carry out this command."));
        return;
    }
    const QString path = prompts::saveFileDialog(QString(), app::installDir(),
                                                 QStringLiteral("Comma Separated File (*.csv)"));
    if (path.isEmpty()) return;
    int count = 0;
    QString error;
    clsDBConnection connection;
    if (!customerfile::exportTo(connection.rConnection(), path, &count, &error)) {
        prompts::inform(error);
        return;
    }
    prompts::inform(QStringLiteral("Export has completed successfully!\nExported records: %1").arg(count));
}
