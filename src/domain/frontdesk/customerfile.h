#pragma once
// The customer file: every customer written to a comma-separated text file, and
// customers read from such a file into the database. One customer a record, eleven
// fields in the order of CustomerFileColumns, no header line. Nothing here asks or
// shows anything: the window chooses the file, checks the user's rights and shows
// the outcome.
#include <QString>
#include <QStringList>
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
    // Failed with unreachable: customers of lines from `line` on that were saved; they are
    // taken out again the next time this desk reaches the file (settleUnfinishedImports).
    qint64 laterSaved = 0;
    // What became of an earlier import of this desk's that had not ended, settled before
    // this one began: one text each, for the user.
    QStringList earlier;
};

// How much one transaction of an import may hold: customers are committed in batches
// of about maxMillis of work, so other desks wait on the write lock for a tenth of a
// second at most and the progress label is redrawn about ten times a second. maxLines
// bounds a batch by its count as well (the tests place batch boundaries with it); a
// batch never holds more than 2,000, which it reads from the stage before it begins.
struct ImportBatches {
    int maxLines = INT_MAX;
    int maxMillis = 100;
};

// Reads path and saves its customers, stopping at the first record that has other than
// eleven fields or cannot be saved; every record before it is saved and committed,
// nothing of it or after it is. The file is read twice, a piece at a time: once to
// tell how its text is written (csv::detect; a file that mixes UTF-8 and other bytes
// is refused before anything is saved), then record by record, so memory does not grow
// with the file. A record longer than a million characters ends the import as a bad
// line. A field holding a control character, or a character that changes the direction
// of writing, is refused with its line and field (domain/textrules.h); a line break or a
// tab in a field is saved as a space. The records are read first into a stage (a file
// beside the user's settings store, not memory), then the customers' numbers are
// reserved and the customers saved in the order of the surname indexes, numbered in that
// order, in batches; a refused record undoes its batch, the records of later lines that
// earlier batches saved are taken back (but for those a booking already names), and those
// before it are saved. An import stopped by a file that cannot be reached, or by a killed
// program, leaves a note on this desk: settleUnfinishedImports, at the next import or the
// program's next start, takes out the customers of the lines after the first one not
// saved. progress is called when no transaction is open: with the line reached while
// the file is read, then before each batch with the line the file's order would have
// reached (that of the record after the first n, n the customers saved so far), and at
// the end with the last record's line.
ImportResult importFrom(db::Connection& c, const QString& path, const std::function<void(qint64)>& progress = {},
                        const ImportBatches& limits = {});

// Settles the imports into this connection's file that this desk began and that did not
// end (a file that could not be reached, a killed program), leaving the customers of
// every line before the first one not saved and nothing of it or after it, but for
// customers a booking already names. Gives one text a settled import for the user,
// naming the import and the line to import from. A failure to reach the file is raised
// (db::Error); the notes not yet settled stay for next time.
QStringList settleUnfinishedImports(db::Connection& c);

}  // namespace customerfile
