// The existing-customer picker: who is listed, choosing and cancelling, and the
// booking window it hands the choice to.
#include "core/listview.h"
#include "dialogs_fixture.h"

#include <QHeaderView>
#include <QTest>

namespace {

// The text the picker shows when Select is pressed with no row chosen; the Select test expects it
// with the Information icon and an empty title.
const QString kNoCustomer = "Please select a customer record!";

class CustomerPicker : public BookingDialogsTest {
protected:
    // Reuses the one instance that frmExistingCustomer::instance() returns, so a list loaded
    // earlier in the same test stays until loadinitialdata replaces it or the picker is unloaded.
    frmExistingCustomer& open(const QString& surname) {
        frmExistingCustomer& p = frmExistingCustomer::instance();
        p.loadinitialdata(surname);
        activate(p);
        return p;
    }
};

// The match is on the start of the surname only, so Goldsmith is left out, and Smythe is left out
// because "smi" is not its prefix.
TEST_F(CustomerPicker, ListsEverySurnameThatBeginsWithTheTextWhateverItsCase) {
    addCustomer("Ann", "smith");
    addCustomer("Bo", "SMITHSON");
    // With no Firstname value, the name column shows the surname followed by a bare ", ".
    conn().insert("Customers", {"Surname"}, {"Smithers"});  // no first name
    addCustomer("Cy", "Smythe");
    addCustomer("Di", "Goldsmith");
    frmExistingCustomer& p = open("smi");
    EXPECT_EQ(p.windowTitle(), "Existing Customers");
    EXPECT_EQ(p.lblExplanation->text(),
              "The surname entered matches one or more occurances in the database. Choose the customer you wish to "
              "use and click Select, otherwise click Cancel.");
    ASSERT_EQ(p.customerList()->columnCount(), 2);
    EXPECT_EQ(p.ListView1->headerItem()->text(0), "Customer No");
    EXPECT_EQ(p.ListView1->headerItem()->text(1), "Customer Name");
    EXPECT_FALSE(p.ListView1->isColumnHidden(0));
    // The expected order is alphabetical with case ignored: smith, then Smithers, then SMITHSON.
    // No row is chosen yet, so selectedCustomer is 0.
    EXPECT_EQ(column(p.ListView1, 1), QStringList({"smith, Ann", "Smithers, ", "SMITHSON, Bo"}));
    EXPECT_EQ(p.selectedCustomer(), 0);

    // A header click sorts on that column, and the next one reverses it.
    QHeaderView* header = p.ListView1->header();
    // The point lies 5 pixels inside the name section and halfway down the header.
    const QPoint name(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
    // Two clicks come before the snapshot, so the column is sorted in a known direction whatever
    // order it started in. The third click must then give exactly the reverse.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
    const QStringList once = column(p.ListView1, 1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
    EXPECT_EQ(column(p.ListView1, 1), QStringList(once.rbegin(), once.rend()));

    // The placeholders of unfinished bookings are customers too.
    frmRoomAvailability& w = openNew();
    // Reloading the same instance must replace the rows, not add to them. The only match is the
    // placeholder customer that openNew made, which has an empty first name.
    p.loadinitialdata("new b");
    EXPECT_EQ(column(p.ListView1, 0), QStringList({QString::number(w.customerNo())}));
    EXPECT_EQ(column(p.ListView1, 1), QStringList({"New booking, "}));
}

// "Sm_" must not match Smith, and "%" and a lone backslash must match nothing. So quotes,
// underscores, percent signs and backslashes are matched as plain characters.
TEST_F(CustomerPicker, QuotesAndWildcardsInTheTextAreLetters) {
    conn().insert("Customers", {"Firstname", "Surname"}, {"Pat", "O'Neil"});
    addCustomer("Sam", "Sm_th");
    addCustomer("Tom", "Smith");
    addCustomer("Al", "100% Ltd");
    struct Case {
        const char* text;
        QStringList listed;
    } cases[] = {
        {"o'n", {"O'Neil, Pat"}}, {"Sm_", {"Sm_th, Sam"}}, {"100%", {"100% Ltd, Al"}}, {"%", {}}, {"\\", {}},
    };
    frmExistingCustomer& p = frmExistingCustomer::instance();
    for (const Case& c : cases) {
        p.loadinitialdata(c.text);
        EXPECT_EQ(column(p.ListView1, 1), c.listed) << c.text;
    }
}

// "strasse" finds Straße and "ÖZ" finds Özil, so case and ß are folded. "oz" still misses Özil, so
// accents are not stripped.
TEST_F(CustomerPicker, LettersBeyondAToZMatchInEitherCase) {
    addCustomer("Mesut", "Özil");
    addCustomer("Anna", "Éclair");
    addCustomer("Jo", "Straße");
    addCustomer("Ed", "Ozone");
    struct Case {
        const char* text;
        QStringList listed;
    } cases[] = {
        {"öz", {"Özil, Mesut"}},     {"ÖZ", {"Özil, Mesut"}}, {"éc", {"Éclair, Anna"}},
        {"strasse", {"Straße, Jo"}}, {"oz", {"Ozone, Ed"}},
    };
    frmExistingCustomer& p = frmExistingCustomer::instance();
    for (const Case& c : cases) {
        // The literals hold UTF-8 bytes, so they are decoded as UTF-8, not Latin-1.
        p.loadinitialdata(QString::fromUtf8(c.text));
        EXPECT_EQ(column(p.ListView1, 1), c.listed) << c.text;
    }
}

TEST_F(CustomerPicker, SelectHandsTheChosenCustomerToTheBooking) {
    const qint64 smith =
        conn().insert("Customers", {"Title", "Firstname", "Surname", "Town"}, {"Mr", "Tom", "Smith", "Leeds"});
    const qint64 smithson = addCustomer("Bo", "Smithson");
    frmRoomAvailability& w = openNew();
    const qint64 placeholder = w.customerNo();
    frmExistingCustomer& p = open("smith");

    // Pressing Select with nothing chosen shows the message and leaves the picker open and the
    // booking still on its placeholder.
    prompts.expectMessage(kNoCustomer, prompts::Icon::Information, "");
    p.cmdSelect->click();
    prompts.verify();
    EXPECT_TRUE(p.isVisible()) << "the picker stays open";
    EXPECT_EQ(w.customerNo(), placeholder);

    // Clicking a second row replaces the first choice; selectedCustomer follows the latest click.
    ASSERT_TRUE(clickRow(p.ListView1, 1, "Smithson, Bo"));
    EXPECT_EQ(p.selectedCustomer(), smithson);
    ASSERT_TRUE(clickRow(p.ListView1, 1, "Smith, Tom"));
    EXPECT_EQ(p.selectedCustomer(), smith);
    p.cmdSelect->click();
    EXPECT_FALSE(p.isVisible());
    // Choosing moves the booking row to the chosen customer, deletes the placeholder customer row,
    // and fills the form from the stored record. Box 0 gets the title and box 6 the town.
    EXPECT_EQ(w.customerNo(), smith);
    EXPECT_EQ(db::toLong(bookingValue(w.bookingNo(), "CustomerNo")), smith);
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {placeholder}), 0);
    EXPECT_EQ(w.txtNewCustomer[0]->text(), "Mr");
    EXPECT_EQ(w.txtNewCustomer[6]->text(), "Leeds");
}

TEST_F(CustomerPicker, ADoubleClickChoosesAndCancelChangesNothing) {
    const qint64 smith = addCustomer("Tom", "Smith");
    frmRoomAvailability& w = openNew();
    const qint64 placeholder = w.customerNo();
    w.txtNewCustomer[2]->setText("Smi");

    frmExistingCustomer& p = open("smi");
    ASSERT_TRUE(clickRow(p.ListView1, 1, "Smith, Tom"));
    // Cancel keeps the placeholder, the typed surname and the placeholder's row, even after a row
    // was clicked.
    p.cmdCancel->click();
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(w.customerNo(), placeholder);
    EXPECT_EQ(w.txtNewCustomer[2]->text(), "Smi");
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {placeholder}), 1);
    // The picker is unloaded and pending deletions are flushed, so the double-click part starts
    // from a newly loaded picker.
    frmExistingCustomer::unload();
    flushDeletes();

    frmExistingCustomer& again = open("smi");
    QTreeWidgetItem* row = again.ListView1->topLevelItem(0);
    const QRect r = again.ListView1->visualItemRect(row);
    // A double click is a click and then the double click itself.
    QTest::mouseClick(again.ListView1->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(again.ListView1->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(w.customerNo(), smith);
    // The stored surname "Smith" replaces the typed "Smi".
    EXPECT_EQ(w.txtNewCustomer[2]->text(), "Smith");
}

TEST_F(CustomerPicker, EnterOnTheRowTheKeysMovedToChoosesIt) {
    addCustomer("Tom", "Smith");
    const qint64 smithson = addCustomer("Bo", "Smithson");
    frmRoomAvailability& w = openNew();
    frmExistingCustomer& p = open("smi");
    p.ListView1->setFocus();
    QTest::keyClick(p.ListView1, Qt::Key_Down);
    QTest::keyClick(p.ListView1, Qt::Key_Down);
    // After two Down presses the second row is current, so the first press only lands on the first
    // row.
    ASSERT_EQ(p.ListView1->currentItem()->text(1), "Smithson, Bo");
    QTest::keyClick(p.ListView1, Qt::Key_Return);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(w.customerNo(), smithson);
}

// 70000 is past any 16-bit range. Both selectedCustomer and the booking window must carry the full
// key, and box 1 must get that customer's first name.
TEST_F(CustomerPicker, AKeyBeyondSixteenBitsIsHandedOverWhole) {
    conn().insert("Customers", {"CustomerNo", "Firstname", "Surname"}, {70000, "Big", "Number"});
    addCustomer("Small", "Number");
    frmRoomAvailability& w = openNew();
    frmExistingCustomer& p = open("num");
    ASSERT_TRUE(clickRow(p.ListView1, 1, "Number, Big"));
    EXPECT_EQ(p.selectedCustomer(), 70000);
    p.cmdSelect->click();
    EXPECT_EQ(w.customerNo(), 70000);
    EXPECT_EQ(w.txtNewCustomer[1]->text(), "Big");
}

TEST_F(CustomerPicker, ChoosingThroughTheSurnameBoxKeepsTheStoredName) {
    conn().insert("Customers", {"Firstname", "Surname", "EmailAddress"}, {"Ewan", "McDonald", "ewan@example.com"});
    frmRoomAvailability& w = activeNew();
    // The handler runs when the picker opens modally: it chooses the row, presses Select and
    // returns the dialog's result.
    prompts.expectModal("frmExistingCustomer", [](QDialog& d) {
        auto& p = static_cast<frmExistingCustomer&>(d);
        EXPECT_TRUE(clickRow(p.ListView1, 1, "McDonald, Ewan"));
        p.cmdSelect->click();
        return p.result();
    });
    type(w, w.txtNewCustomer[2], "mcd");
    // Leaving the surname box is what opens the picker. The stored spelling and the email in box
    // 10 replace what was typed, and the booking no longer counts as a placeholder.
    tabOut(w.txtNewCustomer[2]);
    prompts.verify();
    EXPECT_EQ(w.txtNewCustomer[2]->text(), "McDonald");
    EXPECT_EQ(w.txtNewCustomer[10]->text(), "ewan@example.com");
    EXPECT_FALSE(w.placeholder());
}

TEST_F(CustomerPicker, AFailedLookupIsShownAndTheBoxIsLeftAsTyped) {
    frmRoomAvailability& w = activeNew();
    // Renaming the table makes the lookup fail. The error must name the table, and the typed text
    // must stay.
    conn().execute("Alter Table Customers Rename To CustomersGone");
    prompts.expectMessageContaining("Customers");
    type(w, w.txtNewCustomer[2], "smith");
    tabOut(w.txtNewCustomer[2]);
    prompts.verify();
    EXPECT_EQ(w.txtNewCustomer[2]->text(), "smith");

    frmExistingCustomer& p = frmExistingCustomer::instance();
    prompts.expectMessageContaining("Customers");
    // A direct load reports the same error and leaves the list empty. The table is renamed back
    // afterwards.
    p.loadinitialdata("smith");
    EXPECT_EQ(p.ListView1->topLevelItemCount(), 0);
    conn().execute("Alter Table CustomersGone Rename To Customers");
}

}  // namespace
