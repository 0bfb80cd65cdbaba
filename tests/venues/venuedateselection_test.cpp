/*
 * Tests the dialog that picks a venue and an arrive date: its captions, how its venue list is
 * ordered and keyed, and what Select, Cancel, an empty table and a failed read leave behind. The
 * use helper first registers a modal expectation whose callback drives the dialog while it is
 * shown. It then takes the singleton instance, loads its data and shows it modally, returning the
 * dialog's result. The chosen venue, date and cancel flag are read afterwards through static
 * functions, which keep their values after the dialog unloads. TearDown unloads the singleton and
 * flushes deferred deletes, so each test gets a fresh instance.
 */
#include "support/fixture.h"
#include "venues/frmVenueDateSelection.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Delivers pending DeferredDelete events so that objects scheduled with deleteLater are really
// destroyed; without this, a window that was unloaded could still exist when isLoaded or a new
// instance is checked.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class VenueDateSelection : public QuorvelTest {
protected:
    // Unloads before flushing so the deletion that unload schedules is carried out before the base
    // fixture tears down.
    void TearDown() override {
        frmVenueDateSelection::unload();
        flushDeletes();
        QuorvelTest::TearDown();
    }
    // Inserts a row with only a name and returns its new key; passing an empty QVariant stores a
    // Null name.
    qint64 addVenue(const QVariant& name) { return conn().insert("Venues", {"VenueName"}, {name}); }

    // One use of the dialog as the day view makes it; action drives the shown dialog.
    int use(const std::function<void(frmVenueDateSelection&)>& action) {
        int result = -1;
        // The expectation must be registered before showModal, because its callback runs while the
        // dialog is up; it reports d.result() after the action so the prompts layer can hand that
        // value back.
        prompts.expectModal("frmVenueDateSelection", [&](QDialog& d) {
            action(static_cast<frmVenueDateSelection&>(d));
            return d.result();
        });
        frmVenueDateSelection& d = frmVenueDateSelection::instance();
        // Loading must come before showing: it fills the combo and resets the picker, which is why
        // each use opens on the first venue and the fixed date.
        d.loadinitialdata();
        result = prompts::showModal(d);
        // Destroys the dialog that closed during showModal so that callers can check isLoaded and
        // the static getters on a window that is gone.
        flushDeletes();
        return result;
    }
};

// Checks the dialog without showing it, so only what loadinitialdata sets is tested; the four
// venues are added out of order, with one duplicate name and one Null name.
TEST_F(VenueDateSelection, ShowsItsCaptionsAndEveryVenueByNameWithItsKey) {
    const qint64 terrace = addVenue("Terrace");
    const qint64 garden1 = addVenue("Garden");
    const qint64 garden2 = addVenue("Garden");
    const qint64 unnamed = addVenue(QVariant());

    frmVenueDateSelection& d = frmVenueDateSelection::instance();
    d.loadinitialdata();
    EXPECT_EQ(d.windowTitle(), "Select Venue and Arrive Date:");
    EXPECT_EQ(d.Label8->text(), "Select Venue and Arrive Date");
    EXPECT_EQ(d.Label11->text(), "Please select the required venue and arrive date to view bookings");
    EXPECT_EQ(d.fraSelect->title(), "Please select");
    EXPECT_EQ(d.Label1->text(), "Venue:");
    EXPECT_EQ(d.Label1->buddy(), d.cboVenue);
    EXPECT_EQ(d.Label2->text(), "Arrive Date:");
    EXPECT_EQ(d.Label2->buddy(), d.DTDatePicker);
    EXPECT_EQ(d.cmdSelect->text(), "Select");
    EXPECT_TRUE(d.cmdSelect->isDefault());
    EXPECT_EQ(d.cmdCancel->text(), "Cancel");
    // Every test in this file expects this same date where it calls the date today.
    EXPECT_EQ(d.DTDatePicker->date(), QDate(2026, 12, 9));

    ASSERT_EQ(d.cboVenue->count(), 4);
    EXPECT_EQ(d.cboVenue->currentIndex(), 0);
    // A Null name sorts first and shows as empty; two venues of one name keep their own keys.
    EXPECT_EQ(d.cboVenue->itemText(0), "");
    EXPECT_EQ(d.cboVenue->itemData(0).toLongLong(), unnamed);
    EXPECT_EQ(d.cboVenue->itemText(1), "Garden");
    EXPECT_EQ(d.cboVenue->itemText(2), "Garden");
    // Compared as a set because the two Garden rows may come back in either order.
    EXPECT_EQ(QSet<qint64>({d.cboVenue->itemData(1).toLongLong(), d.cboVenue->itemData(2).toLongLong()}),
              QSet<qint64>({garden1, garden2}));
    EXPECT_EQ(d.cboVenue->itemText(3), "Terrace");
    EXPECT_EQ(d.cboVenue->itemData(3).toLongLong(), terrace);
}

// Case is ignored when sorting: by code point 'T' comes before 'b', yet the lowercase "ballroom"
// is expected at index 0 and is the venue returned.
TEST_F(VenueDateSelection, SelectUntouchedGivesTheFirstVenueByNameAndToday) {
    addVenue("Terrace");
    const qint64 ballroom = addVenue("ballroom");
    const int r = use([](frmVenueDateSelection& d) { d.cmdSelect->click(); });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_FALSE(frmVenueDateSelection::isCancelled());
    EXPECT_EQ(frmVenueDateSelection::getSelectedVenue(), ballroom);
    EXPECT_EQ(frmVenueDateSelection::getSelectedDate(), QDate(2026, 12, 9));
    // Select also unloads the dialog.
    EXPECT_FALSE(frmVenueDateSelection::isLoaded());
}

TEST_F(VenueDateSelection, SelectGivesTheChosenVenueAndADayOfAnotherYear) {
    addVenue("Ballroom");
    const qint64 terrace = addVenue("Terrace");
    use([](frmVenueDateSelection& d) {
        // Index 1 is Terrace because Ballroom sorts first; the leap day in 2028 shows that the
        // date is taken from the picker as set.
        d.cboVenue->setCurrentIndex(1);
        d.DTDatePicker->setDate(QDate(2028, 2, 29));
        d.cmdSelect->click();
    });
    EXPECT_FALSE(frmVenueDateSelection::isCancelled());
    EXPECT_EQ(frmVenueDateSelection::getSelectedVenue(), terrace);
    EXPECT_EQ(frmVenueDateSelection::getSelectedDate(), QDate(2028, 2, 29));
}

// Three uses in a row: Select with Terrace and 2027-03-01, then Cancel after changing the date,
// then Select untouched.
TEST_F(VenueDateSelection, CancelKeepsTheLastChoiceAndNextUseStartsAfresh) {
    addVenue("Ballroom");
    const qint64 terrace = addVenue("Terrace");
    use([](frmVenueDateSelection& d) {
        d.cboVenue->setCurrentIndex(1);
        d.DTDatePicker->setDate(QDate(2027, 3, 1));
        d.cmdSelect->click();
    });

    const int r = use([](frmVenueDateSelection& d) {
        // Each use opens on today and the first venue, whatever was chosen before.
        EXPECT_EQ(d.DTDatePicker->date(), QDate(2026, 12, 9));
        EXPECT_EQ(d.cboVenue->currentIndex(), 0);
        EXPECT_FALSE(frmVenueDateSelection::isCancelled());
        d.DTDatePicker->setDate(QDate(2027, 5, 5));
        d.cmdCancel->click();
    });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_TRUE(frmVenueDateSelection::isCancelled());
    EXPECT_FALSE(frmVenueDateSelection::isLoaded());
    // Cancel left the earlier choice in place: the date is still 2027-03-01, not the 2027-05-05
    // set just before Cancel.
    EXPECT_EQ(frmVenueDateSelection::getSelectedDate(), QDate(2027, 3, 1));

    // The next use is no longer cancelled.
    use([](frmVenueDateSelection& d) { d.cmdSelect->click(); });
    // The cancel flag is cleared again by a later use that selects.
    EXPECT_FALSE(frmVenueDateSelection::isCancelled());
    // The untouched third use gives Ballroom at index 0, not the Terrace chosen two uses before.
    EXPECT_NE(frmVenueDateSelection::getSelectedVenue(), terrace);
}

TEST_F(VenueDateSelection, SelectWithNoVenuesGivesNoVenue) {
    const int r = use([](frmVenueDateSelection& d) {
        EXPECT_EQ(d.cboVenue->count(), 0);
        d.cmdSelect->click();
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_FALSE(frmVenueDateSelection::isCancelled());
    // With an empty list the selected venue comes back as 0.
    EXPECT_EQ(frmVenueDateSelection::getSelectedVenue(), 0);
    EXPECT_EQ(frmVenueDateSelection::getSelectedDate(), QDate(2026, 12, 9));
}

TEST_F(VenueDateSelection, ReadFailureIsShownAndTheListStaysEmpty) {
    addVenue("Ballroom");
    // Dropping the table makes the read in loadinitialdata fail; the message expectation must be
    // set first because the message appears during loading.
    conn().execute("Drop Table Venues");
    prompts.expectMessageContaining("Venues");
    frmVenueDateSelection& d = frmVenueDateSelection::instance();
    d.loadinitialdata();
    EXPECT_EQ(prompts.lastIcon(), prompts::Icon::Information);
    EXPECT_EQ(d.cboVenue->count(), 0);
}

}  // namespace
