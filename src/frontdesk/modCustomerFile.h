#pragma once
// The customer file: every customer written to a comma-separated text file, and
// customers read from such a file into the database. One customer a record, eleven
// fields in the order of CustomerFileColumns, no header line.
#include <QString>

#include <array>
#include <functional>

namespace db {
class Connection;
}

// The customer columns of the file, in file order.
inline constexpr std::array<const char*, 11> CustomerFileColumns = {
    "Title", "Firstname", "Surname", "HouseNo", "Address1", "Address2", "Town", "County", "Postcode", "TelNo", "EmailAddress"};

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
    int line = 0;      // BadLine and Failed: the line to resume from; 0 when nothing was read
    int imported = 0;  // customers saved
    QString description;  // Failed: what went wrong
};

// Reads path and saves each of its customers on its own, stopping at the first record
// that has other than eleven fields or cannot be saved; everything before it stays
// saved. progress is called with each record's line number before it is saved.
ImportResult importFrom(db::Connection& c, const QString& path, const std::function<void(int)>& progress = {});

// Blanks removed from both ends (spaces only, as the file's fields were always trimmed).
QString trimBlanks(const QString& s);

}  // namespace customerfile
