#include "venues/frmAssignVenues.h"

#include "domain/bookings/cascades.h"
#include "domain/venues/venuebookings.h"
#include "bookings/frmRoomAvailability.h"
#include "platform/dates.h"
#include "core/formparts.h"
#include "core/listview.h"
#include "core/help.h"
#include "core/modCommonFunctions.h"
#include "platform/desktop/prompts.h"
#include "venues/frmAssignVenue.h"
#include "platform/dberror.h"
#include "platform/storedvalues.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A stored day or time as the system shows it; a value that is not one is shown as stored.
QString dayText(const QVariant& v) {
    const QDate d = db::toDate(v);
    return d.isValid() ? dates::toShort(d) : NullToString(v);
}
QString timeText(const QVariant& v) {
    const QTime t = db::toTime(v);
    return t.isValid() ? dates::timeText(t) : NullToString(v);
}

}  // namespace

frmAssignVenues::frmAssignVenues() {
    setObjectName(QStringLiteral("frmAssignVenues"));
    setWindowTitle(QStringLiteral("Venue Booking"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    Frame1 = new QGroupBox(QStringLiteral("Venue Bookings"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lstVenueDetails = new QTreeWidget(Frame1);
    lstVenueDetails->setObjectName(QStringLiteral("lstVenueDetails"));
    lstVenueDetails->setAccessibleName(QStringLiteral("Venue Bookings"));
    list_ = new ListView(lstVenueDetails);

    cmdAssign = formparts::button(Frame1, QStringLiteral("cmdAssign"), QStringLiteral("Add New >"));
    cmdEdit = formparts::button(Frame1, QStringLiteral("cmdEdit"), QStringLiteral("Edit"));
    cmdRemove = formparts::button(Frame1, QStringLiteral("cmdRemove"), QStringLiteral("< Remove"));
    cmdRemoveAll = formparts::button(Frame1, QStringLiteral("cmdRemoveAll"), QStringLiteral("<< Remove All"));
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    cmdHelp = formparts::button(this, QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdClose = formparts::button(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    cmdClose->setDefault(true);
    for (QPushButton* b : {cmdAssign, cmdEdit, cmdRemove, cmdRemoveAll, cmdHelp, cmdClose})
        b->setMinimumWidth(formparts::scaled(100));

    auto* rowButtons = new QVBoxLayout;
    rowButtons->addWidget(cmdAssign);
    rowButtons->addWidget(cmdEdit);
    rowButtons->addSpacing(12);
    rowButtons->addWidget(cmdRemove);
    rowButtons->addWidget(cmdRemoveAll);
    rowButtons->addStretch();
    auto* frame = new QHBoxLayout(Frame1);
    frame->addWidget(lstVenueDetails, 1);
    frame->addLayout(rowButtons);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdHelp);
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addWidget(Line1);
    layout->addLayout(bottom);

    lstVenueDetails->setMinimumSize(formparts::scaled(560), formparts::scaled(220));
    resize(formparts::scaled(740), formparts::scaled(340));

    const QList<QWidget*> chain = {lstVenueDetails, cmdAssign, cmdEdit, cmdRemove, cmdRemoveAll, cmdHelp, cmdClose};
    for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);

    connect(cmdAssign, &QPushButton::clicked, this, &frmAssignVenues::cmdAssign_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmAssignVenues::cmdEdit_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmAssignVenues::cmdRemove_Click);
    connect(cmdRemoveAll, &QPushButton::clicked, this, &frmAssignVenues::cmdRemoveAll_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmAssignVenues::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

frmAssignVenues::~frmAssignVenues() = default;

void frmAssignVenues::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // A focused button takes Enter; anywhere else Enter is Close.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled())
            focused->click();
        else
            cmdClose->click();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

qint64 frmAssignVenues::selectedVenueBookingNo() const { return list_->selectedKey(); }

Found frmAssignVenues::loadinitialdata(qint64 bookingNo) {
    BookingNo = bookingNo;
    list_->setColumns({QStringLiteral("Venue Booking No"), QStringLiteral("Guest Name"), QStringLiteral("Venue"),
                       QStringLiteral("Detail"), QStringLiteral("Arrive Date"), QStringLiteral("Arrive Time")},
                      {0, 0.25, 0.18, 0.18, 0.17, 0.17});
    try {
        if (!bookings::bookingExists(connection_.open(), bookingNo)) return Found::Gone;
    } catch (const db::Error& e) {
        prompts::tellFailure(e, prompts::Work::Read);
        return Found::Unread;
    }
    refreshVenueBookingList();
    lstVenueDetails->setFocus();
    return Found::There;
}

void frmAssignVenues::refreshVenueBookingList() {
    QList<venuebookings::Listed> listed;
    try {
        listed = venuebookings::listOf(connection_.open(), BookingNo);
    } catch (const db::Error& e) {
        prompts::tellListUnread(e, lstVenueDetails->topLevelItemCount() > 0);
        return;
    }
    list_->clear();
    for (const venuebookings::Listed& v : listed)
        list_->addRow({QString::number(v.venueBookingNo), v.guestName, v.venueName, v.description,
                       dayText(v.arriveDate), timeText(v.arriveTime)});
    // The booking window's venue list shows the same venue bookings.
    if (frmRoomAvailability::isShown()) frmRoomAvailability::loaded()->refreshData();
    list_->forgetSelection();
}

void frmAssignVenues::editVenueBooking(qint64 venueBookingNo) {
    frmAssignVenue& editor = frmAssignVenue::instance();
    switch (editor.loadinitialdata(BookingNo, venueBookingNo)) {
    case Found::There: prompts::showModal(editor); break;
    case Found::Gone:
        frmAssignVenue::unload();
        prompts::inform(bookings::goneMessage(BookingNo));
        break;
    case Found::Unread:
        // Told once by the dialog; the list stays as it is.
        frmAssignVenue::unload();
        return;
    }
    // Saved or cancelled, the list is read again.
    refreshVenueBookingList();
}

void frmAssignVenues::cmdAssign_Click() { editVenueBooking(0); }

void frmAssignVenues::cmdEdit_Click() {
    const qint64 selected = selectedVenueBookingNo();
    if (selected == 0) return prompts::inform(QStringLiteral("Please select a venue to edit!"));
    editVenueBooking(selected);
}

void frmAssignVenues::cmdRemove_Click() {
    const qint64 selected = selectedVenueBookingNo();
    if (selected == 0) return prompts::inform(QStringLiteral("Please select a venue to delete!"));
    if (!prompts::askYesNo(QStringLiteral("Are you sure you want to remove this venue booking?"), prompts::Icon::Exclamation))
        return;
    bookings::WriteResult removed;
    try {
        removed = venuebookings::removeVenueBooking(connection_.open(), BookingNo, selected);
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        return;
    }
    // The booking was cancelled at another desk: nothing was removed.
    if (!removed.written()) return prompts::inform(removed.message);
    refreshVenueBookingList();
}

void frmAssignVenues::cmdRemoveAll_Click() {
    // Every venue booking of every guest of the booking, whether listed here or not.
    if (!prompts::askYesNo(QStringLiteral("Are you sure you want to remove all venue bookings?"), prompts::Icon::Exclamation))
        return;
    bookings::WriteResult removed;
    try {
        removed = venuebookings::removeAllVenueBookings(connection_.open(), BookingNo);
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        return;
    }
    // The booking was cancelled at another desk: nothing was removed.
    if (!removed.written()) return prompts::inform(removed.message);
    refreshVenueBookingList();
}

void frmAssignVenues::cmdHelp_Click() { help::show(QStringLiteral("assignvenues")); }
