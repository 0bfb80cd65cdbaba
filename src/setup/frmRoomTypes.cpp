/*
 * Edits the hotel's list of room types on top of TableEditor. The constructor hands the base its
 * dialog texts, the room-types table and an icon, and adds one name field. The overridden hooks
 * then check and insert a new name, shape an edited name, render each row for the list and delete
 * a type. Deleting goes through the bookings cascade rather than the setup table alone, because
 * rooms, their booking lines and rates hang on the type.
 */
#include "setup/frmRoomTypes.h"

#include "domain/bookings/cascades.h"
#include "domain/setup/setuptables.h"
#include "core/globals.h"
#include "core/textrules.h"
#include "platform/desktop/prompts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

frmRoomTypes::frmRoomTypes()
    : TableEditor(
          {
              QStringLiteral("Add / Remove Room Types"),
              QStringLiteral("Add / Remove Room Types"),
              QStringLiteral("Add or Remove the room types used in the hotel, motel or guest house."),
              QStringLiteral("New Room Type"),
              QStringLiteral("Current Room Types in Database"),
              QStringLiteral("Please select a room type to be edited."),
              QStringLiteral("Please select a room type to be removed."),
              QStringLiteral("Are you sure you want to remove this room type?\n"
                             "Removing this room type will remove all of the room history and all "
                             "rooms associated with this room type."),
              QStringLiteral("Please enter the new room type."),
              QStringLiteral("addremoveroomtypes"),
              QStringLiteral("room type"),
          },
          setup::roomTypesTable(), QStringLiteral(":/tb_rooms.png")) {
    setObjectName(QStringLiteral("frmRoomTypes"));

    txtRoomRate = new QLineEdit(Frame1);
    txtRoomRate->setObjectName(QStringLiteral("txtRoomRate"));
    Label2 = new QLabel(QStringLiteral("Room Type:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    addEntry(Label2, txtRoomRate);
    properCaseOnLeave(txtRoomRate);

    setColumns({QStringLiteral("Room Type ID"), QStringLiteral("Room Type")}, {0, 0.92});
}

// Column 0 is the type's ID and column 1 its name, both shown as text, so every row passed in must
// hold at least two values.
QStringList frmRoomTypes::rowTexts(const QVariantList& row) const { return {db::toText(row[0]), db::toText(row[1])}; }

bool frmRoomTypes::checkInsert() {
    // Trimming first means an entry of only blanks, such as "   ", is refused like an empty one
    // and the focus goes back to the field.
    if (txtRoomRate->text().trimmed().isEmpty()) {
        prompts::inform(QStringLiteral("Please enter a room type!"));
        txtRoomRate->setFocus();
        return false;
    }
    return true;
}

bool frmRoomTypes::insertRow(db::Connection& c) {
    // The text is trimmed before proper casing, so "  double  " is stored as the proper-cased
    // "double" without its outer blanks.
    const QString name = textrules::properCase(txtRoomRate->text().trimmed());
    setup::addRoomType(c, name);
    return true;
}

QVariantList frmRoomTypes::editValues() const {
    // The answer is kept as typed (blanks included), only turned to proper case.
    return {textrules::properCase(editAnswer)};
}

bookings::WriteResult frmRoomTypes::deleteRows(db::Connection& c, qint64 key) {
    // The type's rooms go with their booking lines and rates, and the bookings that held
    // them are priced again (refused when one could not be priced without them).
    return bookings::deleteRoomType(c, key, app::HotelSettings);
}
