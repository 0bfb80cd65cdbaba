// The customer list: pages, the "-" rule, sorting, opening a record, deleting a customer.
#include "customers_fixture.h"
#include "domain/bookings/cascades.h"
#include "core/modCommonFunctions.h"
#include "domain/frontdesk/customers.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class CustomerList : public CustomersTest {
protected:
    // Shows the singleton main window only when it is hidden, so each test works against a visible
    // main window whatever ran before it.
    mdiMainForm& main() {
        mdiMainForm& m = mdiMainForm::instance();
        if (!m.isVisible()) m.show();
        return m;
    }
    // The main window's command: enter the Window list, load, show.
    frmCustomerProfiles& open() {
        // The callback loads the list's data on the form that openChild hands back.
        return main().openChild<frmCustomerProfiles>([](frmCustomerProfiles& w) { w.loadinitialdata(); });
    }
    // The page number lives in the first tab's text, e.g. "Customer Records, Page: 2".
    static QString caption(const frmCustomerProfiles& w) { return w.tabCustomer->tabText(0); }
    // Customers "S001" … in surname order, first names in the reverse order.
    void addNumbered(int n) {
        // All n inserts go into one transaction, committed after the loop.
        db::Transaction t(conn());
        // For i = 1 the surname is "S001" and the first name "F999"; for i = 61 they are "S061"
        // and "F939". Surname order and number order therefore agree, while first names run the
        // other way.
        for (int i = 1; i <= n; ++i)
            addCustomer(QStringLiteral("F%1").arg(1000 - i), QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')));
        t.commit();
    }
};

// One row of the paging table: the button to click, then the page, row count and first name
// expected afterwards.
struct PageStep {
    const char* button;  // nullptr: the first load
    int page;
    int rows;
    const char* firstName;  // the first row's Customer Name
};

// With 61 customers at 30 a page there are three pages holding 30, 30 and 1 rows.
TEST_F(CustomerList, PagesOfThirtyKeptWithinThePagesThatExist) {
    addNumbered(61);
    frmCustomerProfiles& w = open();
    ASSERT_EQ(w.ListView1->columnCount(), 8);
    const QStringList headers = {"Customer No", "Customer Name", "City",          "County",
                                 "Telephone",   "Email Address", "First Booking", "Last Booking"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(w.ListView1->headerItem()->text(c), headers[c]);

    // Ten pages on from page 1 would be page 11, but the move stops at page 3, whose single row is
    // S061. Next on the last page stays on page 3, Previous on page 1 stays on page 1, and Refresh
    // keeps page 2.
    const PageStep steps[] = {
        {nullptr, 1, 30, "S001, F999"},
        {"cmdNextTenPages", 3, 1, "S061, F939"},
        {"cmdNextPage", 3, 1, "S061, F939"},
        {"cmdPreviousPage", 2, 30, "S031, F969"},
        {"cmdPreviousTenPages", 1, 30, "S001, F999"},
        {"cmdPreviousPage", 1, 30, "S001, F999"},
        {"cmdNextPage", 2, 30, "S031, F969"},
        {"cmdRefresh", 2, 30, "S031, F969"},
    };
    for (const PageStep& s : steps) {
        SCOPED_TRACE(s.button ? s.button : "load");
        // A null button clicks nothing, so the first step checks the state that open() left.
        if (s.button) w.findChild<QPushButton*>(s.button)->click();
        EXPECT_EQ(app::CustomerPage, s.page);
        EXPECT_EQ(caption(w), QStringLiteral("Customer Records, Page: %1").arg(s.page));
        EXPECT_EQ(w.ListView1->topLevelItemCount(), s.rows);
        // Column 1 reads "Surname, Firstname".
        EXPECT_EQ(w.ListView1->topLevelItem(0)->text(1), s.firstName);
    }
    // The View command loads page 1 again.
    open();
    // Opening the window that is already open reloads page 1, keeps its Window menu entry visible
    // and still counts only one open window.
    EXPECT_EQ(app::CustomerPage, 1);
    EXPECT_EQ(main().item("mnuWindowCustomerRecords")->isVisible(), true);
    EXPECT_EQ(app::OpenWindowCount, 1);
}

TEST_F(CustomerList, EveryCustomerIsOnExactlyOnePageAlsoAmongEqualSurnames) {
    // i % 3 is zero for i = 0, 3, 6 and so on, so 15 customers have a Null surname and 30 share
    // "Smith". Across pages of 30 and 15, an order among equal surnames that changed between
    // queries would show some customer twice and leave another out.
    for (int i = 0; i < 45; ++i) addCustomer(QStringLiteral("F%1").arg(i), i % 3 ? QVariant("Smith") : QVariant());
    frmCustomerProfiles& w = open();
    QStringList seen = column(w.ListView1, 0);
    w.cmdNextPage->click();
    seen += column(w.ListView1, 0);
    // A customer shown on both pages counts once, which brings the total below 45.
    seen.removeDuplicates();
    EXPECT_EQ(seen.size(), 45);
}

TEST_F(CustomerList, ShowsADashForEmptyValuesAndBookingDatesInShortForm) {
    // The values follow the column order of addCustomer(QVariantList): Title, Firstname, Surname,
    // HouseNo, Address1, Address2, Town, County, Postcode, TelNo, EmailAddress.
    const qint64 full = addCustomer({"Mr", "John", "Smith", "1", "A", "B", "Leeds", "Yorks", "LS1", "0113", "j@x"});
    // This customer has only a surname, and its Town is an empty string rather than Null; both
    // kinds of empty value are expected to show as "-".
    const qint64 bare = addCustomer({QVariant(), QVariant(), "Adams", QVariant(), QVariant(), QVariant(), "",
                                     QVariant(), QVariant(), QVariant(), QVariant()});
    // The three bookings are added out of date order. First Booking is expected to be the earliest
    // BookDate (10 March) and Last Booking the latest BookDate (1 May), not the 3 May LeaveDate.
    addBooking(full, "2026-05-01", "2026-05-03");
    addBooking(full, "2026-03-10", "2026-03-12");
    addBooking(full, "2026-04-01", "2026-04-02");
    frmCustomerProfiles& w = open();
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 2);
    // Sorted on Customer Name: Adams first.
    QTreeWidgetItem* a = w.ListView1->topLevelItem(0);
    QTreeWidgetItem* s = w.ListView1->topLevelItem(1);
    EXPECT_EQ(a->text(0), QString::number(bare));
    // City through Last Booking (columns 2 to 7) all read "-", including the blank Town.
    for (int c = 2; c < 8; ++c) EXPECT_EQ(a->text(c), "-") << c;
    // Without a first name, the name is the surname alone, with no comma.
    EXPECT_EQ(a->text(1), "Adams");
    const QStringList smith = {QString::number(full),    "Smith, John",          "Leeds", "Yorks", "0113", "j@x",
                               shown::date(2026, 3, 10), shown::date(2026, 5, 1)};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(s->text(c), smith[c]) << c;
    EXPECT_EQ(ListView::itemKey(a).left(1), "K");
}

TEST_F(CustomerList, AHeaderClickTurnsTheDirectionForLaterPages) {
    addCustomer("Ann", "Bell");
    addCustomer("Bob", "Able");
    addCustomer("Cy", "Cole");
    frmCustomerProfiles& w = open();
    EXPECT_EQ(column(w.ListView1, 1), (QStringList{"Able, Bob", "Bell, Ann", "Cole, Cy"}));
    // After this click the refresh lists the names in descending order, yet sortColumn stays at 1.
    // The header click therefore changes only the direction and keeps the column.
    w.ListView1->header()->sectionClicked(2);  // City: descending now
    w.cmdRefresh->click();
    EXPECT_EQ(column(w.ListView1, 1), (QStringList{"Cole, Cy", "Bell, Ann", "Able, Bob"}));
    EXPECT_EQ(w.list()->sortColumn(), 1);
}

TEST_F(CustomerList, WithNoCustomersTheListIsEmptyAndThePageStays) {
    addCustomer("Ann", "Lee");
    frmCustomerProfiles& w = open();
    EXPECT_EQ(caption(w), "Customer Records, Page: 1");
    conn().execute("Delete From Customers");
    // Page 4 is asked for while no customers exist.
    app::CustomerPage = 4;
    w.refreshData();
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(caption(w), "Customer Records, Page: 1");
    // The caption falls back to page 1, but the stored page is left at 4.
    EXPECT_EQ(app::CustomerPage, 4);
    // Zero means no customer is selected.
    EXPECT_EQ(w.selectedCustomer(), 0);
}

TEST_F(CustomerList, SelectOpensTheRecordOfTheClickedRow) {
    const qint64 ann = addCustomer("Ann", "Lee");
    frmCustomerProfiles& w = open();
    // Select with no row picked only shows this information message.
    prompts.expectMessage("Please select a customer record.", prompts::Icon::Information, "");
    w.cmdSelect->click();

    clickRow(w.ListView1, QString::number(ann));
    EXPECT_EQ(w.selectedCustomer(), ann);
    // The callback receives the modal dialog and returns its result, 0 here.
    prompts.expectModal("frmCustomerDetails", [ann](QDialog& d) {
        auto& record = static_cast<frmCustomerDetails&>(d);
        EXPECT_EQ(record.customerNo(), ann);
        EXPECT_EQ(record.windowTitle(), "Customer Name: Ann Lee");
        return 0;
    });
    w.cmdSelect->click();
    // A double click opens it too.
    prompts.expectModal("frmCustomerDetails", [](QDialog&) { return 0; });
    emit w.ListView1->itemDoubleClicked(w.ListView1->topLevelItem(0), 0);
    // And Enter on the row the keys moved to.
    const qint64 bob = addCustomer("Bob", "Ray");
    // After the refresh the rows are "Lee, Ann" then "Ray, Bob", and the two Down presses are
    // expected to end on Bob's row.
    w.cmdRefresh->click();
    w.ListView1->setFocus();
    QTest::keyClick(w.ListView1, Qt::Key_Down);
    QTest::keyClick(w.ListView1, Qt::Key_Down);
    prompts.expectModal("frmCustomerDetails", [bob](QDialog& d) {
        EXPECT_EQ(static_cast<frmCustomerDetails&>(d).customerNo(), bob);
        return 0;
    });
    QTest::keyClick(w.ListView1, Qt::Key_Return);
    // Fails if any expected prompt was not shown.
    prompts.verify();
    // A reload forgets the selection.
    w.cmdRefresh->click();
    EXPECT_EQ(w.selectedCustomer(), 0);
}

// ---- Deleting --------------------------------------------------------------------------

TEST_F(CustomerList, DeletingACustomerRemovesEverythingOfItsBookingsAndNothingElse) {
    const qint64 gone = addCustomer("Ann", "Lee");
    const qint64 kept = addCustomer("Bob", "Ray");
    addFullBooking(gone, "2026-12-01", "2026-12-03");
    addFullBooking(gone, "2026-12-10", "2026-12-12");
    const qint64 keptBooking = addFullBooking(kept, "2026-12-05", "2026-12-06");
    // An Actions row of the customer that belongs to no booking, besides the one each
    // addFullBooking adds.
    conn().insert("Actions", {"CustomerNo"}, {gone});

    frmCustomerProfiles& w = open();
    clickRow(w.ListView1, QString::number(gone));
    prompts.expectMessage(
        "Are you sure you want to delete this customer?\n"
        "Clicking Yes will delete the customer and remove all previous bookings.",
        prompts::Icon::Exclamation, "", prompts::Answer::Yes);
    w.cmdDelete->click();

    // Nothing of the deleted customer is left in any table…
    EXPECT_EQ(count("Select Count(*) From Customers Where CustomerNo = ?", {gone}), 0);
    // All three Actions rows of this customer must go: one from each full booking and the one
    // added above.
    EXPECT_EQ(count("Select Count(*) From Actions Where CustomerNo = ?", {gone}), 0);
    EXPECT_EQ(count("Select Count(*) From Bookings Where CustomerNo = ?", {gone}), 0);
    // …and no row points at a booking or guest that is gone.
    const char* orphans[] = {
        "Select Count(*) From Guests Where BookingNo Not In (Select BookingNo From Bookings)",
        "Select Count(*) From Payments Where BookingNo Not In (Select BookingNo From Bookings)",
        "Select Count(*) From Extras Where BookingNo Not In (Select BookingNo From Bookings)",
        "Select Count(*) From RoomFinancial Where BookingNo Not In (Select BookingNo From Bookings)",
        "Select Count(*) From VenueBookings Where GuestNo Not In (Select GuestNo From Guests)",
        "Select Count(*) From Actions Where CustomerNo Not In (Select CustomerNo From Customers)",
        "Select Count(*) From Bookings Where CustomerNo Not In (Select CustomerNo From Customers)",
    };
    // Any leftover row that points at a deleted booking, guest or customer makes its query
    // non-zero.
    for (const char* sql : orphans) EXPECT_EQ(count(sql), 0) << sql;
    // The other customer's booking is whole.
    const char* whole[] = {"Guests", "Payments", "Extras", "RoomFinancial"};
    for (const char* t : whole)
        EXPECT_EQ(count(QStringLiteral("Select Count(*) From %1 Where BookingNo = ?").arg(t), {keptBooking}), 1) << t;
    // Each full booking added one venue booking, so only the kept customer's is left. Likewise,
    // the kept booking's Actions row is the only one left.
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 1);
    EXPECT_EQ(count("Select Count(*) From Actions"), 1);
    // Rooms, venues and the like are not the customer's.
    EXPECT_EQ(count("Select Count(*) From Rooms"), 3);
    // The list is reloaded after the deletion and shows only the remaining customer.
    EXPECT_EQ(column(w.ListView1, 1), QStringList{"Ray, Bob"});
}

TEST_F(CustomerList, ACustomerWithoutBookingsGoesWithItsActions) {
    const qint64 c = addCustomer("Ann", "Lee");
    conn().insert("Actions", {"CustomerNo"}, {c});
    // Called directly, without the window, on a customer who has no bookings.
    bookings::deleteCustomer(conn(), c);
    EXPECT_EQ(count("Select Count(*) From Customers"), 0);
    EXPECT_EQ(count("Select Count(*) From Actions"), 0);
}

TEST_F(CustomerList, AFailurePartWayLeavesEverythingAsItWas) {
    const qint64 c = addCustomer("Ann", "Lee");
    addFullBooking(c, "2026-12-01", "2026-12-03");
    addFullBooking(c, "2026-12-10", "2026-12-12");
    // Every step before Bookings has run when this refuses.
    conn().execute(
        "Create Trigger keepBookings Before Delete On Bookings "
        "Begin Select Raise(Abort, 'bookings are kept'); End");
    // The snapshot covers tables only, so the trigger created just before it is not part of the
    // comparison.
    const QString before = snapshot();

    frmCustomerProfiles& w = open();
    clickRow(w.ListView1, QString::number(c));
    prompts.expectMessageContaining("Are you sure", prompts::Answer::Yes);
    // The trigger's abort text reaches the user unchanged.
    prompts.expectMessage("bookings are kept");
    w.cmdDelete->click();
    // An equal snapshot shows that the deletes which ran before Bookings were undone as well.
    EXPECT_EQ(snapshot(), before);
    // The list was not reloaded: the row is still picked.
    EXPECT_EQ(w.selectedCustomer(), c);
}

TEST_F(CustomerList, DeletingNeedsASupervisorASelectionAndYes) {
    const qint64 c = addCustomer("Ann", "Lee");
    addFullBooking(c, "2026-12-01", "2026-12-03");
    const QString before = snapshot();
    frmCustomerProfiles& w = open();

    prompts.expectMessage("Please select a customer record.");
    w.cmdDelete->click();
    clickRow(w.ListView1, QString::number(c));
    prompts.expectMessageContaining("Are you sure", prompts::Answer::No);
    w.cmdDelete->click();
    // The access level is lowered only now, so the first two clicks show that a selection and a
    // Yes are asked for even at supervisor level.
    app::UserAccessLevel = app::ReadEdit;
    prompts.expectMessage("You need supervisor access level to carry out this command.");
    w.cmdDelete->click();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CustomerList, DeletingTheOnlyCustomerOfTheLastPageShowsThePageBefore) {
    // The 31st customer, S031, is alone on page 2.
    addNumbered(31);
    frmCustomerProfiles& w = open();
    w.cmdNextPage->click();
    ASSERT_EQ(app::CustomerPage, 2);
    clickRow(w.ListView1, w.ListView1->topLevelItem(0)->text(0));
    prompts.expectMessageContaining("Are you sure", prompts::Answer::Yes);
    w.cmdDelete->click();
    EXPECT_EQ(app::CustomerPage, 1);
    EXPECT_EQ(caption(w), "Customer Records, Page: 1");
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 30);
}

// The kinds of step the position test can take.
enum class Move { Next, NextTen, Previous, PreviousTen, Refresh, Jump, OtherDeskAdds, DeleteFirst };

struct MoveStep {
    Move move;
    int page;      // the page it shows
    int jump = 0;  // Move::Jump: the page asked for
};

// Each page a move shows holds the rows the list has at that position, in a list of
// equal surnames in mixed case that cross page boundaries, Null surnames first, and
// numbers out of surname order; also after a change at another desk and a deletion.
TEST_F(CustomerList, EveryPageMoveShowsTheRowsOfItsPosition) {
    // Because 7 and 10 share no factor, (i * 7) % 10 runs through all ten slots in each block of
    // ten. The 100 customers are therefore 40 with Null surnames and 10 for each named slot,
    // filling pages of 30, 30, 30 and 10. Successive numbers land on scattered surnames: i = 0
    // gives Smith, i = 1 Null, i = 2 SMITH.
    const char* surnames[] = {"Smith", nullptr, "smith", nullptr, "SMITH", nullptr, "Adams", nullptr, "Smithers", "Ng"};
    {
        db::Transaction t(conn());
        for (int i = 0; i < 100; ++i) {
            const char* s = surnames[(i * 7) % 10];
            addCustomer(QStringLiteral("F%1").arg(i), s ? QVariant(QString::fromLatin1(s)) : QVariant());
        }
        t.commit();
    }
    frmCustomerProfiles& w = open();
    // Every move past page 4 stays on 4: Next on page 4, NextTen from page 2, and the jump to page
    // 9. Deleting the first row keeps the page shown, including page 4 once it is down to nine
    // rows.
    const MoveStep steps[] = {
        {Move::Next, 2},          {Move::Next, 3},     {Move::Next, 4},     {Move::Next, 4},
        {Move::Previous, 3},      {Move::Previous, 2}, {Move::NextTen, 4},  {Move::Refresh, 4},
        {Move::PreviousTen, 1},   {Move::NextTen, 4},  {Move::Previous, 3}, {Move::PreviousTen, 1},
        {Move::Jump, 3, 3},       {Move::Previous, 2}, {Move::Jump, 4, 9},  {Move::Previous, 3},
        {Move::OtherDeskAdds, 3}, {Move::Next, 4},     {Move::Previous, 3}, {Move::DeleteFirst, 3},
        {Move::Next, 4},          {Move::Previous, 3}, {Move::Next, 4},     {Move::DeleteFirst, 4},
        {Move::Previous, 3},      {Move::NextTen, 4},  {Move::Next, 4},
    };
    int n = 0;
    for (const MoveStep& s : steps) {
        SCOPED_TRACE(QStringLiteral("step %1").arg(++n).toStdString());
        switch (s.move) {
        case Move::Next: w.cmdNextPage->click(); break;
        case Move::NextTen: w.cmdNextTenPages->click(); break;
        case Move::Previous: w.cmdPreviousPage->click(); break;
        case Move::PreviousTen: w.cmdPreviousTenPages->click(); break;
        case Move::Refresh: w.cmdRefresh->click(); break;
        case Move::Jump:
            // Sets the stored page directly and reloads, without a button.
            app::CustomerPage = s.jump;
            w.refreshData();
            break;
        case Move::OtherDeskAdds:
            // Before every shown row in the order, so the pages after it move on by one.
            addCustomer("Anne", "Aaron");
            w.cmdRefresh->click();
            break;
        case Move::DeleteFirst:
            clickRow(w.ListView1, w.ListView1->topLevelItem(0)->text(0));
            prompts.expectMessageContaining("Are you sure", prompts::Answer::Yes);
            w.cmdDelete->click();
            break;
        }
        EXPECT_EQ(app::CustomerPage, s.page);
        EXPECT_EQ(caption(w), QStringLiteral("Customer Records, Page: %1").arg(s.page));
        QStringList expected;
        // The expected numbers come from customers::page for the same page at the moment of the
        // check.
        for (db::Recordset rs = customers::page(conn(), s.page); !rs.eof(); rs.moveNext())
            expected << NullToString(rs.value(QStringLiteral("CustomerNo")));
        QStringList shown = column(w.ListView1, 0);
        // Both lists are sorted, so only which customers a page holds is compared, not the order
        // they are shown in.
        expected.sort();
        shown.sort();
        EXPECT_EQ(shown, expected);
    }
}

// ---- Window ----------------------------------------------------------------------------

TEST_F(CustomerList, LaysItselfOutFromItsSizeAndLeavesTheWindowList) {
    frmCustomerProfiles& w = open();
    EXPECT_EQ(w.windowTitle(), "Customer Records");
    w.resize(900, 600);
    using P = ChildForm;
    // At 900 by 600 the list's left and top are fixed, and its width and height are the window's
    // size less fixed amounts.
    EXPECT_EQ(w.ListView1->geometry(), QRect(P::px(200), P::px(550), 900 - P::px(500), 600 - P::px(2130)));
    // The options frame's top moves with the window height.
    EXPECT_EQ(w.fraOptions->geometry().top(), 600 - P::px(2130) + P::px(700));
    // Left and right groups of buttons do not meet at the smallest size.
    w.resize(w.minimumSize());
    // At the smallest size the last left-hand button still ends before Refresh begins.
    EXPECT_LT(w.cmdNextTenPages->geometry().right(), w.cmdRefresh->geometry().left());
    EXPECT_EQ(w.cmdNextPage->toolTip(), "Next Page");
    EXPECT_EQ(w.cmdPreviousTenPages->accessibleName(), "Back 10 Pages");

    w.cmdHelp->click();
    // Help goes through the installed launcher, which only records the URL.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(browser.opened[0].toLocalFile().endsWith("/help/customerprofiles.html"));

    w.cmdClose->click();
    // Pending deferred deletions are run, so the closed form is destroyed before isLoaded is
    // asked.
    flushDeletes();
    EXPECT_FALSE(frmCustomerProfiles::isLoaded());
    EXPECT_FALSE(main().item("mnuWindowCustomerRecords")->isVisible());
    EXPECT_EQ(app::OpenWindowCount, 0);
}

// Paging among tens of thousands of customers lands on the page asked for. (The moves'
// times on a hotel of 250,000 customers: BM_CustomerList.)
TEST_F(CustomerList, PagesAmongTensOfThousandsOfCustomers) {
    // Builds 40,000 customers in one statement. substr('00000' || i, -5, 5) keeps the last five
    // characters, so i = 7 gives S00007 and i = 29701 gives S29701, and text order equals number
    // order.
    conn().execute(
        "With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < 40000) "
        "Insert Into Customers (Firstname, Surname, Town) "
        "Select 'F' || i, 'S' || substr('00000' || i, -5, 5), 'Town' From n");
    // One booking for every customer, so each row has booking dates to show.
    conn().execute(
        "Insert Into Bookings (CustomerNo, BookDate, LeaveDate, Status) "
        "Select CustomerNo, '2026-01-01', '2026-01-02', 1 From Customers");
    frmCustomerProfiles& w = open();
    app::CustomerPage = 1000;
    w.refreshData();
    w.cmdPreviousTenPages->click();
    w.cmdNextPage->click();
    // Page 991 begins at row (991 − 1) × 30 + 1 = 29701, hence the first name checked below.
    EXPECT_EQ(app::CustomerPage, 991);  // 1000, back ten, forward one
    EXPECT_EQ(caption(w), "Customer Records, Page: 991");
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(1), "S29701, F29701");
}

// The folder of the database file away: Refresh says the list could not be read and keeps
// its rows, and Select says the file cannot be reached, never that the customer was
// deleted; once the file is back the record opens.
TEST_F(CustomerList, DuringABlinkTheListAndTheRecordSayTheFileCannotBeReached) {
    const qint64 ann = addCustomer("Ann", "Lee");
    frmCustomerProfiles& w = open();
    const QString folder = QFileInfo(dbPath).absolutePath();
    // Renaming the folder leaves the database file unreachable until it is renamed back.
    ASSERT_TRUE(QDir().rename(folder, folder + ".away"));
    prompts.expectMessageContaining("it shows what was read before");
    w.cmdRefresh->click();
    prompts.verify();
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 1);

    clickRow(w.ListView1, QString::number(ann));
    // Messages shown so far, so that exactly one new message can be counted for Select.
    const qsizetype from = prompts.messages().size();
    prompts.expectMessageContaining("cannot be reached");
    w.cmdSelect->click();
    prompts.verify();
    EXPECT_EQ(prompts.messages().size() - from, 1);
    EXPECT_FALSE(prompts.messages().last().contains("deleted"));
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 1);

    ASSERT_TRUE(QDir().rename(folder + ".away", folder));
    prompts.expectModal("frmCustomerDetails", [ann](QDialog& d) {
        EXPECT_EQ(static_cast<frmCustomerDetails&>(d).customerNo(), ann);
        return 0;
    });
    w.cmdSelect->click();
    prompts.verify();
}

}  // namespace
