#pragma once
// The hotel's settings that its rules depend on, as a value. The program reads them once
// at start-up (they take effect at the next start) and gives them to every rule that
// prices, taxes or shows money; nothing in the domain reads them from anywhere else.
#include <QString>

namespace db {
class Connection;
}

namespace hotel {

struct Settings {
    int roomCalculation = 0;  // 0 per room, 1 per person
    bool taxable = false;
    double taxRate = 0;  // percent
    QString currencySymbol;
    QString backupPath;  // empty: no backup offer at exit
};

// The Settings row; a Null reads as empty or 0, and a file without the row gives the
// defaults above (found false).
Settings readSettings(const db::Connection& c, bool* found = nullptr);

}  // namespace hotel
