#include "bookings/frmAssignRooms.h"

#include "domain/bookings/bookingrooms.h"
#include "domain/bookings/bookingrows.h"
#include "bookings/frmAssignRoom.h"
#include "bookings/frmRoomAvailability.h"
#include "core/globals.h"
#include "core/formparts.h"
#include "core/listview.h"
#include "core/help.h"
#include "core/modCommonFunctions.h"
#include "core/clsDBConnection.h"
#include "platform/database.h"
#include "platform/desktop/prompts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& text, QWidget* parent, const char* name) {
    return formparts::button(parent, QString::fromLatin1(name), text);
}

QTreeWidget* list(QWidget* parent, const char* name, const QString& accessible) {
    return formparts::list(parent, QString::fromLatin1(name), accessible);
}

const QString kNoRoom = QStringLiteral("No room has been selected!");
constexpr int kRoomNameColumn = 1;

}  // namespace

frmAssignRooms::frmAssignRooms() {
    setObjectName(QStringLiteral("frmAssignRooms"));
    setWindowTitle(QStringLiteral("Assign Rooms"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    fraAvailable = new QGroupBox(QStringLiteral("Available Rooms"), this);
    fraAvailable->setObjectName(QStringLiteral("fraAvailable"));
    ListView1 = list(fraAvailable, "ListView1", QStringLiteral("Available Rooms"));
    auto* av = new QVBoxLayout(fraAvailable);
    av->addWidget(ListView1);

    fraAssigned = new QGroupBox(QStringLiteral("Assigned Rooms"), this);
    fraAssigned->setObjectName(QStringLiteral("fraAssigned"));
    ListView2 = list(fraAssigned, "ListView2", QStringLiteral("Assigned Rooms"));
    lblRoomsToAssign = new QLabel(QStringLiteral("Total number of rooms to assign: 0"), fraAssigned);
    lblRoomsToAssign->setObjectName(QStringLiteral("lblRoomsToAssign"));
    lblRoomsAssigned = new QLabel(QStringLiteral("Total number of assigned rooms: 0"), fraAssigned);
    lblRoomsAssigned->setObjectName(QStringLiteral("lblRoomsAssigned"));
    auto* sv = new QVBoxLayout(fraAssigned);
    sv->addWidget(ListView2, 1);
    sv->addWidget(lblRoomsToAssign);
    sv->addWidget(lblRoomsAssigned);

    cmdAssign = button(QStringLiteral("Assign >"), this, "cmdAssign");
    cmdEdit = button(QStringLiteral("Edit"), this, "cmdEdit");
    cmdRemove = button(QStringLiteral("< Remove"), this, "cmdRemove");
    cmdRemoveAll = button(QStringLiteral("<< Remove All"), this, "cmdRemoveAll");
    cmdHelp = button(QStringLiteral("Help"), this, "cmdHelp");
    cmdClose = button(QStringLiteral("Close"), this, "cmdClose");
    for (QPushButton* b : {cmdAssign, cmdEdit, cmdRemove, cmdRemoveAll, cmdHelp, cmdClose})
        b->setMinimumSize(formparts::scaled(90), formparts::scaled(25));

    freeList_ = new ListView(ListView1);
    assignedList_ = new ListView(ListView2);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(cmdAssign);
    middle->addWidget(cmdEdit);
    middle->addSpacing(12);
    middle->addWidget(cmdRemove);
    middle->addWidget(cmdRemoveAll);
    middle->addStretch();

    auto* frames = new QHBoxLayout;
    frames->addWidget(fraAvailable, 1);
    frames->addLayout(middle);
    frames->addWidget(fraAssigned, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdHelp);
    bottom->addStretch();
    bottom->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames, 1);
    layout->addLayout(bottom);
    resize(formparts::scaled(840), formparts::scaled(380));

    const QList<QWidget*> chain = {ListView1,    cmdAssign, cmdEdit, cmdRemove,
                                   cmdRemoveAll, ListView2, cmdHelp, cmdClose};
    for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);

    connect(cmdAssign, &QPushButton::clicked, this, &frmAssignRooms::cmdAssign_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmAssignRooms::cmdEdit_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmAssignRooms::cmdRemove_Click);
    connect(cmdRemoveAll, &QPushButton::clicked, this, &frmAssignRooms::cmdRemoveAll_Click);
    connect(cmdHelp, &QPushButton::clicked, this, [] { help::show(QStringLiteral("assignrooms")); });
    connect(cmdClose, &QPushButton::clicked, this, &frmAssignRooms::close);
}

frmAssignRooms::~frmAssignRooms() = default;

qint64 frmAssignRooms::selectedFreeRoom() const { return freeList_->selectedKey(); }
qint64 frmAssignRooms::selectedAssignedRoom() const { return assignedList_->selectedKey(); }

Found frmAssignRooms::loadinitialdata(qint64 bookingNo) {
    bookingNo_ = bookingNo;
    freeList_->setColumns(
        {QStringLiteral("Room No"), QStringLiteral("Room Name"), QStringLiteral("Room Type"), QStringLiteral("Attribute")},
        {0, 0.30, 0.32, 0.30});
    assignedList_->setColumns({QStringLiteral("Room No"), QStringLiteral("Room Name"), QStringLiteral("Guest Name")},
                              {0, 0.35, 0.57});
    return refreshList();
}

Found frmAssignRooms::refreshList() {
    bookings::BookingRooms rooms;
    try {
        connection_.open();
        rooms = bookings::bookingRooms(connection_.get(), bookingNo_);
    } catch (const app::Failure& e) {
        // What could not be read is not gone: the lists stay as they were, and nothing is
        // assigned from them until they can be read again.
        cmdAssign->setEnabled(false);
        prompts::tellListUnread(e, ListView1->topLevelItemCount() + ListView2->topLevelItemCount() > 0);
        return Found::Unread;
    }
    const bool there = rooms.there;
    int roomsAssigned = 0;
    freeList_->clear();
    assignedList_->clear();
    listedGuests_.clear();
    if (there) {
        arrival_ = rooms.arrival;
        departure_ = rooms.departure;
        roomsWanted_ = rooms.roomsWanted;
        for (const QStringList& row : rooms.free) freeList_->addRow(row);
        if (!rooms.free.isEmpty()) freeList_->sortBy(kRoomNameColumn, freeList_->sortAscending());
        roomsAssigned = int(rooms.assigned.size());
        for (const QStringList& row : rooms.assigned) assignedList_->addRow(row);
        if (roomsAssigned > 0) assignedList_->sortBy(kRoomNameColumn, assignedList_->sortAscending());
        listedGuests_ = rooms.guests;
    }

    // Nothing is picked after a refresh, and no row may look as if it were.
    for (QTreeWidget* t : {ListView1, ListView2}) {
        t->clearSelection();
        t->setCurrentItem(nullptr);
    }

    if (frmRoomAvailability::isShown()) frmRoomAvailability::loaded()->refreshData();

    // No more rooms than the booking wants, until one is removed or the count raised;
    // none for a booking that is gone.
    cmdAssign->setEnabled(there && roomsAssigned < roomsWanted_);
    lblRoomsToAssign->setText(QStringLiteral("Total number of rooms to assign: %1").arg(there ? roomsWanted_ : 0));
    lblRoomsAssigned->setText(QStringLiteral("Total number of assigned rooms: %1").arg(roomsAssigned));
    return there ? Found::There : Found::Gone;
}

void frmAssignRooms::clearBookingTotal() {
    if (frmRoomAvailability* w = frmRoomAvailability::loaded()) w->clearTotal();
}

void frmAssignRooms::editRoom(qint64 roomNo) {
    frmAssignRoom& room = frmAssignRoom::instance();
    switch (room.loadinitialdata(bookingNo_, roomNo)) {
    case Found::There: prompts::showModal(room); break;
    case Found::Gone:
        frmAssignRoom::unload();
        prompts::inform(bookings::goneMessage(bookingNo_));
        break;
    case Found::Unread:
        // Told once by the room's dialog; the lists stay as they are.
        frmAssignRoom::unload();
        return;
    }
    refreshList();
}

void frmAssignRooms::cmdAssign_Click() {
    const qint64 room = selectedFreeRoom();
    if (room == 0) return prompts::inform(kNoRoom);
    editRoom(room);
    clearBookingTotal();
}

void frmAssignRooms::cmdEdit_Click() {
    // A changed guest count clears the total in the room dialog itself; a name does not
    // change the price.
    const qint64 room = selectedAssignedRoom();
    if (room == 0) return prompts::inform(kNoRoom);
    editRoom(room);
}

void frmAssignRooms::cmdRemove_Click() {
    const qint64 room = selectedAssignedRoom();
    if (room == 0) return prompts::inform(kNoRoom);
    if (!prompts::askYesNo(QStringLiteral("Are you sure you want to remove this room?\n"
                                          "Removing this room will also remove any venue bookings made."),
                           prompts::Icon::Exclamation))
        return;
    bookings::WriteResult done;
    try {
        connection_.open();
        done = bookings::removeListedRoom(connection_.get(), bookingNo_, room, listedGuests_.value(room), app::HotelSettings);
    } catch (const app::Failure& e) {
        prompts::tellFailure(e, prompts::Work::Change);
        return;
    }
    if (!removedFromBooking(done)) return;
    refreshList();
    clearBookingTotal();
}

bool frmAssignRooms::removedFromBooking(const bookings::WriteResult& done) {
    switch (done.outcome) {
    case bookings::WriteResult::Outcome::Written:
        if (frmRoomAvailability* w = frmRoomAvailability::loaded()) w->moneyRepriced(done.money);
        return true;
    // Nothing was removed. The list is read again first, so the message speaks of the
    // room as it shows it now.
    case bookings::WriteResult::Outcome::Changed: refreshList(); break;
    case bookings::WriteResult::Outcome::Gone:
    case bookings::WriteResult::Outcome::Unpriceable:
    case bookings::WriteResult::Outcome::RoomTaken: break;
    }
    prompts::inform(done.message);
    return false;
}

void frmAssignRooms::cmdRemoveAll_Click() {
    if (!prompts::askYesNo(QStringLiteral("Are you sure you want to remove all rooms?\n"
                                          "Removing all rooms will also remove any venue bookings made."),
                           prompts::Icon::Exclamation))
        return;
    bookings::WriteResult done;
    try {
        connection_.open();
        // Every room the booking holds, listed here or not.
        done = bookings::removeAllRooms(connection_.get(), bookingNo_, app::HotelSettings);
    } catch (const app::Failure& e) {
        prompts::tellFailure(e, prompts::Work::Change);
        return;
    }
    if (!removedFromBooking(done)) return;
    refreshList();
    clearBookingTotal();
}
