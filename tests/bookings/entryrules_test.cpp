// The booking window's entry rules: card boxes, refused characters, leaving a customer
// box (the surname lookup and the case), the status rule, the Paid box and the lists.
#include "core/listview.h"
#include "dialogs_fixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// Adds two helpers to BookingDialogsTest that several of the rule tests share.
class EntryRules : public BookingDialogsTest {
protected:
    // A loaded booking of Pat O'Neil (a name from before quotes were refused) with a
    // total of 200.00.
    qint64 loadedBooking() {
        // Inserted through the connection, not through the window. The window's entry rules refuse
        // quotes, so this is the only way the apostrophe reaches the table.
        const qint64 c = conn().insert("Customers", {"Firstname", "Surname"}, {"Pat", "O'Neil"});
        const qint64 b = addBooking(c, "2026-12-20", "2026-12-22", 1);
        // The tests that use this booking read these amounts back: Paid shows as 20.00, and under
        // Un-Available the Balance becomes -20.00.
        conn().execute("Update Payments Set Total = 200, Deposit = 20, Balance = 180 Where BookingNo = ?", {b});
        return b;
    }
    // The picker is expected and cancelled; returns the names it listed.
    void expectPickerCancelled(QStringList* listed = nullptr) {
        // Cancelling closes the picker without choosing anyone. The pointer is captured by value,
        // and the names are copied only when a list is asked for.
        prompts.expectModal("frmExistingCustomer", [listed](QDialog& d) {
            auto& p = static_cast<frmExistingCustomer&>(d);
            // Column 1 of the picker holds "Surname, Firstname".
            if (listed) *listed = BookingWindowTest::column(p.ListView1, 1);
            p.cmdCancel->click();
            return p.result();
        });
    }
};

// The methods are tried in the order unlocked, locked, unlocked, locked, so that every change of
// state is checked. Boxes 0 to 5 are the card boxes.
TEST_F(EntryRules, CashLocksTheCardBoxesAndEveryOtherMethodUnlocksThem) {
    frmRoomAvailability& w = activeNew();
    // Read before any change. Locked boxes must take this button colour as their base, and open
    // boxes must be white.
    const QColor buttonFace = w.palette().color(QPalette::Button);
    // Text put in before the box is locked, to show that locking keeps it.
    w.txtNewPayment[3]->setText("01/25");
    struct Case {
        int method;
        bool locked;
    } cases[] = {{1, false} /* Cheque */, {0, true} /* Cash */, {8, false} /* Visa */, {0, true}};
    for (const Case& c : cases) {
        w.cboPaymentMethod->setCurrentIndex(c.method);
        for (int i = 0; i < 6; ++i) {
            QLineEdit* box = w.txtNewPayment[size_t(i)];
            EXPECT_EQ(box->isReadOnly(), c.locked) << c.method << " box " << i;
            EXPECT_EQ(box->focusPolicy() == Qt::NoFocus, c.locked) << c.method << " box " << i;
            EXPECT_EQ(box->palette().color(QPalette::Base), c.locked ? buttonFace : QColor(Qt::white)) << c.method;
        }
        EXPECT_EQ(w.txtNewPayment[3]->text(), "01/25") << "the text stays";
    }
    // The amounts are not card boxes.
    EXPECT_FALSE(w.txtNewPayment[7]->isReadOnly());

    // Unlocked, a card box takes capitals.
    w.cboPaymentMethod->setCurrentIndex(1);
    // Checked with no tabOut, so the capitals are applied while the text is typed, not when the
    // box is left.
    type(w, w.txtNewPayment[0], "a lee");
    EXPECT_EQ(w.txtNewPayment[0]->text(), "A LEE");
}

// Surname "o'b[r]i\"en" loses the quote, both brackets and the double quote: 4 refused, "obrien"
// kept. Notes refuse only the quotes: 3 refused, brackets kept. On the card number the x is also
// upper-cased.
TEST_F(EntryRules, RefusedCharactersAreRefusedTypedAndPasted) {
    frmRoomAvailability& w = activeNew();
    w.cboPaymentMethod->setCurrentIndex(1);  // card boxes open
    struct Case {
        const char* box;
        QWidget* widget;
        const char* entered;
        const char* kept;
        int refused;
    } cases[] = {
        {"surname", w.txtNewCustomer[2], "o'b[r]i\"en", "obrien", 4}, {"title", w.txtNewCustomer[0], "mr'", "mr", 1},
        {"card number", w.txtNewPayment[1], "41'11\"x", "4111X", 2},  {"paid", w.txtNewPayment[7], "5'0", "50", 1},
        {"notes", w.txtNotes, "it's \"ok\" [x]", "its ok [x]", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto text = [&c] {
            if (auto* e = qobject_cast<QLineEdit*>(c.widget)) return e->text();
            return static_cast<QPlainTextEdit*>(c.widget)->toPlainText();
        };
        // Counted once for each case, so the paste check adds onto the typing beeps. For the
        // surname that is 4 + 1 = 5.
        const int before = prompts.beeps();
        type(w, c.widget, c.entered);
        EXPECT_EQ(text(), c.kept);
        EXPECT_EQ(prompts.beeps() - before, c.refused) << "a beep for each refused key";

        // Branches because the two widget types are cleared and pasted through different
        // overloads.
        if (auto* e = qobject_cast<QLineEdit*>(c.widget)) {
            e->clear();
            paste(w, e, c.entered);
        } else {
            auto* notes = static_cast<QPlainTextEdit*>(c.widget);
            notes->clear();
            paste(w, notes, c.entered);
        }
        EXPECT_EQ(text(), c.kept) << "pasted";
        EXPECT_EQ(prompts.beeps() - before, c.refused + 1) << "one beep for the paste";
    }
}

// 990 characters are held, with the cursor at 495. Of the 20 pasted m's only 10 fit before the
// 1000 limit, and they go in at the cursor. The q typed at 1000 is refused, and the z's at the end
// stay.
TEST_F(EntryRules, NotesStopAtAThousandCharactersWithoutLosingWhatTheyHold) {
    frmRoomAvailability& w = activeNew();
    const QString held = QString(495, 'a') + QString(495, 'z');
    w.txtNotes->setPlainText(held);
    QTextCursor c = w.txtNotes->textCursor();
    c.setPosition(495);
    w.txtNotes->setTextCursor(c);
    paste(w, w.txtNotes, QString(20, 'm'));
    EXPECT_EQ(w.txtNotes->toPlainText(), QString(495, 'a') + QString(10, 'm') + QString(495, 'z'));
    QTest::keyClicks(w.txtNotes, "q");
    EXPECT_EQ(w.txtNotes->toPlainText().size(), 1000);
    EXPECT_TRUE(w.txtNotes->toPlainText().endsWith(QString(495, 'z'))) << "the end of the notes is kept";
}

// Each box has its own case rule, applied when the box is left. Words split at spaces get a
// capital and the rest lower, so "anne-marie" keeps a lower m. Box 8 goes all capitals, and box 10
// gets only its first letter raised.
TEST_F(EntryRules, LeavingACustomerBoxSetsItsCase) {
    frmRoomAvailability& w = activeNew();
    struct Case {
        int box;
        const char* typed;
        const char* shown;
    } cases[] = {
        {2, "mc donald", "Mc Donald"},
        {1, "anne-marie", "Anne-marie"},
        {8, "sw1a 1aa", "SW1A 1AA"},
        {10, "ann@example.com", "Ann@example.com"},
        {6, "NEWCASTLE upon tyne", "Newcastle Upon Tyne"},
        {0, "dR", "Dr"},
    };
    for (const Case& c : cases) {
        QLineEdit* box = w.txtNewCustomer[size_t(c.box)];
        type(w, box, c.typed);
        // Checked before leaving the box, to prove the rule runs only when focus moves on.
        EXPECT_EQ(box->text(), c.typed) << "typed as it is";
        tabOut(box);
        EXPECT_EQ(box->text(), c.shown) << c.typed;
    }
    // A refused last key leaves the rest of the typing to be cased all the same.
    type(w, w.txtNewCustomer[4], "high st'");
    tabOut(w.txtNewCustomer[4]);
    EXPECT_EQ(w.txtNewCustomer[4]->text(), "High St");
}

TEST_F(EntryRules, NamesThatWereNotTypedKeepTheirStoredCase) {
    // Passing through the boxes of a stored customer changes nothing that OK would save.
    const qint64 c = conn().insert("Customers", {"Firstname", "Surname", "Town", "Postcode"},
                                   {"DeShawn", "McDonald", "King's Lynn", "pe30 1aa"});
    const qint64 b = addBooking(c, "2026-12-20", "2026-12-22", 1);
    // Leaving the surname box of a loaded customer opens the picker, so it is expected and
    // cancelled.
    frmRoomAvailability& w = activeExisting(b);
    expectPickerCancelled();
    for (int i : {1, 2, 6, 8}) {
        // Typing nothing visits a box without editing it, so the stored case, such as "pe30 1aa",
        // survives tabbing out.
        type(w, w.txtNewCustomer[size_t(i)], "");
        tabOut(w.txtNewCustomer[size_t(i)]);
    }
    EXPECT_EQ(w.txtNewCustomer[1]->text(), "DeShawn");
    EXPECT_EQ(w.txtNewCustomer[2]->text(), "McDonald");
    EXPECT_EQ(w.txtNewCustomer[6]->text(), "King's Lynn");
    EXPECT_EQ(w.txtNewCustomer[8]->text(), "pe30 1aa");
    // Once edited, the box's case applies.
    type(w, w.txtNewCustomer[8], "x");
    tabOut(w.txtNewCustomer[8]);
    EXPECT_EQ(w.txtNewCustomer[8]->text(), "PE30 1AAX");
}

// The lookup matches surnames that begin with the typed text, ignoring case: "smith" finds
// Smithson and not Abbot. The box is still cased to "Smith" even though the picker was cancelled.
TEST_F(EntryRules, ASurnameThatBeginsLikeACustomersOffersThePicker) {
    addCustomer("Bo", "Smithson");
    addCustomer("Al", "Abbot");
    frmRoomAvailability& w = activeNew();
    QLineEdit* surname = w.txtNewCustomer[2];

    QStringList listed;
    expectPickerCancelled(&listed);
    type(w, surname, "smith");
    tabOut(surname);
    prompts.verify();
    EXPECT_EQ(listed, QStringList({"Smithson, Bo"}));
    EXPECT_EQ(surname->text(), "Smith");
    EXPECT_TRUE(w.placeholder()) << "cancelled: the booking keeps its placeholder";

    // Wildcards typed into a name are letters: nothing begins with them, so no picker.
    for (const char* typed : {"%", "_bbot", "Sm_th"}) {
        surname->clear();
        type(w, surname, typed);
        tabOut(surname);
        prompts.verify();
    }
    // Blanks only: no lookup.
    surname->setText("   ");
    type(w, surname, "");
    tabOut(surname);
    prompts.verify();
}

// Each character is sent as a key event carrying only its text. The lookup has to ignore case
// beyond ASCII, so "öz" finds Özil and "éc" finds Éclair, one match each.
TEST_F(EntryRules, ALowerCaseForeignSurnameOffersTheCustomerItBeginsLike) {
    // Typed in lower case, "öz" must find Özil, or the booking makes him a second record.
    addCustomer("Mesut", "Özil");
    addCustomer("Anna", "Éclair");
    frmRoomAvailability& w = activeNew();
    QLineEdit* surname = w.txtNewCustomer[2];
    for (const char* typed : {"öz", "éc"}) {
        SCOPED_TRACE(typed);
        QStringList listed;
        expectPickerCancelled(&listed);
        surname->clear();
        showTabOf(w, surname);
        surname->setFocus(Qt::MouseFocusReason);
        for (QChar ch : QString::fromUtf8(typed))
            QTest::sendKeyEvent(QTest::Click, surname, Qt::Key_unknown, QString(ch), {});
        EXPECT_EQ(surname->text(), QString::fromUtf8(typed));
        tabOut(surname);
        prompts.verify();
        EXPECT_EQ(listed.size(), 1);
    }
}

// Focus lost to another window runs neither the case rule nor the lookup: "smi" stays as typed and
// no picker is expected. Tabbing out after coming back runs both.
TEST_F(EntryRules, FocusLostToAnotherWindowIsNotLeavingTheBox) {
    addCustomer("Bo", "Smithson");
    frmRoomAvailability& w = activeNew();
    QLineEdit* surname = w.txtNewCustomer[2];
    type(w, surname, "smi");
    QWidget other;
    other.resize(100, 100);
    activate(other);
    EXPECT_EQ(surname->text(), "smi") << "no rule ran";
    activate(w);
    expectPickerCancelled();
    surname->setFocus(Qt::MouseFocusReason);
    tabOut(surname);
    EXPECT_EQ(surname->text(), "Smi");
}

// Leaving the box unedited still runs the lookup on the stored "O'Neil". The quote goes into the
// lookup and finds only the booking's own customer.
TEST_F(EntryRules, ALoadedBookingsOwnCustomerMatchesAndAQuoteInTheNameBreaksNothing) {
    const qint64 b = loadedBooking();
    frmRoomAvailability& w = activeExisting(b);
    QLineEdit* surname = w.txtNewCustomer[2];
    ASSERT_EQ(surname->text(), "O'Neil");
    QStringList listed;
    expectPickerCancelled(&listed);
    type(w, surname, "");
    tabOut(surname);
    prompts.verify();
    EXPECT_EQ(listed, QStringList({"O'Neil, Pat"}));
    EXPECT_EQ(surname->text(), "O'Neil");
}

// Un-Available costs nothing, whoever the booking is for (mend 103): a booking of
// nobody yet gets Paid and Balance 0 as well; another keeps what was paid, owed back.
TEST_F(EntryRules, UnAvailableZeroesTheAmountsOfEveryBooking) {
    // With no customer yet, status 1 keeps Paid, and status 2 writes "0" into Total, Paid and
    // Balance. Once a customer is picked, only Total is zeroed, so Balance is 0 - 10 = -10.00.
    const qint64 smith = addCustomer("Tom", "Smith");
    {
        frmRoomAvailability& w = activeNew();
        w.txtNewPayment[7]->setText("10");
        w.cboStatus->setCurrentIndex(1);
        EXPECT_EQ(w.txtNewPayment[7]->text(), "10");
        w.cboStatus->setCurrentIndex(2);
        for (int i = 6; i < 9; ++i) EXPECT_EQ(w.txtNewPayment[size_t(i)]->text(), "0") << i;

        // Once a customer is picked what was paid stays.
        w.returnExistingCustomer(smith);
        w.cboStatus->setCurrentIndex(0);
        w.txtNewPayment[7]->setText("10");
        w.cboStatus->setCurrentIndex(2);
        EXPECT_EQ(w.txtNewPayment[6]->text(), "0");
        EXPECT_EQ(w.txtNewPayment[7]->text(), "10");
        EXPECT_EQ(w.txtNewPayment[8]->text(), shown::numbers("-10.00"));
        // The booking window is a single instance, so it is unloaded, and pending deletions are
        // processed, before the loaded booking opens it again.
        frmRoomAvailability::unload();
        flushDeletes();
    }
    const qint64 b = loadedBooking();
    frmRoomAvailability& w = activeExisting(b);
    w.cboStatus->setCurrentIndex(2);
    EXPECT_EQ(w.txtNewPayment[6]->text(), "0");
    EXPECT_EQ(w.txtNewPayment[7]->text(), shown::numbers("20.00"));
    EXPECT_EQ(w.txtNewPayment[8]->text(), shown::numbers("-20.00"));
}

// On leaving Paid, Balance is Total minus Paid. A blank, blanks-only or non-numeric Paid becomes
// 0, and a blank Total counts as 0. For example, 1,234.50 - 34.5 = 1,200.00. Paid keeps its typed
// form, while Balance gets two decimals and grouping.
TEST_F(EntryRules, LeavingPaidWorksOutTheBalance) {
    frmRoomAvailability& w = activeNew();
    struct Case {
        const char* total;
        const char* paid;
        const char* paidAfter;
        const char* balance;
    } cases[] = {
        {"200.00", "50", "50", "150.00"},
        {"200.00", "", "0", "200.00"},
        {"", "50", "50", "-50.00"},
        {"200.00", "ten", "0", "200.00"},
        {"1,234.50", "34.5", "34.5", "1,200.00"},
        {"200.00", " ", "0", "200.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.total) + " / " + c.paid);
        // Typed and shown the locale's way (34,5 and 1.234,50 under de_DE).
        w.txtNewPayment[6]->setText(shown::numbers(c.total));
        w.txtNewPayment[7]->clear();
        // Preset to "stale", so a written Balance can be told apart from one left alone.
        w.txtNewPayment[8]->setText("stale");
        type(w, w.txtNewPayment[7], shown::numbers(c.paid));
        tabOut(w.txtNewPayment[7]);
        EXPECT_EQ(w.txtNewPayment[7]->text(), shown::numbers(c.paidAfter));
        EXPECT_EQ(w.txtNewPayment[8]->text(), shown::numbers(c.balance));
    }
    // Leaving another payment box works nothing out.
    w.txtNewPayment[8]->setText("1");
    // Typing into Balance only appends: "1" then "2" gives "12", and nothing is worked out.
    type(w, w.txtNewPayment[8], "2");
    tabOut(w.txtNewPayment[8]);
    EXPECT_EQ(w.txtNewPayment[8]->text(), "12");
}

// The first click on the Rate header may give either order, since the list may already be sorted,
// so either click may be the ascending one. The second click must then be exactly the reverse of
// the first.
TEST_F(EntryRules, AHeaderClickSortsThatListAndFlipsTheOrder) {
    const qint64 b = addBooking(addCustomer("Ann", "Lee"), "2026-12-09", "2026-12-11");
    const qint64 type = addRoomType("Double");
    addGuest(b, addRoom("201", type));
    addGuest(b, addRoom("202", type));
    addExtra(b, "Breakfast", 5);
    addExtra(b, "Parking", 12.5);
    addExtra(b, "Paper", 1);
    frmRoomAvailability& w = activeExisting(b);
    w.TabStrip1->setCurrentIndex(1);
    const QStringList rooms = column(w.lstRoomDetails, 0);
    QHeaderView* header = w.lstBookingExtras->header();
    // Five pixels inside section 1, at half the header's height, so the click lands on that
    // column's header.
    const QPoint rate(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, rate);
    const QStringList first = column(w.lstBookingExtras, 1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, rate);
    const QStringList second = column(w.lstBookingExtras, 1);
    QStringList ascending = first;
    std::sort(ascending.begin(), ascending.end());
    EXPECT_TRUE(first == ascending || second == ascending) << first.join(' ').toStdString();
    QStringList reversed(first.rbegin(), first.rend());
    EXPECT_EQ(second, reversed);
    EXPECT_EQ(column(w.lstRoomDetails, 0), rooms) << "the room list is not touched";
}

}  // namespace
