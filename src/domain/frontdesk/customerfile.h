#pragma once
// The customer file: every customer written to a comma-separated text file, and
// customers read from such a file into the database. One customer a record, eleven
// fields in the order of CustomerFileColumns, no header line. Nothing here asks or
// shows anything: the window chooses the file, checks the user's rights and shows
// the outcome.
#include <QString>
#include <QtGlobal>

#include <array>
#include <climits>
#include <functional>

namespace db {
class Connection;
}

// The customer columns of the file, in file order.
inline constexpr std::array<const char*, 11> CustomerFileColumns = {"Title",    "Firstname", "Surname",     "HouseNo",
                                                                    "Address1", "Address2",  "Town",        "County",
                                                                    "Postcode", "TelNo",     "EmailAddress"};

namespace customerfile {

// Writes every customer to path in surname order and returns how many. With no
// customers the file is not touched. The file replaces path only once it is complete;
// a failure (db::Error included) is returned as false with its description. progress
// is called after each customer written (the window lets itself repaint there).
bool exportTo(const db::Connection& c, const QString& path, int* count, QString* error,
              const std::function<void()>& progress = {});

// Lines are the file's own, from 1: a record whose quoted field holds a line break spans
// several, and is named by its first. A line to resume from is the first line of the
// first record not saved, so importing the file again from that line on saves every
// customer once.
struct ImportResult {
    enum Kind { Imported, NoData, BadLine, Failed } kind = Imported;
    qint64 line = 0;           // BadLine and Failed: the line to resume from; 0 when nothing was read
    qint64 imported = 0;       // customers saved
    QString description;       // Failed: what went wrong
    bool unreachable = false;  // Failed: the database file could not be reached
};

// How much one transaction of an import may hold: customers are committed in batches
// of about maxMillis of work, so other desks wait on the write lock for a tenth of a
// second at most and the progress label is redrawn about ten times a second. maxLines
// bounds a batch by its count as well (the tests place batch boundaries with it), and
// maxChars the text a batch holds (it is kept until the batch is committed).
struct ImportBatches {
    int maxLines = INT_MAX;
    int maxMillis = 100;
    qsizetype maxChars = qsizetype(4) << 20;
};

// Reads path and saves its customers, stopping at the first record that has other than
// eleven fields or cannot be saved; every record before it is saved and committed,
// nothing of it or after it is. The file is read twice, a piece at a time: once to
// tell how its text is written (csv::detect; a file that mixes UTF-8 and other bytes
// is refused before anything is saved), then record by record, so memory does not grow
// with the file. A record longer than a million characters ends the import as a bad
// line. A field holding a control character, or a character that changes the direction
// of writing, is refused with its line and field (domain/textrules.h); a line break or a
// tab in a field is saved as a space. Records are committed in batches; a refused record
// undoes its batch, whose records before it are then saved again. progress is called
// between batches, when no transaction is open, with the line the next batch starts at,
// and at the end with the last record's line.
ImportResult importFrom(db::Connection& c, const QString& path, const std::function<void(qint64)>& progress = {},
                        const ImportBatches& limits = {});

}  // namespace customerfile
