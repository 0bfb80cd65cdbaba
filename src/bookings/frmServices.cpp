/*
 * A modal dialog that lists the extras charged to one booking and lets the clerk add or remove
 * them, each change written to the file at once. loadinitialdata must run first: it stores the
 * booking number, sets up the list's columns and checks that the booking still exists, then
 * refreshList fills the list. Insert and Delete write through bookings::addExtra and
 * bookings::removeExtra. They pass the repriced money to the room-availability window when it is
 * loaded, reload the list and empty that window's total. Every read and write goes through the
 * dialog's one WindowConnection, which is opened again before each use.
 */
#include "bookings/frmServices.h"

#include "domain/bookings/bookingrows.h"

#include "bookings/frmRoomAvailability.h"
#include "core/formparts.h"
#include "core/globals.h"
#include "core/listview.h"
#include "core/help.h"
#include "core/modCommonFunctions.h"
#include "platform/money.h"
#include "core/textrules.h"
#include "platform/dberror.h"
#include "platform/desktop/prompts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Index into the Extra No, Service Name and Rate columns set in loadinitialdata; refreshList sorts
// on it.
constexpr int kServiceNameColumn = 1;
}

frmServices::frmServices() {
    setObjectName(QStringLiteral("frmServices"));
    setWindowTitle(QStringLiteral("Hotel Services"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    fraNewExtra = new QGroupBox(QStringLiteral("New Extra"), this);
    fraNewExtra->setObjectName(QStringLiteral("fraNewExtra"));
    txtServiceName = new QLineEdit(fraNewExtra);
    txtServiceName->setObjectName(QStringLiteral("txtServiceName"));
    lblServiceName = formparts::label(fraNewExtra, QStringLiteral("lblServiceName"), QStringLiteral("Service Name:"));
    lblServiceName->setBuddy(txtServiceName);
    txtRate = new QLineEdit(fraNewExtra);
    txtRate->setObjectName(QStringLiteral("txtRate"));
    // Caps the rate box at the width of a nine-digit amount with cents plus a margin, so it does
    // not stretch with the grid's stretching second column.
    txtRate->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000,000,000.00")) + 12);
    lblRate = formparts::label(fraNewExtra, QStringLiteral("lblRate"), QStringLiteral("Rate"));
    lblRate->setBuddy(txtRate);
    cmdInsert = formparts::button(fraNewExtra, QStringLiteral("cmdInsert"), QStringLiteral("Insert >"));
    cmdDelete = formparts::button(fraNewExtra, QStringLiteral("cmdDelete"), QStringLiteral("< Delete"));

    auto* grid = new QGridLayout;
    grid->addWidget(lblServiceName, 0, 0);
    grid->addWidget(txtServiceName, 0, 1);
    grid->addWidget(lblRate, 1, 0);
    grid->addWidget(txtRate, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(cmdInsert);
    editButtons->addWidget(cmdDelete);
    auto* nv = new QVBoxLayout(fraNewExtra);
    nv->addLayout(grid);
    nv->addSpacing(6);
    nv->addLayout(editButtons);
    nv->addStretch();

    fraBookingExtras = new QGroupBox(QStringLiteral("Booking Extras"), this);
    fraBookingExtras->setObjectName(QStringLiteral("fraBookingExtras"));
    ListView2 = new QTreeWidget(fraBookingExtras);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setAccessibleName(QStringLiteral("Booking Extras"));
    list_ = new ListView(ListView2);
    // This list is always in service-name order.
    ListView2->header()->setSectionsClickable(false);
    auto* ev = new QVBoxLayout(fraBookingExtras);
    ev->addWidget(ListView2);

    cmdHelp = formparts::button(this, QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdClose = formparts::button(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    for (QPushButton* b : {cmdInsert, cmdDelete, cmdHelp, cmdClose})
        b->setMinimumSize(formparts::scaled(80), formparts::scaled(25));

    auto* frames = new QHBoxLayout;
    frames->addWidget(fraNewExtra, 1);
    frames->addWidget(fraBookingExtras, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdHelp);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames, 1);
    layout->addLayout(bottom);
    resize(formparts::scaled(600), formparts::scaled(250));

    const QList<QWidget*> chain = {txtServiceName, txtRate, cmdInsert, cmdDelete, ListView2, cmdHelp, cmdClose};
    // Links each neighbouring pair, so Tab runs from the name through the rate, Insert, Delete,
    // the list, Help and Close.
    for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);

    connect(cmdInsert, &QPushButton::clicked, this, &frmServices::cmdInsert_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmServices::cmdDelete_Click);
    // editingFinished fires on Enter or when the box loses focus, so the name is proper-cased
    // before Insert reads it.
    connect(txtServiceName, &QLineEdit::editingFinished, this, &frmServices::txtServiceName_LostFocus);
    connect(cmdHelp, &QPushButton::clicked, this, [] { help::show(QStringLiteral("assignservices")); });
    // Close writes nothing, because every insertion and deletion has already been written.
    connect(cmdClose, &QPushButton::clicked, this, &frmServices::close);
}

frmServices::~frmServices() = default;

// cmdDelete_Click takes 0 to mean that no row is chosen.
qint64 frmServices::selectedExtra() const { return list_->selectedKey(); }

Found frmServices::loadinitialdata(qint64 bookingNo) {
    bookingNo_ = bookingNo;
    // Extra No gets no width, so it is out of sight while still carried on each row; the other two
    // share the rest, 0.7 and 0.22.
    list_->setColumns({QStringLiteral("Extra No"), QStringLiteral("Service Name"), QStringLiteral("Rate")}, {0, 0.7, 0.22});
    // Shows the currency in the label, for example "Rate ($)" when the symbol is "$".
    lblRate->setText(QStringLiteral("Rate (") + app::HotelSettings.currencySymbol + QStringLiteral(")"));
    try {
        // Opened inside the try, so a failure to open is reported as a failed read, like the
        // lookup.
        connection_.open();
        // A missing booking returns Gone before the list is filled; the caller decides what to
        // show.
        if (!bookings::bookingExists(connection_.get(), bookingNo)) return Found::Gone;
    } catch (const db::Error& e) {
        prompts::tellFailure(e, prompts::Work::Read);
        return Found::Unread;
    }
    // Runs only when the booking was found; a failed read here is reported by refreshList itself,
    // and the result is still There.
    refreshList();
    return Found::There;
}

void frmServices::refreshList() {
    QList<bookings::ExtraLine> extras;
    try {
        connection_.open();
        extras = bookings::bookingExtras(connection_.get(), bookingNo_);
    } catch (const db::Error& e) {
        // Tells whether rows are already shown; returning before the clear keeps the old rows on
        // screen.
        prompts::tellListUnread(e, ListView2->topLevelItemCount() > 0);
        return;
    }
    // Emptied only once the new rows are in hand.
    list_->clear();
    const bool any = !extras.isEmpty();
    // An extra without a rate gets an empty Rate cell; otherwise the currency symbol is put in
    // front of the plain amount.
    for (const bookings::ExtraLine& x : extras)
        list_->addRow({QString::number(x.extraNo), x.serviceName,
                       x.rate ? app::HotelSettings.currencySymbol + money::plain(*x.rate) : QString()});
    // Sorted only when there are rows.
    if (any) list_->sortBy(kServiceNameColumn, true);
    ListView2->clearSelection();
    // Leaves no chosen or current row after a reload, so Delete cannot act on a row picked from
    // the old list.
    ListView2->setCurrentItem(nullptr);
    // The booking window is refreshed only while it is shown; a loaded but hidden one is not
    // touched here.
    if (frmRoomAvailability::isShown()) frmRoomAvailability::loaded()->refreshData();
}

void frmServices::clearBookingTotal() {
    // Acts whenever the booking window is loaded, shown or hidden, so its stale total is emptied
    // either way.
    if (frmRoomAvailability* w = frmRoomAvailability::loaded()) w->clearTotal();
}

void frmServices::txtServiceName_LostFocus() { txtServiceName->setText(textrules::properCase(txtServiceName->text())); }

// Checks run in order: name present, rate present, rate numeric. The first failure informs the
// clerk, puts the focus in the box at fault and writes nothing. For example, a rate of "abc"
// passes the second check, fails money::parse and sends the focus to the rate box.
void frmServices::cmdInsert_Click() {
    auto refuse = [](QLineEdit* box, const QString& message) {
        prompts::inform(message);
        box->setFocus();
    };
    const QString name = txtServiceName->text().trimmed();
    const QString rateText = txtRate->text().trimmed();
    double rate = 0;
    if (name.isEmpty()) return refuse(txtServiceName, QStringLiteral("Please enter the service name."));
    if (rateText.isEmpty()) return refuse(txtRate, QStringLiteral("Please enter the service rate!"));
    if (!money::parse(rateText, &rate))
        return refuse(txtRate, QStringLiteral("Please enter service rate in numerals!"));
    try {
        connection_.open();
        // Only to a booking that is still there (it may have been cancelled at another desk).
        const bookings::WriteResult r = bookings::addExtra(connection_.get(), bookingNo_, name, rate, app::HotelSettings);
        // Refused (the booking gone, or its rates): nothing was written.
        if (!r.written()) {
            prompts::inform(r.message);
            return;
        }
        // Passes the repriced money only after the write succeeded and only when the booking
        // window is loaded.
        if (frmRoomAvailability* w = frmRoomAvailability::loaded()) w->moneyRepriced(r.money);
    } catch (const db::Error& e) {
        prompts::tellFailure(e, prompts::Work::Change);
        return;
    }
    // The boxes are emptied only after a successful insert, so a refused or failed one keeps the
    // clerk's typing for another try.
    txtServiceName->clear();
    txtRate->clear();
    refreshList();
    txtServiceName->setFocus();
    // Emptied after the list reload, because the stay must be priced again with the new extra.
    clearBookingTotal();
}

void frmServices::cmdDelete_Click() {
    const qint64 extra = selectedExtra();
    // 0 means no row is chosen, so nothing is sent to the file.
    if (extra == 0) return prompts::inform(QStringLiteral("Please select a booking extra to be removed."));
    try {
        connection_.open();
        // An extra is never changed once added: its key picks the row the list showed, or none.
        const bookings::WriteResult r = bookings::removeExtra(connection_.get(), bookingNo_, extra, app::HotelSettings);
        // Refused (the booking gone, or its rates): nothing was written.
        if (!r.written()) {
            prompts::inform(r.message);
            return;
        }
        if (frmRoomAvailability* w = frmRoomAvailability::loaded()) w->moneyRepriced(r.money);
    } catch (const db::Error& e) {
        prompts::tellFailure(e, prompts::Work::Change);
        return;
    }
    // Reached only after a written deletion; a refusal or error returns earlier and leaves the
    // list as it was.
    refreshList();
    clearBookingTotal();
}
