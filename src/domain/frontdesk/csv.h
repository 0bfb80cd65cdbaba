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

#include <memory>
#include <optional>

class QIODevice;

namespace csv {

// One field as it goes into the file.
QString field(const QString& value);
// One record: its fields joined by commas, no line end.
QString record(const QStringList& fields);

// How a file's text is written. A file is UTF-8 only when every byte of it is (after a
// byte-order mark, which may be there or not); a file that is not UTF-8 anywhere it
// goes beyond ASCII is Windows-1252, a byte a character. A file that has both, UTF-8
// characters on one line and bytes that are not UTF-8 on another, is neither: read
// either way some of its characters would come out as other ones.
// What the bytes of a file were when it was read: a hash of each block of 64 KB from the
// position the reading started at, so that a second reading can tell, block by block and
// before it takes anything from a block, whether the file changed meanwhile.
struct Fingerprint {
    static constexpr qsizetype Block = 64 * 1024;
    QList<QByteArray> blocks;  // the last one may be shorter
    qint64 size = 0;
    bool complete = false;  // read to its end
};

struct Encoding {
    // Utf16: the file starts with a UTF-16 byte-order mark (what spreadsheets save as
    // "Unicode text"); nothing else of it is read.
    enum Kind { Utf8, Windows1252, Mixed, Utf16 } kind = Utf8;
    bool byteOrderMark = false;  // the file starts with EF BB BF, which is not text
    qint64 notUtf8Line = 0;      // the first line with bytes that are not UTF-8; 0 when none
    qint64 utf8Line = 0;         // the first line with a character of several UTF-8 bytes; 0 when none
    Fingerprint fingerprint;     // of the bytes after the byte-order mark
};

// Reads the device from its position to its end, a piece at a time, and tells how its
// text is written. Lines are counted from 1 by their LF. False when reading failed.
// Reading stops early once the file is known to be Mixed or UTF-16; the fingerprint is
// then not complete.
bool detect(QIODevice& in, Encoding* encoding);

// The text of bytes by the rule above; a null text for a Mixed file.
QString decode(const QByteArray& bytes);
QString fromWindows1252(const QByteArray& bytes);

struct Record {
    QStringList fields;
    qint64 line = 0;       // the line of the file the record starts on, from 1
    bool complete = true;  // false: a quoted field was still open at the end of the text, or the record is too long
    bool tooLong = false;  // longer than the reader's limit: given as it stood
};

// Records end at CR LF or LF (outside quotes); a line end at the very end of the text
// ends the last record and starts none. A quoted field may hold commas, line breaks and
// doubled quotes; a quote inside an unquoted field is an ordinary character. An empty
// line is a record of one empty field.
//
// Reader reads the records of a file one at a time, holding a piece of the file and the
// record being read, never the file: a record longer than maxChars characters is given
// as it stands, incomplete, and is the last one given.
class Reader {
public:
    // From the device's position; after a byte-order mark, skip it first.
    Reader(QIODevice& in, Encoding::Kind encoding, qsizetype maxChars = qsizetype(1) << 20);
    // As above, and every block is checked against the fingerprint detect took before any
    // of it is read: a file that changed since (or changes while it is read) ends the
    // reading with an error, and no record read from changed bytes is given.
    Reader(QIODevice& in, const Encoding& encoding, qsizetype maxChars = qsizetype(1) << 20);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    // The next record; false after the last one, or when reading failed.
    bool next(Record* record);
    // Why reading failed; empty when it did not.
    QString errorString() const { return error_; }
    // The line the record after the last one given starts on.
    qint64 nextLine() const;

private:
    struct Parser;
    friend QList<Record> parse(const QString& text);
    bool fill();

    QIODevice& in_;
    Encoding::Kind encoding_;
    std::unique_ptr<Parser> parser_;
    QString error_;
    std::optional<Fingerprint> expected_;
    qsizetype block_ = 0;  // the next block of expected_ to read
    qint64 read_ = 0;      // bytes read so far
};

// Every record of a text in memory, by the same rules.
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
