// The extras of a booking: listing, the insert checks, adding and deleting, and the
// booking window that follows every change.
#include "core/listview.h"
#include "dialogs_fixture.h"
#include "platform/desktop/launcher.h"

#include <QFile>
#include <QGroupBox>
#include <QHeaderView>

namespace {

// These texts are matched exactly by expectMessage.
const QString kNoName = "Please enter the service name.";
const QString kNoRate = "Please enter the service rate!";
const QString kNotNumber = "Please enter service rate in numerals!";
const QString kNoExtra = "Please select a booking extra to be removed.";

class Extras : public BookingDialogsTest {
protected:
    // Each call makes a new customer and booking, so two calls give two separate bookings.
    qint64 booking() { return addBooking(addCustomer("Ann", "Lee"), "2026-12-10", "2026-12-13"); }
    // The dialog is a single instance; loadinitialdata fills it with this booking's extras before
    // it is activated.
    frmServices& open(qint64 b) {
        frmServices& s = frmServices::instance();
        s.loadinitialdata(b);
        activate(s);
        return s;
    }
    // Types into a box of the dialog as a user does, then leaves it with Tab.
    static void enter(QLineEdit* box, const QString& text) {
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    QStringList stored(qint64 b) {
        QStringList out;
        db::Recordset rs = conn().open("Select ServiceName, Rate From Extras Where BookingNo = ? Order By ExtraNo", {b});
        // In ExtraNo order, which is the order of insertion. QString::number drops trailing zeros,
        // giving 12.5 and 1000.
        for (; !rs.eof(); rs.moveNext()) out << rs.value(0).toString() + "=" + QString::number(rs.value(1).toDouble());
        return out;
    }
};

// Sorted by name without regard to case, so "breakfast" comes first. The extra with no rate shows
// an empty rate, another booking's extra is left out, and -1 shows as "£-1".
TEST_F(Extras, ListsTheBookingsExtrasInNameOrder) {
    const qint64 b = booking();
    addExtra(b, "Parking", 5);
    addExtra(b, "breakfast", 12.5);
    addExtra(b, "Paper", -1);
    addExtra(booking(), "Other booking", 1);
    conn().insert("Extras", {"BookingNo", "ServiceName"}, {b, "Unpriced"});
    frmServices& s = open(b);
    EXPECT_EQ(s.windowTitle(), "Hotel Services");
    EXPECT_EQ(s.fraNewExtra->title(), "New Extra");
    EXPECT_EQ(s.fraBookingExtras->title(), "Booking Extras");
    EXPECT_EQ(s.lblServiceName->text(), "Service Name:");
    EXPECT_EQ(s.lblServiceName->buddy(), s.txtServiceName);
    EXPECT_EQ(s.lblRate->text(), "Rate (£)");
    EXPECT_EQ(s.lblRate->buddy(), s.txtRate);
    ASSERT_EQ(s.extrasList()->columnCount(), 3);
    EXPECT_EQ(s.ListView2->headerItem()->text(0), "Extra No");
    EXPECT_TRUE(s.ListView2->isColumnHidden(0));
    EXPECT_EQ(column(s.ListView2, 1), QStringList({"breakfast", "Paper", "Parking", "Unpriced"}));
    EXPECT_EQ(column(s.ListView2, 2), QStringList({shown::numbers("£12.5"), "£-1", "£5", ""}));

    // A header click leaves the order as it is.
    QHeaderView* header = s.ListView2->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    EXPECT_EQ(column(s.ListView2, 1), QStringList({"breakfast", "Paper", "Parking", "Unpriced"}));
}

// The name is checked before the rate, so a blank name fails even with a good rate. Focus is first
// moved to the list, so each case proves focus goes to the box that failed. "5 pounds" and the
// overflowing "1e999" are refused like "five".
TEST_F(Extras, InsertChecksTheBoxesInOrder) {
    const qint64 b = booking();
    frmServices& s = open(b);
    struct Case {
        const char* name;
        const char* rate;
        const QString message;
        QLineEdit* focus;
    } cases[] = {
        {"  ", "5", kNoName, s.txtServiceName},         {"", "", kNoName, s.txtServiceName},
        {"Parking", " ", kNoRate, s.txtRate},           {"Parking", "five", kNotNumber, s.txtRate},
        {"Parking", "5 pounds", kNotNumber, s.txtRate}, {"Parking", "1e999", kNotNumber, s.txtRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.rate);
        s.txtServiceName->setText(c.name);
        s.txtRate->setText(c.rate);
        s.ListView2->setFocus(Qt::MouseFocusReason);
        prompts.expectMessage(c.message, prompts::Icon::Information, "");
        s.cmdInsert->click();
        prompts.verify();
        EXPECT_TRUE(c.focus->hasFocus());
        EXPECT_EQ(s.txtServiceName->text(), c.name) << "the boxes keep what was typed";
        EXPECT_EQ(s.txtRate->text(), c.rate);
    }
    EXPECT_EQ(count("Select Count(*) From Extras"), 0);
}

TEST_F(Extras, InsertStoresTheExtraAndTheBookingWindowFollows) {
    frmRoomAvailability& w = openNew();
    const qint64 b = w.bookingNo();
    w.txtNewPayment[6]->setText(shown::numbers("100.00"));
    frmServices& s = open(b);

    enter(s.txtServiceName, "late check-out");
    EXPECT_EQ(s.txtServiceName->text(), "Late Check-out") << "each word capitalised once the box is left";
    // Spaces around the rate are accepted and do not reach the stored 12.5.
    enter(s.txtRate, "  " + shown::numbers("12.5") + "  ");
    s.cmdInsert->click();
    EXPECT_EQ(stored(b), QStringList({"Late Check-out=12.5"}));
    EXPECT_TRUE(s.txtServiceName->text().isEmpty());
    EXPECT_TRUE(s.txtRate->text().isEmpty());
    EXPECT_TRUE(s.txtServiceName->hasFocus());
    EXPECT_EQ(column(s.ListView2, 2), QStringList({shown::numbers("£12.5")}));
    // Inserting clears the booking window's Total, since the extras change the price of the stay.
    EXPECT_TRUE(w.txtNewPayment[6]->text().isEmpty()) << "the stay must be priced again";
    EXPECT_EQ(column(w.lstBookingExtras, 0), QStringList({"Late Check-out"}));

    // The same name twice, a negative rate and grouping are all accepted.
    for (const char* rate : {"-5", "1,000"}) {
        s.txtServiceName->setText("Late Check-out");
        s.txtRate->setText(shown::numbers(rate));
        s.cmdInsert->click();
    }
    // The grouped "1,000" is stored as 1000, -5 is stored as it is, and the repeated name is kept.
    EXPECT_EQ(stored(b), QStringList({"Late Check-out=12.5", "Late Check-out=-5", "Late Check-out=1000"}));
    EXPECT_EQ(s.ListView2->topLevelItemCount(), 3);
    EXPECT_EQ(w.lstBookingExtras->topLevelItemCount(), 3);
}

// With nothing selected, Delete shows a message and leaves Total alone. With a selection it
// deletes without asking, refreshes both lists, clears Total and resets the selection to 0.
TEST_F(Extras, DeleteNeedsASelectionAndAsksNothing) {
    frmRoomAvailability& w = openNew();
    const qint64 b = w.bookingNo();
    addExtra(b, "Breakfast", 10);
    addExtra(b, "Parking", 5);
    w.refreshData();
    w.txtNewPayment[6]->setText(shown::numbers("100.00"));
    frmServices& s = open(b);

    prompts.expectMessage(kNoExtra, prompts::Icon::Information, "");
    s.cmdDelete->click();
    prompts.verify();
    EXPECT_EQ(w.txtNewPayment[6]->text(), shown::numbers("100.00"));

    ASSERT_TRUE(clickRow(s.ListView2, 1, "Parking"));
    EXPECT_NE(s.selectedExtra(), 0);
    s.cmdDelete->click();
    EXPECT_EQ(stored(b), QStringList({"Breakfast=10"}));
    EXPECT_EQ(column(s.ListView2, 1), QStringList({"Breakfast"}));
    EXPECT_EQ(column(w.lstBookingExtras, 0), QStringList({"Breakfast"}));
    EXPECT_TRUE(w.txtNewPayment[6]->text().isEmpty());
    EXPECT_EQ(s.selectedExtra(), 0);

    prompts.expectMessage(kNoExtra, prompts::Icon::Information, "");
    s.cmdDelete->click();
    EXPECT_EQ(stored(b), QStringList({"Breakfast=10"}));

    // A key beyond 16 bits selects and deletes that extra, and no other.
    conn().insert("Extras", {"ExtraNo", "BookingNo", "ServiceName", "Rate"}, {70000, b, "Wine", 20});
    s.refreshList();
    ASSERT_TRUE(clickRow(s.ListView2, 1, "Wine"));
    EXPECT_EQ(s.selectedExtra(), 70000);
    s.cmdDelete->click();
    EXPECT_EQ(stored(b), QStringList({"Breakfast=10"}));
}

// Loaded but never shown. An insert refreshes the dialog's own list but not the hidden window's.
TEST_F(Extras, AHiddenBookingWindowIsNotRefreshed) {
    frmRoomAvailability& w = frmRoomAvailability::instance();
    w.loadinitialdata(0, 0, 0, sysclock::today(), sysclock::today().addDays(1));
    ASSERT_FALSE(w.isVisible());
    frmServices& s = open(w.bookingNo());
    s.txtServiceName->setText("Parking");
    s.txtRate->setText("5");
    s.cmdInsert->click();
    EXPECT_EQ(s.ListView2->topLevelItemCount(), 1);
    EXPECT_EQ(w.lstBookingExtras->topLevelItemCount(), 0);
}

// The booking is deleted behind the open dialog. Insert finds it gone, shows its number, stores
// nothing and keeps what was typed.
TEST_F(Extras, NoExtraIsAddedToABookingThatIsGone) {
    const qint64 b = booking();
    frmServices& s = open(b);
    conn().execute("Delete From Bookings Where BookingNo = ?", {b});
    s.txtServiceName->setText("Parking");
    s.txtRate->setText("5");
    prompts.expectMessage(QString("Booking No: %1 no longer exists; it may have been cancelled at another desk.").arg(b));
    s.cmdInsert->click();
    prompts.verify();
    EXPECT_EQ(count("Select Count(*) From Extras"), 0);
    EXPECT_EQ(s.txtServiceName->text(), "Parking");

    // A failed deletion says why and keeps the extra.
    const qint64 other = booking();
    addExtra(other, "Paper", 1);
    frmServices& again = open(other);
    ASSERT_TRUE(clickRow(again.ListView2, 1, "Paper"));
    // A trigger makes the deletion fail with this text; it is dropped again before the stored rows
    // are checked.
    addTrigger("Extras", "DELETE", "locked at another desk");
    prompts.expectMessageContaining("locked at another desk");
    again.cmdDelete->click();
    prompts.verify();
    dropTrigger("Extras", "DELETE");
    EXPECT_EQ(stored(other), QStringList({"Paper=1"}));
}

// Records each URL instead of opening it; a program start reports success and no program exists.
class HelpLauncher : public launcher::Launcher {
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl& url, QString*) override {
        opened << url;
        return true;
    }
    bool startProgram(const QString&, const QStringList&, QString*) override { return true; }
    bool programExists(const QString&) override { return false; }
};

TEST_F(Extras, TheBookingWindowOpensItAndHelpAndCloseWork) {
    frmRoomAvailability& w = openNew();
    prompts.expectModal("frmServices", [](QDialog& d) {
        auto& s = static_cast<frmServices&>(d);
        s.txtServiceName->setText("Parking");
        s.txtRate->setText("5");
        s.cmdInsert->click();
        HelpLauncher browser;
        // Reset to nullptr before the local browser goes out of scope at the end of the handler.
        launcher::setLauncher(&browser);
        s.cmdHelp->click();
        launcher::setLauncher(nullptr);
        EXPECT_EQ(browser.opened.size(), 1);
        if (!browser.opened.isEmpty()) {
            EXPECT_TRUE(browser.opened[0].toLocalFile().endsWith("help/assignservices.html"));
        }
        s.cmdClose->click();
        EXPECT_FALSE(s.isVisible());
        return s.result();
    });
    w.cmdAddExtras->click();
    prompts.verify();
    // Column 1 of the booking window's extras list shows the rate as "£5".
    EXPECT_EQ(column(w.lstBookingExtras, 1), QStringList({"£5"}));
    // Confirms that the help page the launcher was given exists in the source tree.
    EXPECT_TRUE(QFile::exists(QStringLiteral(QUORVEL_SOURCE_DIR "/help/assignservices.html")));
}

}  // namespace
