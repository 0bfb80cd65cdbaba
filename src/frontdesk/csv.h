#pragma once
// Comma-separated text as the customer file uses it (RFC 4180). A field that holds a
// comma, a double quote or a line break is written in double quotes with its inner
// quotes doubled; every other field is written as it is, so the files of earlier
// versions (which had no quoting at all) read the same as before.
#include "platform/safefile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace csv {

// One field as it goes into the file.
QString field(const QString& value);
// One record: its fields joined by commas, no line end.
QString record(const QStringList& fields);

// The text of a file's bytes: UTF-8 (a byte-order mark is dropped), or Windows-1252
// when the bytes are not UTF-8.
QString decode(const QByteArray& bytes);
QString fromWindows1252(const QByteArray& bytes);

struct Record {
    QStringList fields;
    int line = 0;          // the line of the file the record starts on, from 1
    bool complete = true;  // false: a quoted field was still open at the end of the text
};

// Splits text into records. Records end at CR LF or LF (outside quotes); a line end
// at the very end of the text ends the last record and starts none. A quoted field
// may hold commas, line breaks and doubled quotes; a quote inside an unquoted field is
// an ordinary character. An empty line is a record of one empty field.
QList<Record> parse(const QString& text);

// Writes records one at a time as UTF-8 lines ended by CR LF, so an export holds one
// record in memory, never the file. The file replaces path only at commit() and only
// when every byte is on disk (platform/safefile.h); it gets no wider permissions than
// the database file. errorString() names the file and the reason.
class Writer {
public:
    explicit Writer(const QString& path);
    bool open() { return file_.open(); }
    bool writeRecord(const QStringList& fields);
    bool commit() { return file_.commit(); }
    QString errorString() const { return file_.errorString(); }
    QString reason() const { return file_.reason(); }

private:
    safefile::Writer file_;
};

// The records written through a Writer. False with error set when it could not.
bool writeFile(const QString& path, const QList<QStringList>& records, QString* error);

}  // namespace csv
