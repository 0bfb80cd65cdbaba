/*
 * Edits the venues table through the shared TableEditor window. The constructor gives the base its
 * prompt texts, table and icon, adds one name box to Frame1 and sets two columns. The overrides
 * cover what is special to venues: rowTexts turns a row into list text, checkInsert and insertRow
 * check and add a name in proper case, editValues recases the answer to an edit, and deleteRows
 * removes a venue by its key.
 */
#include "venues/frmVenues.h"

#include "core/textrules.h"
#include "domain/venues/venuetables.h"
#include "platform/desktop/prompts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmVenues::frmVenues()
    : TableEditor(
          {
              QStringLiteral("Add / Remove Venues"),
              QStringLiteral("Add / Remove Venues"),
              QStringLiteral("Add or Remove the venues used in the hotel, motel or guest house."),
              QStringLiteral("New Venue"),
              QStringLiteral("Current Venues in Database"),
              QStringLiteral("Please select a venue to be edited."),
              QStringLiteral("Please select a venue to be removed."),
              QStringLiteral("Are you sure you want to remove this venue?\n"
                             "Removing this venue will remove all of the venue details and venue bookings "
                             "associated with this venue."),
              QStringLiteral("Please enter the new venue."),
              QStringLiteral("addremovevenues"),
              QStringLiteral("venue"),
          },
          venues::venuesTable(), QStringLiteral(":/tb_bookings.png")) {
    setObjectName(QStringLiteral("frmVenues"));

    txtVenue = new QLineEdit(Frame1);
    txtVenue->setObjectName(QStringLiteral("txtVenue"));
    Label2 = new QLabel(QStringLiteral("Venue:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    addEntry(Label2, txtVenue);
    textrules::apply(txtVenue, textrules::Quotes, textrules::Case::AsTyped);
    // Typing keeps its case, and the name is recased when focus leaves the box. insertRow recases
    // it again when saving.
    properCaseOnLeave(txtVenue);

    // The ID column gets width 0 and the name column gets all of 0.92.
    setColumns({QStringLiteral("Venue ID"), QStringLiteral("Venue Name")}, {0, 0.92});
    // Enter closes the window; a row is added only by its own button.
    setEnterButton(cmdClose);
}

// A row is the venue key followed by its name, and both are converted with db::toText.
QStringList frmVenues::rowTexts(const QVariantList& row) const { return {db::toText(row[0]), db::toText(row[1])}; }

bool frmVenues::checkInsert() {
    // The name is trimmed only for the emptiness test, so a name of just blanks is refused.
    const QString name = txtVenue->text().trimmed();
    if (name.isEmpty()) {
        prompts::inform(QStringLiteral("Please enter a venue!"));
        txtVenue->setFocus();
        return false;
    }
    return true;
}

bool frmVenues::insertRow(db::Connection& c) {
    // A venue has no parent row that could have disappeared, so unlike a venue detail the insert
    // is always reported as done.
    venues::addVenue(c, textrules::properCase(txtVenue->text().trimmed()));
    return true;
}

QVariantList frmVenues::editValues() const {
    // Only the emptiness test trims: the name is stored as answered, in proper case.
    return {textrules::properCase(editAnswer)};
}

bookings::WriteResult frmVenues::deleteRows(db::Connection& c, qint64 key) {
    // The venue's details and their venue bookings go with it.
    venues::deleteVenue(c, key);
    return {};
}
