#include "core/globals.h"

#include <QCoreApplication>

namespace app {
namespace {
void (*g_endHook)() = nullptr;
bool g_endRequested = false;
}  // namespace

void endProgram() {
    g_endRequested = true;
    if (g_endHook) return g_endHook();
    QCoreApplication::exit(0);
}

void setEndProgramHook(void (*hook)()) { g_endHook = hook; }
bool endRequested() { return g_endRequested; }
void resetEndRequested() { g_endRequested = false; }

hotel::Settings hotelSettings() { return {RoomCalculation, Taxable == 1, TaxRate, CurrencySymbol, BackupPath}; }

void setHotelSettings(const hotel::Settings& s) {
    CurrencySymbol = s.currencySymbol;
    RoomCalculation = s.roomCalculation;
    Taxable = s.taxable ? 1 : 0;
    TaxRate = s.taxRate;
    BackupPath = s.backupPath;
}

}  // namespace app
