#include "setup/frmAddRemoveRooms.h"

#include "domain/bookings/cascades.h"
#include "domain/setup/setuptables.h"
#include "core/globals.h"
#include "core/textrules.h"
#include "platform/desktop/prompts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

frmAddRemoveRooms::frmAddRemoveRooms()
    : TableEditor(
          {
              QStringLiteral("Add / Remove Room Names"),
              QStringLiteral("Add / Remove Room Names"),
              QStringLiteral("Add or Remove the room names used by the hotel, motel or guest house."),
              QStringLiteral("New Room"),
              QStringLiteral("Current Rooms in Database"),
              QStringLiteral("Please select a room to be edited."),
              QStringLiteral("Please select a room to be removed."),
              QStringLiteral("Are you sure you want to remove this room?\n"
                             "Removing this room will also delete the rooms booking history."),
              QStringLiteral("Please enter the new room name."),
              QStringLiteral("addremoverooms"),
              QStringLiteral("room"),
          },
          setup::roomsTable(), QStringLiteral(":/tb_rooms.png")) {
    setObjectName(QStringLiteral("frmAddRemoveRooms"));

    txtRoomNo = new QLineEdit(Frame1);
    txtRoomNo->setObjectName(QStringLiteral("txtRoomNo"));
    Label1 = new QLabel(QStringLiteral("Room Name:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    addEntry(Label1, txtRoomNo);
    // Typed characters: quotes dropped with a beep, the rest in capitals. Pasted text
    // stays as it came; every value is a bound parameter, so a quote is safe.
    textrules::applyToTyped(txtRoomNo, textrules::Quotes, textrules::Case::Upper);

    cboRoomType = new QComboBox(Frame1);
    cboRoomType->setObjectName(QStringLiteral("cboRoomType"));
    Label2 = new QLabel(QStringLiteral("Room Type:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    addEntry(Label2, cboRoomType);

    txtRoomAttribute = new QLineEdit(Frame1);
    txtRoomAttribute->setObjectName(QStringLiteral("txtRoomAttribute"));
    Label3 = new QLabel(QStringLiteral("Room Attribute:"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    addEntry(Label3, txtRoomAttribute);
    properCaseOnLeave(txtRoomAttribute);

    setColumns({QStringLiteral("Room No"), QStringLiteral("Room Name"), QStringLiteral("Room Type"),
                QStringLiteral("Attribute"), QStringLiteral("Room State")},
               {0, 0.31, 0.31, 0.30, 0});
}

void frmAddRemoveRooms::loadLookups(db::Connection& c) {
    // Filled once per opening: a type added elsewhere shows the next time.
    cboRoomType->clear();
    for (const setup::Choice& type : setup::roomTypeChoices(c)) cboRoomType->addItem(type.text, type.key);
    if (cboRoomType->count() > 0) cboRoomType->setCurrentIndex(0);
}

QStringList frmAddRemoveRooms::rowTexts(const QVariantList& row) const {
    return {db::toText(row[0]), db::toText(row[1]), db::toText(row[2]), db::toText(row[3]), db::toText(row[4])};
}

bool frmAddRemoveRooms::checkInsert() {
    const QString name = txtRoomNo->text().trimmed();
    if (name.isEmpty()) {
        prompts::inform(QStringLiteral("Please enter a room name."));
        txtRoomNo->setFocus();
        return false;
    }
    if (cboRoomType->currentIndex() < 0) {
        prompts::inform(QStringLiteral("Please select a room type!"));
        return false;
    }
    if (txtRoomAttribute->text().trimmed().isEmpty()) {
        prompts::inform(QStringLiteral("Please enter a room attribute.\nFor example, Sea View, 3 bed etc..."));
        txtRoomAttribute->setFocus();
        return false;
    }
    return true;
}

bool frmAddRemoveRooms::insertRow(db::Connection& c) {
    const qint64 type = cboRoomType->currentData().toLongLong();
    setup::addRoom(c, txtRoomNo->text().trimmed(), type, textrules::properCase(txtRoomAttribute->text().trimmed()));
    return true;
}

QVariantList frmAddRemoveRooms::editValues() const {
    // Only the emptiness test trims: the name is stored as answered, quotes included, in
    // capitals.
    return {textrules::upperCase(editAnswer)};
}

bookings::WriteResult frmAddRemoveRooms::deleteRows(db::Connection& c, qint64 key) {
    // The room's booking lines go with it, and the bookings that held it are priced again
    // (refused when one could not be priced without it).
    return bookings::deleteRoom(c, key, app::HotelSettings);
}
