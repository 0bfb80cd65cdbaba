#pragma once
// The customer file: every customer written to a comma-separated text file, and
// customers read from such a file into the database. One customer a record, eleven
// fields in the order of CustomerFileColumns, no header line.
#include <QString>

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

// The main window's File, Export, Customer Details command: supervisors only; asks for
// the file, writes it and reports how many customers it holds.
void ExportCustomers();

namespace customerfile {

// Writes every customer to path in surname order and returns how many. With no
// customers the file is not touched. The file replaces path only once it is complete;
// a failure (db::Error included) is returned as false with its description.
bool exportTo(db::Connection& c, const QString& path, int* count, QString* error);

// Lines are counted as the file's records, from 1: a record whose quoted field holds a
// line break is one line, as a spreadsheet shows it.
struct ImportResult {
    enum Kind { Imported, NoData, BadLine, Failed } kind = Imported;
    int line = 0;         // BadLine and Failed: the line to resume from; 0 when nothing was read
    int imported = 0;     // customers saved
    QString description;  // Failed: what went wrong
};

// How much one transaction of an import may hold: customers are committed in batches
// of about maxMillis of work, so other desks wait on the write lock for a tenth of a
// second at most and the progress label is redrawn about ten times a second. maxLines
// bounds a batch by its count as well (the tests place batch boundaries with it).
struct ImportBatches {
    int maxLines = INT_MAX;
    int maxMillis = 100;
};

// Reads path and saves its customers, stopping at the first record that has other than
// eleven fields or cannot be saved; every record before it is saved and committed,
// nothing of it or after it is. Records are committed in batches; a refused record
// undoes its batch, whose records before it are then saved again. progress is called
// between batches, when no transaction is open, with the line the next batch starts
// at, and at the end with the last line.
ImportResult importFrom(db::Connection& c, const QString& path, const std::function<void(int)>& progress = {},
                        const ImportBatches& limits = {});

// Blanks removed from both ends (spaces only, as the file's fields were always trimmed).
QString trimBlanks(const QString& s);

}  // namespace customerfile
