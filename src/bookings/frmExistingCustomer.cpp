/*
 * A modal picker that lists the customers found by bookings::customersBySurname so that the
 * booking window can take one. loadinitialdata sets two columns, fills the list, sorts it on the
 * name, and then clears the current row and the selection. Select or a double-click reads a
 * customer number, passes it to the loaded booking window's returnExistingCustomer and closes the
 * dialog. Cancel only closes, and nothing is written here.
 */
#include "bookings/frmExistingCustomer.h"

#include "bookings/frmRoomAvailability.h"
#include "core/formparts.h"
#include "core/listview.h"
#include "domain/bookings/existingcustomers.h"
#include "platform/dberror.h"
#include "platform/desktop/prompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// This column holds the "Surname, Firstname" text that the list is sorted on.
constexpr int kNameColumn = 1;
}

frmExistingCustomer::frmExistingCustomer() {
    setObjectName(QStringLiteral("frmExistingCustomer"));
    setWindowTitle(QStringLiteral("Existing Customers"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    lblExplanation = formparts::label(
        this, QStringLiteral("lblExplanation"),
        QStringLiteral("The surname entered matches one or more occurances in the database. Choose the customer you "
                       "wish to use and click Select, otherwise click Cancel."));
    lblExplanation->setWordWrap(true);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("Existing customers"));
    list_ = new ListView(ListView1);
    cmdSelect = formparts::button(this, QStringLiteral("cmdSelect"), QStringLiteral("Select"));
    cmdCancel = formparts::button(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    for (QPushButton* b : {cmdSelect, cmdCancel}) b->setMinimumSize(formparts::scaled(80), formparts::scaled(25));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblExplanation);
    // A stretch factor of 1 gives the list all the extra height when the dialog grows.
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);
    resize(formparts::scaled(420), formparts::scaled(300));

    setTabOrder(ListView1, cmdSelect);
    setTabOrder(cmdSelect, cmdCancel);

    connect(cmdSelect, &QPushButton::clicked, this, &frmExistingCustomer::cmdSelect_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExistingCustomer::close);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { ListView1_DblClick(item); });
    listview::enterOpens(ListView1);
}

frmExistingCustomer::~frmExistingCustomer() = default;

qint64 frmExistingCustomer::selectedCustomer() const { return list_->selectedKey(); }

void frmExistingCustomer::loadinitialdata(const QString& surname) {
    // Column 0 shows the customer number, which the double-click handler reads back from the row
    // text.
    list_->setColumns({QStringLiteral("Customer No"), QStringLiteral("Customer Name")}, {0.32, 0.6});
    // The list is cleared before the query, so a failed query leaves it empty rather than showing
    // an earlier surname's matches.
    list_->clear();
    try {
        connection_.open();
        const QList<bookings::CustomerChoice> customers = bookings::customersBySurname(connection_.get(), surname);
        const bool any = !customers.isEmpty();
        for (const bookings::CustomerChoice& c : customers)
            list_->addRow({QString::number(c.customerNo), c.surname + QStringLiteral(", ") + c.firstname});
        if (any) list_->sortBy(kNameColumn, true);
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
    // Nothing counts as chosen until the user clicks a row.
    ListView1->clearSelection();
    ListView1->setCurrentItem(nullptr);
}

void frmExistingCustomer::cmdSelect_Click() {
    const qint64 customer = selectedCustomer();
    // A value of 0 means no row is chosen, so the dialog stays open for another try.
    if (customer == 0) return prompts::inform(QStringLiteral("Please select a customer record!"));
    // If no booking window is loaded, the choice goes nowhere, but the dialog still accepts and
    // closes.
    if (frmRoomAvailability* booking = frmRoomAvailability::loaded()) booking->returnExistingCustomer(customer);
    accept();
    close();
}

void frmExistingCustomer::ListView1_DblClick(QTreeWidgetItem* item) {
    // A double click chooses the row clicked, as Select would.
    if (!item) return;
    // Column 0 is the customer number. A row whose text is not a number gives 0 and is ignored,
    // which leaves the dialog open.
    const qint64 customer = item->text(0).toLongLong();
    if (customer == 0) return;
    if (frmRoomAvailability* booking = frmRoomAvailability::loaded()) booking->returnExistingCustomer(customer);
    accept();
    close();
}
