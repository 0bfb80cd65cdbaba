// The venue booking editor and its list of free details: what a new and a changed venue
// booking start with, the checks of Assign, the clash and availability checks at their
// edges, and what happens when the database fails or another desk got there first.
#include "venues/frmAssignVenue.h"
#include "venues/frmAvailableVenueDetails.h"
#include "venues_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <functional>

using namespace editortest;
using namespace venuetest;

namespace {

const QString Title = "Brantmoor 2";
const QString NoDay = "Please select an arrival date!";
const QString NoVenue = "Please select a venue!";
const QString NothingFree = "There is nothing available for the selected venue, arrive date and time.";

QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}
void choose(QComboBox* c, const QString& text) {
    const int i = c->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    c->setCurrentIndex(i);
}

// A stay of the 1st to the 4th with Ann in 101 and Bob in 102; the bar with a stool, the
// restaurant with two tables, a garden without details. Zoe of another stay has table 1 on
// the 2nd at 19:00:00.
class VenueEditor : public VenueTest {
protected:
    void SetUp() override {
        VenueTest::SetUp();
        stay = addStay("2026-12-01", "2026-12-04");
        bob = addGuestNamed(stay, "Bob", "102");
        ann = addGuestNamed(stay, "Ann", "101");
        bar = addVenue("Bar");
        rest = addVenue("Restaurant");
        garden = addVenue("Garden");
        stool = addDetail(bar, "Stool");
        table2 = addDetail(rest, "Table 2");
        table1 = addDetail(rest, "Table 1");
        other = addStay("2026-12-02", "2026-12-03");
        zoe = addGuestNamed(other, "Zoe", "201");
        zoeBooking = book(zoe, table1, "2026-12-02", "19:00:00");
    }

    // Opens the editor as the list of a booking's venue bookings does and lets drive()
    // work it while it is shown; returns the dialog's result.
    int run(qint64 booking, qint64 venueBooking, const std::function<void(frmAssignVenue&)>& drive) {
        frmAssignVenue& w = frmAssignVenue::instance();
        w.loadinitialdata(booking, venueBooking);
        prompts.expectModal("frmAssignVenue", [&drive](QDialog& d) {
            drive(static_cast<frmAssignVenue&>(d));
            return d.result();
        });
        const int r = prompts::showModal(w);
        flushDeletes();
        return r;
    }
    // Fills in a venue booking (Ann unless told) and presses Assign.
    static void fill(frmAssignVenue& w, const QString& venue, const QString& detail, const QString& day, QTime time,
                     const QString& guest = "Ann") {
        choose(w.cboGuests, guest);
        choose(w.cboVenue, venue);
        choose(w.cboVenueDetail, detail);
        choose(w.cboArriveDate, day);
        w.DTArriveTime->setTime(time);
    }

    qint64 stay = 0, other = 0, ann = 0, bob = 0, zoe = 0, bar = 0, rest = 0, garden = 0, stool = 0, table1 = 0,
           table2 = 0, zoeBooking = 0;
};

TEST_F(VenueEditor, ANewVenueBookingStartsWithTheFirstOfEachListAndNoDay) {
    run(stay, 0, [](frmAssignVenue& w) {
        EXPECT_EQ(w.windowTitle(), "Assign Venue");
        EXPECT_EQ(w.Label6->text(), "Venue Booking");
        EXPECT_EQ(w.Frame1->title(), "Venue Allocation");
        const std::pair<QLabel*, QWidget*> labels[] = {{w.Label4, w.cboGuests},      {w.lblRate, w.cboVenue},
                                                       {w.Label5, w.cboVenueDetail}, {w.Label1, w.cboArriveDate},
                                                       {w.Label2, w.DTArriveTime},   {w.Label3, w.txtNotes}};
        const QStringList captions = {
            "Guest Name:", "Venue:", "Venue Detail:", "Arrive Date:", "Arrive Time:", "Notes:"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(labels[i].first->text(), captions[i]);
            EXPECT_EQ(labels[i].first->buddy(), labels[i].second);
        }
        EXPECT_EQ(w.cmdCheckAvailability->text(), "Check Availability");
        EXPECT_EQ(w.cmdAssign->text(), "Assign >");
        EXPECT_EQ(w.cmdClose->text(), "Cancel");

        EXPECT_EQ(items(w.cboGuests), QStringList({"Ann", "Bob"}));
        EXPECT_EQ(w.cboGuests->currentText(), "Ann");
        EXPECT_EQ(items(w.cboVenue), QStringList({"Bar", "Garden", "Restaurant"}));
        EXPECT_EQ(w.cboVenue->currentText(), "Bar");
        EXPECT_EQ(items(w.cboVenueDetail), QStringList({"Stool"}));
        EXPECT_EQ(w.cboVenueDetail->currentText(), "Stool");
        // Every night of the stay and the departure day, none chosen.
        EXPECT_EQ(items(w.cboArriveDate), QStringList({shown::date(2026, 12, 1), shown::date(2026, 12, 2),
                                                       shown::date(2026, 12, 3), shown::date(2026, 12, 4)}));
        EXPECT_EQ(w.cboArriveDate->currentIndex(), -1);
        EXPECT_EQ(w.DTArriveTime->time(), QTime(0, 0));
        EXPECT_EQ(w.txtNotes->toPlainText(), "");

        // Another venue brings its own details, the first chosen.
        choose(w.cboVenue, "Restaurant");
        EXPECT_EQ(items(w.cboVenueDetail), QStringList({"Table 1", "Table 2"}));
        EXPECT_EQ(w.cboVenueDetail->currentText(), "Table 1");
        choose(w.cboVenue, "Garden");
        EXPECT_EQ(w.cboVenueDetail->count(), 0);
        w.cmdClose->click();
    });
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 1);
}

TEST_F(VenueEditor, TheDaysOfferedFollowTheStay) {
    struct Case {
        QVariant from, to;
        QStringList days;
    } cases[] = {
        {"2026-12-31", "2027-01-02", {shown::date(2026, 12, 31), shown::date(2027, 1, 1), shown::date(2027, 1, 2)}},
        {"2026-12-09", "2026-12-09", {shown::date(2026, 12, 9)}},
        {"2026-12-09", QVariant(), {}},
        {QVariant(), "2026-12-09", {}},
        {"2026-12-09", "2026-12-01", {}},
        {"not a date", "2026-12-01", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days.join(",").toStdString());
        const qint64 b = addStay(c.from, c.to);
        addGuestNamed(b, "Guest");
        run(b, 0, [&c](frmAssignVenue& w) {
            EXPECT_EQ(items(w.cboArriveDate), c.days);
            EXPECT_EQ(w.cboArriveDate->currentIndex(), -1);
        });
    }
    // A booking that is not there: nothing to choose, and nothing breaks.
    run(9999, 0, [](frmAssignVenue& w) {
        EXPECT_EQ(w.cboGuests->count(), 0);
        EXPECT_EQ(w.cboArriveDate->count(), 0);
    });
}

TEST_F(VenueEditor, AssignNamesWhatIsMissingAndWritesNothing) {
    const qint64 empty = addStay("2026-12-01", "2026-12-02");
    struct Case {
        const char* name;
        qint64 booking;
        const char* venue;  // nullptr: as the window opened
        bool day;
        QString message;
        const char* focus;
    } cases[] = {
        {"no day", stay, nullptr, false, NoDay, "cboArriveDate"},
        {"no guest", empty, nullptr, true, "Please select a guest to assign to the venue booking!", "cboGuests"},
        {"no detail", stay, "Garden", true, NoVenue, "cboVenueDetail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int r = run(c.booking, 0, [&](frmAssignVenue& w) {
            if (c.venue) choose(w.cboVenue, c.venue);
            if (c.day) w.cboArriveDate->setCurrentIndex(0);
            prompts.expectMessage(c.message, prompts::Icon::Information, Title);
            w.cmdAssign->click();
            prompts.verify();
            EXPECT_TRUE(w.isVisible()) << "a refused Assign keeps the window open";
            EXPECT_EQ(w.focusWidget(), w.findChild<QWidget*>(c.focus));
        });
        EXPECT_EQ(r, QDialog::Rejected);
        EXPECT_EQ(count("Select Count(*) From VenueBookings"), 1);
    }
    // No venues at all.
    conn().execute("Delete From VenueBookings");
    conn().execute("Delete From VenueDetails");
    conn().execute("Delete From Venues");
    run(stay, 0, [this](frmAssignVenue& w) {
        EXPECT_EQ(w.cboVenue->count(), 0);
        EXPECT_EQ(w.cboVenueDetail->count(), 0);
        w.cboArriveDate->setCurrentIndex(0);
        prompts.expectMessage(NoVenue, prompts::Icon::Information, Title);
        w.cmdAssign->click();
        EXPECT_EQ(w.focusWidget(), w.cboVenue);
        prompts.expectMessage(NoVenue, prompts::Icon::Information, Title);
        w.cmdCheckAvailability->click();
    });
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 0);
}

TEST_F(VenueEditor, ANewVenueBookingIsStoredAsChosenAndTheWindowCloses) {
    const int r = run(stay, 0, [](frmAssignVenue& w) {
        choose(w.cboGuests, "Bob");
        choose(w.cboVenue, "Restaurant");
        choose(w.cboVenueDetail, "Table 2");
        choose(w.cboArriveDate, shown::date(2026, 12, 4));
        w.txtNotes->setPlainText("  window seat\nbirthday  ");
        w.cmdAssign->click();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(r, QDialog::Accepted);
    db::Recordset rs = conn().open("Select * From VenueBookings Where GuestNo = ?", {bob});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(db::toLong(rs.value("VenueDetailID")), table2);
    EXPECT_EQ(db::toText(rs.value("ArriveDate")), "2026-12-04");
    EXPECT_EQ(db::toText(rs.value("ArriveTime")), "00:00:00") << "the time picker untouched is midnight";
    EXPECT_EQ(db::toText(rs.value("BookingDate")), "2026-12-09");
    EXPECT_EQ(db::toText(rs.value("Notes")), "window seat\nbirthday");
}

TEST_F(VenueEditor, ADetailClashesOnlyAtTheSameDayAndTimeToTheSecond) {
    const qint64 nameless = addGuestNamed(other, QVariant(), QVariant());
    book(nameless, stool, "2026-12-03", "08:15:00");
    struct Case {
        const char* venue;
        const char* detail;
        QString day;
        QTime time;
        QString clash;  // empty: saved
    } cases[] = {
        {"Restaurant", "Table 1", shown::date(2026, 12, 2), QTime(19, 0, 0),
         "A booking already exists for Zoe, Room: 201.\nPlease choose another date, time."},
        {"Restaurant", "Table 1", shown::date(2026, 12, 2), QTime(19, 0, 30), ""},
        {"Restaurant", "Table 1", shown::date(2026, 12, 2), QTime(19, 1, 0), ""},
        {"Restaurant", "Table 1", shown::date(2026, 12, 2), QTime(18, 59, 59), ""},
        {"Restaurant", "Table 1", shown::date(2026, 12, 3), QTime(19, 0, 0), ""},
        {"Restaurant", "Table 2", shown::date(2026, 12, 2), QTime(19, 0, 0), ""},
        // A holder without a name or a room is named as empty.
        {"Bar", "Stool", shown::date(2026, 12, 3), QTime(8, 15, 0),
         "A booking already exists for , Room: .\nPlease choose another date, time."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.detail, c.day, c.time.toString()).toStdString());
        const QString before = venueSnapshot();
        const int r = run(stay, 0, [&](frmAssignVenue& w) {
            fill(w, c.venue, c.detail, c.day, c.time);
            if (!c.clash.isEmpty()) prompts.expectMessage(c.clash, prompts::Icon::Information, Title);
            w.cmdAssign->click();
            prompts.verify();
            EXPECT_EQ(w.isVisible(), !c.clash.isEmpty());
        });
        if (c.clash.isEmpty()) {
            EXPECT_EQ(r, QDialog::Accepted);
            EXPECT_EQ(count("Select Count(*) From VenueBookings Where GuestNo = ? And ArriveTime = ?",
                            {ann, c.time.toString("HH:mm:ss")}),
                      1);
            conn().execute("Delete From VenueBookings Where GuestNo = ?", {ann});
        } else {
            EXPECT_EQ(venueSnapshot(), before);
        }
    }
}

TEST_F(VenueEditor, AChangedVenueBookingLoadsItsEntriesAndKeepsItsOwnSlot) {
    const qint64 mine = book(bob, table2, "2026-12-03", "20:30:15", "Quiet \"corner\"");
    run(stay, mine, [this](frmAssignVenue& w) {
        EXPECT_EQ(w.cboGuests->currentText(), "Bob");
        EXPECT_EQ(w.cboVenue->currentText(), "Restaurant");
        EXPECT_EQ(w.cboVenueDetail->currentText(), "Table 2");
        EXPECT_EQ(w.cboArriveDate->currentText(), shown::date(2026, 12, 3));
        EXPECT_EQ(w.DTArriveTime->time(), QTime(20, 30, 15));
        EXPECT_EQ(w.txtNotes->toPlainText(), "Quiet \"corner\"") << "stored text is shown as it is";
        // Only the notes change: its own slot is no clash.
        w.txtNotes->setPlainText("Near the window");
        w.cmdAssign->click();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(text("Select Notes From VenueBookings Where VenueBookingNo = ?", {mine}), "Near the window");
    EXPECT_EQ(count("Select Count(*) From VenueBookings"), 2);

    // Moved onto Zoe's slot, it clashes and stays as it was.
    run(stay, mine, [this](frmAssignVenue& w) {
        choose(w.cboVenueDetail, "Table 1");
        choose(w.cboArriveDate, shown::date(2026, 12, 2));
        w.DTArriveTime->setTime(QTime(19, 0));
        prompts.expectMessage("A booking already exists for Zoe, Room: 201.\nPlease choose another date, time.");
        w.cmdAssign->click();
        w.cmdClose->click();
    });
    EXPECT_EQ(count("Select VenueDetailID From VenueBookings Where VenueBookingNo = ?", {mine}), table2);
}

TEST_F(VenueEditor, AStoredDayOutsideTheStayIsNotChosenAndNullsLeaveTheEntriesAlone) {
    const qint64 moved = book(ann, stool, "2026-11-20", QVariant(), QVariant());
    run(stay, moved, [this](frmAssignVenue& w) {
        EXPECT_EQ(w.cboVenueDetail->currentText(), "Stool");
        EXPECT_EQ(w.cboArriveDate->currentIndex(), -1);
        EXPECT_EQ(w.DTArriveTime->time(), QTime(0, 0));
        EXPECT_EQ(w.txtNotes->toPlainText(), "");
        prompts.expectMessage(NoDay);
        w.cmdAssign->click();
        w.cmdClose->click();
    });
    // A venue booking whose every column is Null opens like a new one.
    const qint64 blank = conn().insert("VenueBookings", {"Notes"}, {QVariant()});
    run(stay, blank, [](frmAssignVenue& w) {
        EXPECT_EQ(w.cboGuests->currentText(), "Ann");
        EXPECT_EQ(w.cboVenue->currentText(), "Bar");
        EXPECT_EQ(w.cboArriveDate->currentIndex(), -1);
        w.cmdClose->click();
    });
}

TEST_F(VenueEditor, AGuestWithoutANameCanStillBeBooked) {
    const qint64 b = addStay("2026-12-05", "2026-12-06");
    const qint64 g = addGuestNamed(b, QVariant());
    const int r = run(b, 0, [](frmAssignVenue& w) {
        EXPECT_EQ(items(w.cboGuests), QStringList({""}));
        w.cboArriveDate->setCurrentIndex(1);
        w.cmdAssign->click();
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(count("Select Count(*) From VenueBookings Where GuestNo = ? And ArriveDate = '2026-12-06'", {g}), 1);
}

TEST_F(VenueEditor, CheckAvailabilityListsTheFreeDetailsOfTheVenue) {
    const qint64 table3 = addDetail(rest, "Table 3");
    book(bob, table3, "2026-12-02", "19:00:00");
    run(stay, 0, [this](frmAssignVenue& w) {
        choose(w.cboVenue, "Restaurant");
        prompts.expectMessage(NoDay, prompts::Icon::Information, Title);
        w.cmdCheckAvailability->click();
        prompts.verify();
        EXPECT_EQ(w.focusWidget(), w.cboArriveDate);

        fill(w, "Restaurant", "Table 1", shown::date(2026, 12, 2), QTime(19, 0));
        prompts.expectModal("frmAvailableVenueDetails", [](QDialog& d) {
            auto& list = static_cast<frmAvailableVenueDetails&>(d);
            EXPECT_EQ(list.windowTitle(), "Available Venue Details");
            EXPECT_EQ(list.Label1->text(), "The following are available for the selected venue, arrive date and time:");
            EXPECT_EQ(list.txtVenueDetails->toPlainText(), "Table 2\n") << "each description ends with a line break";
            EXPECT_TRUE(list.txtVenueDetails->isReadOnly());
            EXPECT_FALSE(list.txtVenueDetails->focusPolicy() & Qt::TabFocus);
            list.cmdOk->click();
            return d.result();
        });
        w.cmdCheckAvailability->click();
        prompts.verify();
        EXPECT_EQ(w.cboVenueDetail->currentText(), "Table 1") << "nothing is chosen for the user";

        // At another second everything is free.
        w.DTArriveTime->setTime(QTime(19, 0, 1));
        prompts.expectModal("frmAvailableVenueDetails", [](QDialog& d) {
            // In the order the database gives them.
            QStringList free = static_cast<frmAvailableVenueDetails&>(d).txtVenueDetails->toPlainText().split('\n');
            EXPECT_EQ(free.takeLast(), "");
            free.sort();
            EXPECT_EQ(free, QStringList({"Table 1", "Table 2", "Table 3"}));
            return int(QDialog::Accepted);
        });
        w.cmdCheckAvailability->click();
        prompts.verify();

        // Every detail taken, or none there: nothing available.
        book(ann, table2, "2026-12-02", "19:00:00");
        w.DTArriveTime->setTime(QTime(19, 0));
        prompts.expectMessage(NothingFree, prompts::Icon::Information, Title);
        w.cmdCheckAvailability->click();
        choose(w.cboVenue, "Garden");
        prompts.expectMessage(NothingFree, prompts::Icon::Information, Title);
        w.cmdCheckAvailability->click();
        w.cmdClose->click();
    });
}

TEST_F(VenueEditor, AFailedCheckIsReportedAsAFailureAndNothingIsWritten) {
    // The clash check and the availability search both read the venue bookings' view.
    conn().execute("Drop View qVenueBookings");
    const QString before = venueSnapshot();
    run(stay, 0, [this](frmAssignVenue& w) {
        fill(w, "Restaurant", "Table 2", shown::date(2026, 12, 2), QTime(12, 0));
        prompts.expectMessageContaining("qVenueBookings");
        w.cmdAssign->click();
        prompts.verify();
        EXPECT_TRUE(w.isVisible());
        prompts.expectMessageContaining("qVenueBookings");
        w.cmdCheckAvailability->click();
        prompts.verify();
        EXPECT_NE(prompts.messages().last(), NothingFree);
        w.cmdClose->click();
    });
    EXPECT_EQ(venueSnapshot(), before);
}

TEST_F(VenueEditor, AFailedSaveWritesNothingAndKeepsTheEntries) {
    const qint64 mine = book(ann, stool, "2026-12-01", "09:00:00", "Early");
    for (const char* what : {"Insert", "Update"}) {
        SCOPED_TRACE(what);
        refuse(what, "VenueBookings");
        const QString before = venueSnapshot();
        run(stay, QString(what) == "Insert" ? 0 : mine, [this](frmAssignVenue& w) {
            fill(w, "Restaurant", "Table 2", shown::date(2026, 12, 3), QTime(13, 0));
            w.txtNotes->setPlainText("Lunch");
            prompts.expectMessage("VenueBookings cannot be changed now", prompts::Icon::Information, Title);
            w.cmdAssign->click();
            prompts.verify();
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.cboVenueDetail->currentText(), "Table 2");
            EXPECT_EQ(w.txtNotes->toPlainText(), "Lunch");
            w.cmdClose->click();
        });
        EXPECT_EQ(venueSnapshot(), before);
        allow("VenueBookings");
    }
}

TEST_F(VenueEditor, AnotherDesksChangeIsNeverOverwrittenAndNoOrphanIsSaved) {
    const QString changed =
        "This venue booking has been changed at another desk since this window was opened.\n"
        "Please cancel and open it again.";
    // Between the window reading the venue booking and Assign, another desk changes it
    // (by so little as a letter's case) or writes it again as it was.
    struct Case {
        const char* otherDesk;
        bool refused;
    } cases[] = {
        {"Update VenueBookings Set Notes = 'Changed at reception' Where VenueBookingNo = ?", true},
        {"Update VenueBookings Set Notes = 'EARLY' Where VenueBookingNo = ?", true},
        {"Update VenueBookings Set ArriveTime = '09:00:01' Where VenueBookingNo = ?", true},
        {"Update VenueBookings Set BookingDate = '2026-12-08' Where VenueBookingNo = ?", true},
        {"Update VenueBookings Set Notes = 'Early', ArriveTime = '09:00:00' Where VenueBookingNo = ?", false},
    };
    const QString row =
        "Select GuestNo || '|' || VenueDetailID || '|' || BookingDate || '|' || ArriveDate || '|' || "
        "ArriveTime || '|' || Notes From VenueBookings Where VenueBookingNo = ?";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otherDesk);
        const qint64 mine = book(ann, stool, "2026-12-01", "09:00:00", "Early");
        QString theirs;
        run(stay, mine, [&](frmAssignVenue& w) {
            conn().execute(c.otherDesk, {mine});
            theirs = text(row, {mine});
            w.txtNotes->setPlainText("Mine");
            if (c.refused) prompts.expectMessage(changed, prompts::Icon::Information, Title);
            w.cmdAssign->click();
            EXPECT_EQ(w.isVisible(), c.refused);
            if (c.refused) w.cmdClose->click();
        });
        if (c.refused)
            EXPECT_EQ(text(row, {mine}).toStdString(), theirs.toStdString()) << "the other desk's row stays as it left it";
        else
            EXPECT_EQ(text(row, {mine}).toStdString(),
                      QString("%1|%2|2026-12-09|2026-12-01|09:00:00|Mine").arg(ann).arg(stool).toStdString());
        conn().execute("Delete From VenueBookings Where VenueBookingNo = ?", {mine});
    }
    const qint64 mine = book(ann, stool, "2026-12-01", "09:00:00", "Changed at reception");

    // Removed at another desk meanwhile: saved again as a new venue booking.
    run(stay, mine, [&](frmAssignVenue& w) {
        conn().execute("Delete From VenueBookings Where VenueBookingNo = ?", {mine});
        w.cmdAssign->click();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(count("Select Count(*) From VenueBookings Where GuestNo = ? And VenueDetailID = ? And Notes = 'Changed at reception'",
                    {ann, stool}),
              1);

    // The guest's room or the detail taken away meanwhile: nothing saved, no orphan.
    const QString gone =
        "The guest or the venue detail chosen is no longer in the database.\n"
        "Please cancel and open this window again.";
    for (const char* removal : {"Delete From Guests Where GuestNo = ?", "Delete From VenueDetails Where VenueDetailID = ?"}) {
        SCOPED_TRACE(removal);
        const QString before = venueSnapshot();
        run(stay, 0, [&](frmAssignVenue& w) {
            fill(w, "Restaurant", "Table 2", shown::date(2026, 12, 4), QTime(21, 0),
                 QString(removal).contains("Guests") ? "Bob" : "Ann");
            conn().execute(removal, {QString(removal).contains("Guests") ? bob : table2});
            prompts.expectMessage(gone, prompts::Icon::Information, Title);
            w.cmdAssign->click();
            w.cmdClose->click();
        });
        EXPECT_EQ(count("Select Count(*) From VenueBookings Where GuestNo = ? Or VenueDetailID = ?", {bob, table2}), 0);
        EXPECT_EQ(venueOrphans(), 0);
    }
}

TEST_F(VenueEditor, NotesRefuseQuotesTypedAndPasted) {
    run(stay, 0, [this](frmAssignVenue& w) {
        QApplication::setActiveWindow(&w);
        w.txtNotes->setFocus();
        keyClicks(w.txtNotes, "Tom's \"big\" day");
        EXPECT_EQ(w.txtNotes->toPlainText(), "Toms big day");
        EXPECT_EQ(prompts.beeps(), 3);
        QApplication::clipboard()->setText(" - it's \"fine\"");
        w.txtNotes->paste();
        EXPECT_EQ(w.txtNotes->toPlainText(), "Toms big day - its fine");
        EXPECT_EQ(prompts.beeps(), 4);
        w.cboArriveDate->setCurrentIndex(0);
        w.cmdAssign->click();
    });
    EXPECT_EQ(text("Select Notes From VenueBookings Where GuestNo = ?", {ann}), "Toms big day - its fine");
}

TEST_F(VenueEditor, EnterAssignsEscapeDoesNotCancelAndTabFollowsTheEntries) {
    run(stay, 0, [this](frmAssignVenue& w) {
        QApplication::setActiveWindow(&w);
        w.cboVenue->setFocus();
        keyClick(w.cboVenue, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()) << "Escape is not Cancel";
        prompts.expectMessage(NoDay);
        keyClick(w.cboVenue, Qt::Key_Return);
        prompts.verify();

        w.cboGuests->setFocus();
        for (const char* next : {"cboVenue", "cboVenueDetail", "cboArriveDate", "DTArriveTime", "txtNotes",
                                 "cmdCheckAvailability", "cmdAssign", "cmdClose"}) {
            QWidget* now = tab();
            // Tab steps through the time picker's hours, minutes and seconds first.
            for (int i = 0; i < 2 && now == w.DTArriveTime && QString(next) != "DTArriveTime"; ++i) now = tab();
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->objectName().toStdString(), next);
        }
        w.cboArriveDate->setCurrentIndex(2);
        w.cboArriveDate->setFocus();
        keyClick(w.cboArriveDate, Qt::Key_Enter);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(count("Select Count(*) From VenueBookings Where GuestNo = ? And ArriveDate = '2026-12-03'", {ann}), 1);
}

}  // namespace
