// The customer record: loading, the typing rules, editing and saving with their rights,
// closing, and the bookings tab.
#include "core/textrules.h"
#include "customers_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// The shared customer fixture with helpers that open the details window on a customer and read
// back what a save stored.
class CustomerRecord : public CustomersTest {
protected:
    // frmCustomerDetails::instance() hands back one shared window, so the customer is loaded
    // before show; tests that open it again unload it in between.
    frmCustomerDetails& open(qint64 customer) {
        frmCustomerDetails& w = frmCustomerDetails::instance();
        w.loadinitialdata(customer);
        w.show();
        return w;
    }
    // Index 0 to 10 follows the column order Title, First name … Email address, the same order as
    // the labels checked below.
    static QLineEdit* box(frmCustomerDetails& w, int i) { return w.txtCustomerDetails[size_t(i)]; }
    // A focus-out event sent straight to the box runs the rules applied on leaving it without
    // moving real focus.
    static void leave(QLineEdit* b) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(b, &out);
    }
    // Replaces a box's text as the user would: select all, type.
    static void retype(QLineEdit* b, const QString& text) {
        b->selectAll();
        // keyClicks sends one key press per character, so the per-key typing rules apply as they
        // would to a user, unlike setText.
        QTest::keyClicks(b, text);
    }
    QVariant stored(qint64 customer, const QString& column) {
        // The column name is placed in the SQL text itself, so callers must pass a real column;
        // only the customer number is bound.
        return conn().scalar(QStringLiteral("Select %1 From Customers Where CustomerNo = ?").arg(column), {customer});
    }
};

TEST_F(CustomerRecord, OpensDisabledWithTheDetailsAndANullTitleLeftEmpty) {
    // A list of eleven values in box order; QVariant() stores NULL, here in Title and Address 2.
    const qint64 c = addCustomer({QVariant(), "Ann", "Lee", "3", "Low Road", QVariant(), "York", "North Yorkshire",
                                  "YO1 2BB", "01904", "ann@example.com"});
    frmCustomerDetails& w = open(c);
    EXPECT_EQ(w.windowTitle(), "Customer Name: Ann Lee");
    const QStringList texts = {
        "", "Ann", "Lee", "3", "Low Road", "", "York", "North Yorkshire", "YO1 2BB", "01904", "ann@example.com"};
    const QStringList labels = {"Title:", "First name:", "Surname:",  "House No:",     "Address 1:",    "Address 2:",
                                "City:",  "County:",     "Postcode:", "Telephone No:", "Email address:"};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(box(w, i)->text(), texts[i]) << i;
        EXPECT_FALSE(box(w, i)->isEnabled()) << i;
        // All eleven boxes carry the same 255-character limit.
        EXPECT_EQ(textrules::limitOf(box(w, i)), 255);
        EXPECT_EQ(box(w, i)->objectName(), QStringLiteral("txtCustomerDetails_%1").arg(i));
        EXPECT_EQ(w.lblCustomerDetails[size_t(i)]->text(), labels[i]);
        EXPECT_EQ(w.lblCustomerDetails[size_t(i)]->buddy(), box(w, i));
    }
    EXPECT_FALSE(w.cmdSave->isEnabled());
    // The boxes start disabled and cannot take focus, so it rests on Edit.
    EXPECT_EQ(w.focusWidget(), w.cmdEdit) << "the boxes are locked until Edit";
    EXPECT_EQ(w.TabStrip1->tabText(0), "Name and Address");
    EXPECT_EQ(w.TabStrip1->tabText(1), "Bookings and Invoices");
    // Only the frame of the current tab is visible; switching tabs swaps which one shows.
    EXPECT_TRUE(w.fraCustomer->isVisible());
    EXPECT_FALSE(w.fraBookings->isVisible());
    w.TabStrip1->setCurrentIndex(1);
    EXPECT_TRUE(w.fraBookings->isVisible());
    EXPECT_FALSE(w.fraCustomer->isVisible());
}

TEST_F(CustomerRecord, NamesWithMissingPartsAndAMissingCustomer) {
    struct Case {
        QVariant first, surname;
        const char* caption;
    };
    // A space separates the two names only when both exist: no first name gives "New booking" with
    // no leading space, no surname leaves no trailing space.
    const Case cases[] = {
        {QVariant(), "New booking", "Customer Name: New booking"},
        {"Ann", QVariant(), "Customer Name: Ann"},
        {QVariant(), QVariant(), "Customer Name: "},
    };
    for (const Case& c : cases) {
        const qint64 n = addCustomer(c.first, c.surname);
        EXPECT_EQ(open(n).windowTitle(), c.caption);
        // Unloading between cases gives the next open a fresh window instead of the shared one
        // already loaded.
        frmCustomerDetails::unload();
    }
    // No customer 999 exists, yet the window still opens, with no name in its caption and empty
    // boxes.
    EXPECT_EQ(open(999).windowTitle(), "Customer Name: ");
    EXPECT_EQ(box(frmCustomerDetails::instance(), 2)->text(), "");
}

TEST_F(CustomerRecord, ListsTheBookingsFromTheLatestArrival) {
    const qint64 c = addCustomer("Ann", "Lee");
    const qint64 march = addBooking(c, "2026-03-01", "2026-03-04");
    const qint64 may = addBooking(c, "2026-05-01", "2026-05-02");
    // A NULL leave date is shown as the arrival date and a dash with nothing after it.
    const qint64 april = addBooking(c, "2026-04-10", QVariant());
    // Bob's booking belongs to another customer and must not appear in Ann's list.
    addBooking(addCustomer("Bob", "Ray"), "2026-06-01", "2026-06-02");
    frmCustomerDetails& w = open(c);
    ASSERT_EQ(w.ListView1->columnCount(), 2);
    EXPECT_EQ(w.ListView1->headerItem()->text(0), "Booking No");
    EXPECT_EQ(w.ListView1->headerItem()->text(1), "Booking Dates");
    // Latest arrival first: May, April, March, whatever order the bookings were added in.
    EXPECT_EQ(column(w.ListView1, 0), (QStringList{QString::number(may), QString::number(april), QString::number(march)}));
    EXPECT_EQ(column(w.ListView1, 1), (QStringList{"01/05/2026 - 02/05/2026", "10/04/2026 - ", "01/03/2026 - 04/03/2026"}));
}

// beeps counts the beeps for characters refused while typing; saveEnabled is whether the typing
// counted as an edit.
struct TypingCase {
    const char* name;
    int box;
    const char* typed;
    const char* shown;  // after leaving the box
    int beeps;
    bool saveEnabled;
};

TEST_F(CustomerRecord, TypingRulesRefuseBracketsAndQuotesAndSetTheCaseOnLeaving) {
    // A worked case: in the surname box, "o'neill-SMITH" loses its apostrophe with one beep, then
    // on leaving gets only its first letter capitalised, "Oneill-smith", because the hyphen starts
    // no new word.
    const TypingCase cases[] = {
        {"apostrophe", 3, "'", "12", 1, false},
        {"double quote", 3, "\"", "12", 1, false},
        {"brackets", 3, "[]", "12", 2, false},
        {"a letter", 3, "a", "12a", 0, true},
        {"e-mail in capitals", 10, "JOHN.SMITH@EXAMPLE.COM", "John.smith@example.com", 0, true},
        {"postcode in lower case", 8, "ls1 1aa", "LS1 1AA", 0, true},
        {"town in any case", 6, "nEW yORK", "New York", 0, true},
        {"hyphen and apostrophe start no word", 2, "o'neill-SMITH", "Oneill-smith", 1, true},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh customer whose house number is "12", so typing into box 3 appends
        // to it.
        const qint64 n = addCustomer({"Mr", "John", "Smith", "12", "", "", "", "", "", "", ""});
        frmCustomerDetails& w = open(n);
        const int beepsBefore = prompts.beeps();
        w.cmdEdit->click();
        QLineEdit* b = box(w, c.box);
        b->setFocus();
        b->end(false);
        // Box 3 keeps its text so its cases append at the end; every other box has its whole text
        // replaced.
        if (c.box != 3) b->selectAll();
        QTest::keyClicks(b, QString::fromUtf8(c.typed));
        leave(b);
        EXPECT_EQ(b->text(), QString::fromUtf8(c.shown));
        // The beeps are counted as a difference, so beeps from earlier cases are not counted
        // again.
        EXPECT_EQ(prompts.beeps() - beepsBefore, c.beeps);
        EXPECT_EQ(w.cmdSave->isEnabled(), c.saveEnabled);
        frmCustomerDetails::unload();
        // Deferred deletes are run so the closed window is really gone before the next case opens
        // a new one.
        flushDeletes();
    }
}

TEST_F(CustomerRecord, PastedTextFollowsTheRulesAndUntouchedBoxesKeepTheirCase) {
    const qint64 c = addCustomer({"Mr", "Angus", "McDonald", "", "", "", "", "", "", "", "a.McD@Example.com"});
    frmCustomerDetails& w = open(c);
    w.cmdEdit->click();
    // Passing through boxes without changing them changes nothing.
    for (int i = 0; i < 11; ++i) leave(box(w, i));
    EXPECT_EQ(box(w, 2)->text(), "McDonald");
    EXPECT_EQ(box(w, 10)->text(), "a.McD@Example.com");
    EXPECT_FALSE(w.cmdSave->isEnabled());

    // Brackets, quotes and the apostrophe are all dropped from the pasted text, yet the whole
    // paste costs a single beep.
    QGuiApplication::clipboard()->setText("[O'Brien] \"quoted\"");
    box(w, 4)->paste();
    EXPECT_EQ(box(w, 4)->text(), "OBrien quoted");
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_TRUE(w.cmdSave->isEnabled());
    w.cmdSave->click();
    // The box still shows "OBrien quoted" because it was never left; the stored "Obrien Quoted"
    // shows the save applied the casing itself.
    EXPECT_EQ(stored(c, "Address1").toString(), "Obrien Quoted");
    EXPECT_EQ(stored(c, "Surname").toString(), "McDonald");
}

// A line break pasted into a one-line box is a space, a NUL or a direction mark is
// dropped (with a beep); a key that brings only a dropped character does not count as
// an edit, so Save stays off.
TEST_F(CustomerRecord, PastedLineBreaksAndControlCharactersAreNeverStored) {
    const qint64 c = addCustomer({"Mr", "John", "Smith", "", "", "", "", "", "", "", ""});
    frmCustomerDetails& w = open(c);
    w.cmdEdit->click();
    // A key press whose only text is a direction mark: the character is dropped, the box is
    // unchanged, and Save stays off.
    QKeyEvent mark(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x202E)));
    QApplication::sendEvent(box(w, 2), &mark);
    EXPECT_EQ(box(w, 2)->text(), "Smith");
    EXPECT_FALSE(w.cmdSave->isEnabled());

    box(w, 1)->end(false);
    // fromUtf16 with an explicit length of 3 keeps the trailing NUL in the clipboard text; pasted
    // at the end of "John" it gives "Johnny" with the NUL dropped.
    QGuiApplication::clipboard()->setText(QString::fromUtf16(u"ny\0", 3));
    box(w, 1)->paste();
    QGuiApplication::clipboard()->setText("Rose Court\r\nEast Wing\n");
    box(w, 5)->paste();
    // One beep for the direction mark, one for the NUL; the pasted line breaks became spaces
    // without a beep.
    EXPECT_EQ(prompts.beeps(), 2);
    w.cmdSave->click();
    EXPECT_EQ(stored(c, "Firstname").toString(), "Johnny");
    // CR LF became a single space, and the trailing line break is not kept in the stored value.
    EXPECT_EQ(stored(c, "Address2").toString(), "Rose Court East Wing");
    EXPECT_EQ(stored(c, "Surname").toString(), "Smith");
}

TEST_F(CustomerRecord, SavingWritesTheTrimmedDetailsAndLocksTheBoxes) {
    const qint64 c = addCustomer({QVariant(), "Ann", "Lee", "3", "Low Road", QVariant(), "York", "", "", "", ""});
    frmCustomerDetails& w = open(c);
    w.cmdEdit->click();
    for (QLineEdit* b : w.txtCustomerDetails) EXPECT_TRUE(b->isEnabled());
    // The spaces round "leeds" are removed and the word is capitalised, so the stored town is
    // "Leeds".
    retype(box(w, 6), "  leeds  ");
    leave(box(w, 6));
    // The Title box is never left before Save, yet "Mrs" is stored capitalised.
    retype(box(w, 0), "mrs");
    w.cmdSave->click();
    EXPECT_EQ(stored(c, "Town").toString(), "Leeds");
    EXPECT_EQ(stored(c, "Title").toString(), "Mrs");
    // Address 2 was NULL and untouched, yet after the save it holds an empty string.
    EXPECT_EQ(stored(c, "Address2").toString(), "");
    EXPECT_EQ(stored(c, "Address1").toString(), "Low Road");
    for (QLineEdit* b : w.txtCustomerDetails) EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(w.cmdSave->isEnabled());
    // The caption is not refreshed by a save.
    EXPECT_EQ(w.windowTitle(), "Customer Name: Ann Lee");

    // A second save in the same opening works from the saved row.
    w.cmdEdit->click();
    // The first save's row is now the one compared against, so this second save raises no warning
    // about another desk.
    retype(box(w, 7), "yorks");
    w.cmdSave->click();
    EXPECT_EQ(stored(c, "County").toString(), "Yorks");
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(CustomerRecord, ReadOnlyUsersSeeTheRecordButMayNotEditOrSave) {
    const qint64 c = addCustomer("Ann", "Lee");
    addBooking(c, "2026-12-01", "2026-12-02");
    // Access level is a global; the read-only user can still list the bookings but may not edit.
    app::UserAccessLevel = app::ReadOnly;
    frmCustomerDetails& w = open(c);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 1);
    const QString message = "You need Read/Write or above access level to carry out this command.";
    prompts.expectMessage(message, prompts::Icon::Information, "");
    w.cmdEdit->click();
    EXPECT_FALSE(box(w, 1)->isEnabled());
    prompts.expectMessage(message);
    // cmdSave_Click is called directly because the Save button stays disabled; it returns false
    // after the same message.
    EXPECT_FALSE(w.cmdSave_Click());
    // Read/Edit is enough.
    app::UserAccessLevel = app::ReadEdit;
    w.cmdEdit->click();
    EXPECT_TRUE(box(w, 1)->isEnabled());
}

TEST_F(CustomerRecord, AnEmptyNameIsRefusedAndClosingWithYesKeepsTheWindowOpen) {
    const qint64 c = addCustomer("Ann", "Lee");
    frmCustomerDetails& w = open(c);
    w.cmdEdit->click();
    // A surname of spaces counts as empty once trimmed, so the save is refused and Save stays on
    // with the edits kept.
    retype(box(w, 2), "   ");
    const QString refusal = "Please complete the customers firstname and surname!";
    prompts.expectMessage(refusal);
    w.cmdSave->click();
    EXPECT_TRUE(w.cmdSave->isEnabled());

    // Answering Yes to the close question attempts a save; its refusal keeps the window open.
    prompts.expectMessage("Would you like to save the customers details?", prompts::Icon::Information, "",
                          prompts::Answer::Yes);
    prompts.expectMessage(refusal);
    w.cmdClose->click();
    EXPECT_TRUE(w.isVisible());

    // Escape does nothing (the window has no cancel button); the close box asks the
    // same question, and No closes without saving.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    // The close box asks the same question as Close; No shuts the window and stores nothing.
    prompts.expectMessage("Would you like to save the customers details?", prompts::Answer::No);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored(c, "Surname").toString(), "Lee");
}

// The save compares the stored row with the one loaded; on a difference it stores nothing and
// keeps the edits in the boxes.
TEST_F(CustomerRecord, ASaveNoticesAChangeOrDeletionAtAnotherDeskAndKeepsTheEdits) {
    const qint64 c = addCustomer("Ann", "Lee", "York");
    frmCustomerDetails& w = open(c);
    w.cmdEdit->click();
    retype(box(w, 6), "Leeds");
    // Another desk is simulated by changing the row directly through the shared connection.
    conn().execute("Update Customers Set Town = 'Hull' Where CustomerNo = ?", {c});
    prompts.expectMessageContaining("changed or deleted at another desk");
    w.cmdSave->click();
    EXPECT_EQ(stored(c, "Town").toString(), "Hull");
    EXPECT_EQ(box(w, 6)->text(), "Leeds");
    EXPECT_TRUE(w.cmdSave->isEnabled());

    // Closing with Yes after a failed save keeps the window open with the edits.
    conn().execute("Delete From Customers Where CustomerNo = ?", {c});
    prompts.expectMessage("Would you like to save the customers details?", prompts::Answer::Yes);
    prompts.expectMessageContaining("another desk");
    w.cmdClose->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(box(w, 6)->text(), "Leeds");
}

TEST_F(CustomerRecord, ClosingRefreshesTheCustomerListOnlyWhenItIsOpen) {
    const qint64 c = addCustomer("Ann", "Lee");
    // The list is not open: closing does not open it.
    frmCustomerDetails& first = open(c);
    // flushDeletes lets the closed window's deferred deletion run before checking that the list
    // was not created.
    first.cmdClose->click();
    flushDeletes();
    EXPECT_FALSE(frmCustomerProfiles::isLoaded());

    mdiMainForm::instance().show();
    frmCustomerProfiles& list =
        mdiMainForm::instance().openChild<frmCustomerProfiles>([](frmCustomerProfiles& l) { l.loadinitialdata(); });
    clickRow(list.ListView1, QString::number(c));
    // Select opens the details modally; the responder edits, saves and closes inside it, and 0 is
    // its result.
    prompts.expectModal("frmCustomerDetails", [](QDialog& d) {
        auto& w = static_cast<frmCustomerDetails&>(d);
        w.cmdEdit->click();
        retype(w.txtCustomerDetails[2], "Lees");
        w.cmdSave->click();
        w.cmdClose->click();
        return 0;
    });
    list.cmdSelect->click();
    // The list shows "Surname, Firstname" and carries the saved surname once the modal window has
    // closed.
    EXPECT_EQ(column(list.ListView1, 1), QStringList{"Lees, Ann"});
}

TEST_F(CustomerRecord, BookingsAndInvoicesOpenTheSelectedBooking) {
    const qint64 c = addCustomer("Ann", "Lee");
    const qint64 b = addBooking(c, "2026-12-09", "2026-12-11");
    frmCustomerDetails& w = open(c);
    w.TabStrip1->setCurrentIndex(1);
    // With no row selected, both buttons give the same message and open nothing.
    prompts.expectMessage("Please select booking dates.", prompts::Icon::Information, "");
    w.cmdBooking->click();
    prompts.expectMessage("Please select booking dates.");
    w.cmdLetters->click();

    clickRow(w.ListView1, QString::number(b));
    EXPECT_EQ(w.selectedBooking(), b);
    prompts.expectModal("frmPrintLetters", [b](QDialog& d) {
        EXPECT_EQ(static_cast<frmPrintLetters&>(d).bookingNo(), b);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Booking No: %1").arg(b));
        return 0;
    });
    w.cmdLetters->click();

    // this is captured so the responder can reach conn() while the booking window is open.
    prompts.expectModal("frmRoomAvailability", [this, b](QDialog& d) {
        EXPECT_EQ(static_cast<frmRoomAvailability&>(d).bookingNo(), b);
        // The booking's dates change while it is open.
        conn().execute("Update Bookings Set LeaveDate = '2026-12-12' Where BookingNo = ?", {b});
        return 0;
    });
    w.cmdBooking->click();
    // The list is not read again when the booking window closes; the selection stays.
    EXPECT_EQ(column(w.ListView1, 1), QStringList{"09/12/2026 - 11/12/2026"});
    EXPECT_EQ(w.selectedBooking(), b);
    EXPECT_EQ(w.lblBooking->buddy(), w.cmdBooking);
    EXPECT_EQ(w.lblLetters->text(), "View, Email and Print Customer Invoices");

    w.cmdHelp->click();
    ASSERT_EQ(browser.opened.size(), 1);
    // Help opens a local page through the browser stub, which records each address it is given.
    EXPECT_TRUE(browser.opened[0].toLocalFile().endsWith("/help/customerdetails.html"));
}

// A booking of the list cancelled at another desk: neither the booking window nor the
// invoice window opens on it, each says it is gone, and the list shows what is left.
TEST_F(CustomerRecord, ABookingCancelledElsewhereOpensNoWindow) {
    const qint64 c = addCustomer("Ann", "Lee");
    const qint64 b = addBooking(c, "2026-12-09", "2026-12-11");
    const QString gone = QString("Booking No: %1 no longer exists; it may have been cancelled at another desk.").arg(b);
    using Button = QPushButton* frmCustomerDetails::*;
    for (Button button : {&frmCustomerDetails::cmdLetters, &frmCustomerDetails::cmdBooking}) {
        frmCustomerDetails& w = open(c);
        w.TabStrip1->setCurrentIndex(1);
        clickRow(w.ListView1, QString::number(b));
        // The booking is deleted after its row is selected, so the click finds it gone.
        conn().execute("Delete From Bookings Where BookingNo = ?", {b});
        prompts.expectMessage(gone);
        (w.*button)->click();  // no modal window expected: the responder would fail on one
        // After the message the list is read again and now holds nothing.
        EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
        EXPECT_FALSE(frmRoomAvailability::isLoaded());
        frmCustomerDetails::unload();
        // The booking is put back under the same number so the second button starts from the same
        // state.
        conn().insert("Bookings", {"BookingNo", "CustomerNo", "BookDate", "LeaveDate", "Status"},
                      {b, c, "2026-12-09", "2026-12-11", 1});
    }
}

TEST_F(CustomerRecord, RefreshDataReloadsTheBookingsAndForgetsTheSelection) {
    const qint64 c = addCustomer("Ann", "Lee");
    const qint64 b1 = addBooking(c, "2026-12-09", "2026-12-11");
    const qint64 b2 = addBooking(c, "2026-12-20", "2026-12-21");
    frmCustomerDetails& w = open(c);
    clickRow(w.ListView1, QString::number(b1));
    conn().execute("Delete From Bookings Where BookingNo = ?", {b1});
    w.refreshData();
    EXPECT_EQ(column(w.ListView1, 0), QStringList{QString::number(b2)});
    // A selection of 0 means no booking is selected.
    EXPECT_EQ(w.selectedBooking(), 0);
}

}  // namespace
