// The hotel's settings as the rules are given them: the Settings row, Nulls as empty or
// 0, and the defaults when the file has no row.
#include "domain/settings.h"
#include "support/dbfixture.h"

namespace {

using HotelSettings = DatabaseTest;

// Settings are read in four states of the table: the row filled, Taxable set to 0, every column
// Null, and no row at all; found is true only while a row exists.
TEST_F(HotelSettings, ReadFromTheSettingsRow) {
    conn().execute(
        "Update Settings Set CurrencySymbol = '€', RoomCalculation = 1, Taxable = 1, TaxRate = 17.5, "
        "BackupPath = '/srv/backups/hotel.mdb'");
    bool found = false;
    const hotel::Settings s = hotel::readSettings(conn(), &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(s.currencySymbol, "€");
    EXPECT_EQ(s.roomCalculation, 1);
    EXPECT_TRUE(s.taxable);
    EXPECT_DOUBLE_EQ(s.taxRate, 17.5);
    EXPECT_EQ(s.backupPath, "/srv/backups/hotel.mdb");

    // readSettings is called here without the found flag, so that argument may be left out.
    conn().execute("Update Settings Set Taxable = 0");
    EXPECT_FALSE(hotel::readSettings(conn()).taxable);

    // Null columns read as empty text or 0, the same values the no-row case gives below.
    conn().execute(
        "Update Settings Set CurrencySymbol = Null, RoomCalculation = Null, Taxable = Null, TaxRate = Null, "
        "BackupPath = Null");
    const hotel::Settings nulls = hotel::readSettings(conn());
    EXPECT_EQ(nulls.currencySymbol, "");
    EXPECT_EQ(nulls.roomCalculation, 0);
    EXPECT_FALSE(nulls.taxable);
    EXPECT_DOUBLE_EQ(nulls.taxRate, 0);
    EXPECT_EQ(nulls.backupPath, "");

    // With the row deleted, found turns false and the defaults come back: 0, not taxable, no
    // symbol.
    conn().execute("Delete From Settings");
    const hotel::Settings none = hotel::readSettings(conn(), &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(none.roomCalculation, 0);
    EXPECT_FALSE(none.taxable);
    EXPECT_EQ(none.currencySymbol, "");
}

}  // namespace
