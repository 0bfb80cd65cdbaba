#include "venues/frmVenues.h"

#include "core/textrules.h"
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
          QStringLiteral(":/tb_bookings.png")) {
    setObjectName(QStringLiteral("frmVenues"));

    txtVenue = new QLineEdit(Frame1);
    txtVenue->setObjectName(QStringLiteral("txtVenue"));
    Label2 = new QLabel(QStringLiteral("Venue:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    addEntry(Label2, txtVenue);
    textrules::apply(txtVenue, textrules::Quotes, textrules::Case::AsTyped);
    properCaseOnLeave(txtVenue);

    setColumns({QStringLiteral("Venue ID"), QStringLiteral("Venue Name")}, {0, 0.92});
    // Enter closes the window; a row is added only by its own button.
    setEnterButton(cmdClose);
}

QString frmVenues::listSql() const {
    return QStringLiteral("Select VenueID, VenueName From Venues Order By VenueName");
}

QStringList frmVenues::rowTexts(const db::Recordset& rs) const {
    return {db::toText(rs.value(QStringLiteral("VenueID"))), db::toText(rs.value(QStringLiteral("VenueName")))};
}

bool frmVenues::checkInsert() {
    const QString name = txtVenue->text().trimmed();
    if (name.isEmpty()) {
        prompts::inform(QStringLiteral("Please enter a venue!"));
        txtVenue->setFocus();
        return false;
    }
    return true;
}

bool frmVenues::insertRow(db::Connection& c) {
    c.insert(QStringLiteral("Venues"), {QStringLiteral("VenueName")}, {textrules::properCase(txtVenue->text().trimmed())});
    return true;
}

db::ColumnValues frmVenues::editValues() const {
    // Only the emptiness test trims: the name is stored as answered, in proper case.
    return {{QStringLiteral("VenueName"), textrules::properCase(editAnswer)}};
}

void frmVenues::deleteRows(db::Connection& c, qint64 key) {
    // The bookings of the venue's details first, then the details, then the venue. The
    // guests and room bookings those venue bookings belonged to stay.
    c.execute(QStringLiteral("Delete From VenueBookings Where VenueDetailID In "
                             "(Select VenueDetailID From VenueDetails Where VenueID = ?)"),
              {key});
    c.execute(QStringLiteral("Delete From VenueDetails Where VenueID = ?"), {key});
    c.execute(QStringLiteral("Delete From Venues Where VenueID = ?"), {key});
}
