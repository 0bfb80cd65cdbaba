#include "bookings/frmAssignRoom.h"

#include "domain/bookings/bookingrooms.h"
#include "domain/bookings/bookingrows.h"
#include "bookings/frmRoomAvailability.h"
#include "bookings/updown.h"
#include "core/globals.h"
#include "core/formparts.h"
#include "core/textrules.h"
#include "core/clsDBConnection.h"
#include "platform/database.h"
#include "platform/desktop/prompts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxPeople = 300;

QLineEdit* lockedBox(QWidget* parent, const char* name, const QString& text) {
    return formparts::lockedBox(parent, QString::fromLatin1(name), text);
}

QLabel* label(const QString& text, QWidget* buddy, QWidget* parent, const char* name) {
    return formparts::label(parent, QString::fromLatin1(name), text, buddy);
}

int countOf(const QLineEdit* box, const QString& what) {
    bool ok = false;
    const int n = box->text().trimmed().toInt(&ok);
    if (!ok)
        throw app::InputError(QStringLiteral("The number of %1 \"%2\" is not a whole number.").arg(what, box->text()));
    return n;
}

}  // namespace

frmAssignRoom::frmAssignRoom() {
    setObjectName(QStringLiteral("frmAssignRoom"));
    setWindowTitle(QStringLiteral("Assign Room"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    fraRoomAllocation = new QGroupBox(QStringLiteral("Room Allocation"), this);
    fraRoomAllocation->setObjectName(QStringLiteral("fraRoomAllocation"));
    QWidget* g = fraRoomAllocation;

    txtGuestName = new QLineEdit(g);
    txtGuestName->setObjectName(QStringLiteral("txtGuestName"));
    txtAdults = lockedBox(g, "txtAdults", QStringLiteral("1"));
    UpDownAdults = new UpDown(txtAdults, 0, kMaxPeople, g);
    UpDownAdults->setObjectName(QStringLiteral("UpDownAdults"));
    UpDownAdults->setAccessibleName(QStringLiteral("Adults up-down"));
    txtChildren = lockedBox(g, "txtChildren", QStringLiteral("0"));
    UpDownChildren = new UpDown(txtChildren, 0, kMaxPeople, g);
    UpDownChildren->setObjectName(QStringLiteral("UpDownChildren"));
    UpDownChildren->setAccessibleName(QStringLiteral("Children up-down"));
    lblGuestName = label(QStringLiteral("Guest Name:"), txtGuestName, g, "lblGuestName");
    lblAdults = label(QStringLiteral("Adults:"), txtAdults, g, "lblAdults");
    lblChildren = label(QStringLiteral("Children:"), txtChildren, g, "lblChildren");
    lblPleaseNote = new QLabel(QStringLiteral("Please Note:"), g);
    lblPleaseNote->setObjectName(QStringLiteral("lblPleaseNote"));
    QFont bold = lblPleaseNote->font();
    bold.setBold(true);
    lblPleaseNote->setFont(bold);
    lblNote = new QLabel(QStringLiteral("The room allocations determine the room booking calculation for Per Person "
                                        "Bookings. This data will also appear on reports."),
                         g);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);

    const int countWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12;
    for (QLineEdit* b : {txtAdults, txtChildren}) b->setFixedWidth(countWidth);
    for (UpDown* u : {UpDownAdults, UpDownChildren}) u->setFixedHeight(txtAdults->sizeHint().height());
    txtGuestName->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 18);

    auto count = [](QLineEdit* box, UpDown* upDown) {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(box);
        h->addWidget(upDown);
        h->addStretch();
        return h;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(lblGuestName, 0, 0);
    grid->addWidget(txtGuestName, 0, 1);
    grid->addWidget(lblAdults, 1, 0);
    grid->addLayout(count(txtAdults, UpDownAdults), 1, 1);
    grid->addWidget(lblChildren, 2, 0);
    grid->addLayout(count(txtChildren, UpDownChildren), 2, 1);
    grid->setColumnStretch(1, 1);
    auto* fv = new QVBoxLayout(g);
    fv->addLayout(grid);
    fv->addSpacing(6);
    fv->addWidget(lblPleaseNote);
    fv->addWidget(lblNote);

    cmdAssign = new QPushButton(QStringLiteral("Assign >"), this);
    cmdAssign->setObjectName(QStringLiteral("cmdAssign"));
    cmdAssign->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("Cancel"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    for (QPushButton* b : {cmdAssign, cmdClose}) b->setMinimumSize(formparts::scaled(80), formparts::scaled(25));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAssign);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraRoomAllocation);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lblNote->setFixedWidth(formparts::scaled(300));

    // The count boxes are locked: the arrows take the focus instead.
    const QList<QWidget*> chain = {txtGuestName, UpDownAdults, UpDownChildren, cmdAssign, cmdClose};
    for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
    txtGuestName->setFocus();

    connect(cmdAssign, &QPushButton::clicked, this, &frmAssignRoom::cmdAssign_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAssignRoom::reject);
    connect(UpDownAdults, &QSpinBox::valueChanged, this, [](int) { countChanged(); });
    connect(UpDownChildren, &QSpinBox::valueChanged, this, [](int) { countChanged(); });
}

frmAssignRoom::~frmAssignRoom() = default;

void frmAssignRoom::countChanged() {
    if (frmRoomAvailability* w = frmRoomAvailability::loaded()) w->clearTotal();
}

Found frmAssignRoom::loadinitialdata(qint64 bookingNo, qint64 roomNo) {
    bookingNo_ = bookingNo;
    roomNo_ = roomNo;
    txtGuestName->clear();
    txtAdults->setText(QStringLiteral("1"));
    txtChildren->setText(QStringLiteral("0"));
    asRead_.clear();
    Found found = Found::There;
    try {
        connection_.open();
        const bookings::RoomGuest g = bookings::roomGuest(connection_.get(), bookingNo, roomNo);
        if (!g.bookingThere) found = Found::Gone;
        asRead_ = g.asRead;
        // An empty column leaves its box as it was.
        if (g.guestName) txtGuestName->setText(*g.guestName);
        if (g.adults) txtAdults->setText(QString::number(*g.adults));
        if (g.children) txtChildren->setText(QString::number(*g.children));
    } catch (const app::Failure& e) {
        // The room is opened to be assigned or changed: nothing of that is saved.
        prompts::tellFailure(e, prompts::Work::Change);
        return Found::Unread;
    }
    UpDownAdults->followBuddy();
    UpDownChildren->followBuddy();
    return found;
}

void frmAssignRoom::cmdAssign_Click() {
    const QString typed = txtGuestName->text();
    const QString name = typed.trimmed().isEmpty() ? QStringLiteral("No Name") : textrules::properCase(typed);
    bookings::GuestSave saved = bookings::GuestSave::Saved;
    bookings::WriteResult priced;
    try {
        const int adults = countOf(txtAdults, QStringLiteral("adults"));
        const int children = countOf(txtChildren, QStringLiteral("children"));
        if (adults == 0 && children == 0) {
            prompts::inform(QStringLiteral("Please select one or more people that will stay in the room!"));
            return;
        }
        connection_.open();
        saved = bookings::saveGuest(connection_.get(), bookingNo_, roomNo_, name, adults, children, asRead_,
                                    app::HotelSettings, &priced);
        connection_.close();
    } catch (const db::Error& e) {
        prompts::tellFailure(e, prompts::Work::Change);
        return;
    } catch (const app::Failure& e) {
        prompts::inform(e.description());
        return;
    }
    // Another desk got there first: nothing was written. The dialog closes, so that the
    // rooms list is read again and shows what the other desk did.
    switch (saved) {
    case bookings::GuestSave::Saved:
        if (frmRoomAvailability* w = frmRoomAvailability::loaded()) w->moneyRepriced(priced.money);
        break;
    // Nothing was written; the dialog stays open with what was entered.
    case bookings::GuestSave::Unpriceable: prompts::inform(priced.message); return;
    case bookings::GuestSave::RoomTaken: prompts::inform(bookings::RoomConflictMessage); break;
    case bookings::GuestSave::BookingGone: prompts::inform(bookings::goneMessage(bookingNo_)); break;
    case bookings::GuestSave::RoomGone: prompts::inform(bookings::roomGoneMessage()); break;
    case bookings::GuestSave::Changed:
        prompts::inform(
            QStringLiteral("The guest details of this room were changed at another desk after this window read "
                           "them. Nothing has been saved.\nPlease open the room again."));
        break;
    }
    if (saved == bookings::GuestSave::Saved)
        accept();
    else
        reject();
}
