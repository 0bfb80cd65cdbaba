/*
 * Edits the hotel's list of pricing-season names through the same TableEditor hooks as the room
 * types. The constructor passes the dialog texts, the seasons table and an icon, then adds one
 * name field. New names are trimmed, refused when blank and stored in proper case. Deleting
 * removes the season through the setup table directly, with no booking cascade.
 */
#include "setup/frmSeasons.h"

#include "core/textrules.h"
#include "domain/setup/setuptables.h"
#include "platform/desktop/prompts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

frmSeasons::frmSeasons()
    : TableEditor(
          {
              QStringLiteral("Add / Remove Seasons"),
              QStringLiteral("Add / Remove Seasons"),
              QStringLiteral("Add or Remove the season names used in the hotel, motel or guest house."),
              QStringLiteral("New Season"),
              QStringLiteral("Current Seasons in Database"),
              QStringLiteral("Please select a season to be edited."),
              QStringLiteral("Please select a season to be removed."),
              QStringLiteral("Are you sure you want to remove this season?\n"
                             "Removing this season will remove all of the room rates associated with this season."),
              QStringLiteral("Please enter the new season."),
              QStringLiteral("addremoveseasons"),
              QStringLiteral("season"),
          },
          setup::seasonsTable(), QStringLiteral(":/tb_bookings.png")) {
    setObjectName(QStringLiteral("frmSeasons"));

    txtSeason = new QLineEdit(Frame1);
    txtSeason->setObjectName(QStringLiteral("txtSeason"));
    Label2 = new QLabel(QStringLiteral("Season:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    addEntry(Label2, txtSeason);
    properCaseOnLeave(txtSeason);

    setColumns({QStringLiteral("Season ID"), QStringLiteral("Season Name")}, {0, 0.92});
}

// Column 0 is the season's ID and column 1 its name; a row with fewer than two values cannot be
// rendered.
QStringList frmSeasons::rowTexts(const QVariantList& row) const { return {db::toText(row[0]), db::toText(row[1])}; }

bool frmSeasons::checkInsert() {
    // A name of blanks only counts as empty and is refused before anything is written.
    if (txtSeason->text().trimmed().isEmpty()) {
        prompts::inform(QStringLiteral("Please enter a season!"));
        txtSeason->setFocus();
        return false;
    }
    return true;
}

bool frmSeasons::insertRow(db::Connection& c) {
    // Trimmed, then proper-cased, so stray outer blanks never reach the table.
    setup::addSeason(c, textrules::properCase(txtSeason->text().trimmed()));
    return true;
}

QVariantList frmSeasons::editValues() const {
    // Stored as answered (blanks included), in proper case.
    return {textrules::properCase(editAnswer)};
}

bookings::WriteResult frmSeasons::deleteRows(db::Connection& c, qint64 key) {
    // The season's rates go with it.
    setup::deleteSeason(c, key);
    // An empty WriteResult is returned because the season delete has no booking result to report.
    return {};
}
