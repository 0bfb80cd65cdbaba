/*
 * Edits the venue details table through the shared TableEditor window. The constructor gives the
 * base its prompt texts, table and icon, then adds a venue box and a detail box to Frame1 and sets
 * the list's three columns. The overrides cover what is special to details: loadLookups fills the
 * venue box from the database, checkInsert and insertRow check and add a row under the chosen
 * venue, editValues turns the edit answer into the stored description, and deleteRows removes a
 * detail by key. Each venue's key is kept as item data in the venue box, and insertRow reads it
 * back from there.
 */
#include "venues/frmVenueDetails.h"

#include "core/modCommonFunctions.h"
#include "core/textrules.h"
#include "domain/venues/venuetables.h"
#include "platform/desktop/prompts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// The venue list is filled when the window opens; another desk may remove a venue since.
const QString VenueGone =
    QStringLiteral("The selected venue is no longer in the database.\nPlease close this window and open it again.");

}  // namespace

frmVenueDetails::frmVenueDetails()
    : TableEditor(
          {
              QStringLiteral("Add / Remove Venue Details"),
              QStringLiteral("Add / Remove Venue Details"),
              QStringLiteral("Add or Remove the venue details used by the hotel, motel or guest house."),
              QStringLiteral("New Venue Detail"),
              QStringLiteral("Current Venue Details in Database"),
              QStringLiteral("Please select a venue detail to be edited."),
              QStringLiteral("Please select a venue detail to be removed."),
              QStringLiteral("Are you sure you want to remove this venue detail?\n"
                             "Removing the venue detail will also remove the venue booking history."),
              QStringLiteral("Please enter the new venue detail."),
              QStringLiteral("addremovevenuedetails"),
              QStringLiteral("venue detail"),
          },
          venues::venueDetailsTable(), QStringLiteral(":/tb_bookings.png")) {
    setObjectName(QStringLiteral("frmVenueDetails"));

    cboVenue = new QComboBox(Frame1);
    cboVenue->setObjectName(QStringLiteral("cboVenue"));
    Label1 = new QLabel(QStringLiteral("Venue:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    addEntry(Label1, cboVenue);

    txtVenueDetail = new QLineEdit(Frame1);
    txtVenueDetail->setObjectName(QStringLiteral("txtVenueDetail"));
    Label2 = new QLabel(QStringLiteral("Venue Detail:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    addEntry(Label2, txtVenueDetail);
    // Case is left as typed while the user types. properCaseOnLeave recases the text when focus
    // leaves the box, and insertRow recases it again when saving, so text saved without leaving
    // the box is stored the same way.
    textrules::apply(txtVenueDetail, textrules::Quotes, textrules::Case::AsTyped);
    properCaseOnLeave(txtVenueDetail);

    Label3 = new QLabel(QStringLiteral("Detail: i.e. table name or some other unique identifier"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    addNote(Label3);

    setHomeBox(txtVenueDetail);
    // The widths are listed in the same order as the titles: 0 for the ID column and 0.46 each for
    // name and detail, 0.92 in total, the same total that frmVenues gives its single name column.
    setColumns({QStringLiteral("Venue Detail ID"), QStringLiteral("Venue Name"), QStringLiteral("Venue Detail")},
               {0, 0.46, 0.46});
    // Enter is tied to Close rather than to an add command, as in frmVenues.
    setEnterButton(cmdClose);
}

void frmVenueDetails::loadLookups(db::Connection& c) {
    // Filled once per opening: a venue added elsewhere shows the next time.
    cboVenue->clear();
    // The text is the venue name the user sees and the data is the venue key, which insertRow
    // reads back through currentData.
    for (const setup::Choice& venue : venues::venueChoices(c)) cboVenue->addItem(venue.text, venue.key);
    // If there are no venues the box stays at index -1, and checkInsert then prompts instead of
    // adding a detail.
    if (cboVenue->count() > 0) cboVenue->setCurrentIndex(0);
}

QStringList frmVenueDetails::rowTexts(const QVariantList& row) const {
    // The row holds the key, the venue name and the detail, in the order of the column titles. The
    // two text columns go through NullToString instead of db::toText.
    return {db::toText(row[0]), NullToString(row[1]), NullToString(row[2])};
}

bool frmVenueDetails::checkInsert() {
    // An index of -1 means nothing is selected, which in practice means the venue box was empty
    // when loaded.
    if (cboVenue->currentIndex() < 0) {
        prompts::inform(QStringLiteral("Please select a venue!"));
        return false;
    }
    // The text is trimmed for this test, so a detail of only blanks, such as "   ", counts as
    // empty.
    const QString detail = txtVenueDetail->text().trimmed();
    if (detail.isEmpty()) {
        prompts::inform(QStringLiteral("Please enter a venue detail."));
        txtVenueDetail->setFocus();
        return false;
    }
    return true;
}

bool frmVenueDetails::insertRow(db::Connection& c) {
    const qint64 venue = cboVenue->currentData().toLongLong();
    // Added only while its venue exists.
    if (!venues::addVenueDetail(c, venue, textrules::properCase(txtVenueDetail->text().trimmed()))) {
        // A false result from addVenueDetail means the venue was removed after the box was filled.
        // Reopening the window reloads the box, and returning false reports that no row was added.
        prompts::inform(VenueGone);
        return false;
    }
    return true;
}

QVariantList frmVenueDetails::editValues() const {
    // Only the description changes, never the venue; stored as answered, in proper case.
    return {textrules::properCase(editAnswer)};
}

bookings::WriteResult frmVenueDetails::deleteRows(db::Connection& c, qint64 key) {
    // Its venue bookings go with it.
    venues::deleteVenueDetail(c, key);
    return {};
}
