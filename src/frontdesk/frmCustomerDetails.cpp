/*
 * Shows one customer in a dialog with two tabs: a name-and-address page of eleven boxes, and a
 * list of the customer's bookings with buttons for bookings and invoices. loadinitialdata reads
 * the record into the boxes and into record_, resets the edit tracking and then lists the bookings
 * through refreshData. The boxes stay locked until Edit. Typing marks a box in edited_ and turns
 * Save on, and leaving a box applies its case rule. Save writes all eleven values against the
 * record as it was read. Close, Escape and the window's close all pass through cmdClose_Click,
 * which offers to save first; the closing_ flag keeps reject and cmdClose_Click from calling each
 * other.
 */
#include "frontdesk/frmCustomerDetails.h"

#include "domain/bookings/cascades.h"
#include "domain/frontdesk/customerfile.h"
#include "domain/frontdesk/customers.h"
#include "bookings/frmRoomAvailability.h"
#include "core/forms.h"
#include "core/formparts.h"
#include "core/frame.h"
#include "core/globals.h"
#include "core/listview.h"
#include "core/help.h"
#include "core/modCommonFunctions.h"
#include "core/textrules.h"
#include "frontdesk/frmCustomerProfiles.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"
#include "platform/dberror.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Label i goes with box i, and record_.fields() must give its values in this same order.
// PostcodeBox, FirstnameBox and SurnameBox index into it.
const std::array<const char*, 11> kLabels = {
    "Title:", "First name:", "Surname:",  "House No:",     "Address 1:",    "Address 2:",
    "City:",  "County:",     "Postcode:", "Telephone No:", "Email address:"};
// Box 8 gets the upper-case rule in applyCase; every other box gets proper case.
constexpr int PostcodeBox = 8;
constexpr int FirstnameBox = 1;
constexpr int SurnameBox = 2;

const QString kReadWrite = QStringLiteral("You need Read/Write or above access level to carry out this command.");
// Shown by both cmdBooking_Click and cmdLetters_Click when no booking row is selected.
const QString kNoBooking = QStringLiteral("Please select booking dates.");

}  // namespace

// Built with layouts. Every box starts disabled and Save starts off, so a freshly loaded record
// can only be changed after Edit.
frmCustomerDetails::frmCustomerDetails() {
    setObjectName(QStringLiteral("frmCustomerDetails"));
    setWindowTitle(QStringLiteral("Customer Name: "));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    using formparts::button;

    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));

    // Name and Address
    auto* detailsPage = new QWidget(TabStrip1);
    fraCustomer = new QGroupBox(QStringLiteral("Customer Information"), detailsPage);
    fraCustomer->setObjectName(QStringLiteral("fraCustomer"));
    auto* grid = new QGridLayout(fraCustomer);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // Eleven rows, one per entry in kLabels; rows 0 to 10 of the grid.
    for (int i = 0; i < 11; ++i) {
        auto* box = new QLineEdit(fraCustomer);
        box->setObjectName(QStringLiteral("txtCustomerDetails_%1").arg(i));
        box->setEnabled(false);
        textrules::apply(box, textrules::QuotesAndBrackets, textrules::Case::AsTyped);
        textrules::limit(box, 255);
        // Runs after the typing rules, so the box already holds what they let through.
        connect(box, &QLineEdit::textEdited, this, [this, i, box] {
            // An edit that leaves the text as last stored is ignored. Otherwise the new text is
            // kept, the box is marked for its case rule and Save is enabled.
            if (box->text() == lastText_[size_t(i)]) return;
            lastText_[size_t(i)] = box->text();
            edited_[size_t(i)] = true;
            cmdSave->setEnabled(true);
        });
        // Lets eventFilter see the box lose focus, which is when its case rule runs.
        box->installEventFilter(this);
        txtCustomerDetails[size_t(i)] = box;
        QLabel* label = formparts::label(fraCustomer, QStringLiteral("lblCustomerDetails_%1").arg(i),
                                         QString::fromLatin1(kLabels[size_t(i)]));
        label->setBuddy(box);
        lblCustomerDetails[size_t(i)] = label;
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
    }
    // The title box is capped at nine M widths and the postcode box at eleven, in the dialog's
    // font.
    txtCustomerDetails[0]->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMM")));
    txtCustomerDetails[PostcodeBox]->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMMM")));
    cmdEdit = button(fraCustomer, QStringLiteral("cmdEdit"), QStringLiteral("Edit"));
    cmdSave = button(fraCustomer, QStringLiteral("cmdSave"), QStringLiteral("Save"));
    cmdSave->setEnabled(false);
    auto* editRow = new QHBoxLayout;
    editRow->setSpacing(6);
    editRow->addStretch();
    editRow->addWidget(cmdEdit);
    editRow->addWidget(cmdSave);
    // The Edit and Save row spans both columns under the last box, in grid row 11.
    grid->addLayout(editRow, 11, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* detailsLayout = new QVBoxLayout(detailsPage);
    detailsLayout->setContentsMargins(8, 8, 8, 8);
    detailsLayout->addWidget(fraCustomer);
    TabStrip1->addTab(detailsPage, QStringLiteral("Name and Address"));

    // Bookings and Invoices
    auto* bookingsPage = new QWidget(TabStrip1);
    fraBookings = new QGroupBox(QStringLiteral("Bookings"), bookingsPage);
    fraBookings->setObjectName(QStringLiteral("fraBookings"));
    ListView1 = new QTreeWidget(fraBookings);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("Bookings"));
    list_ = new ListView(ListView1);
    ListView1->header()->setSectionsMovable(false);
    cmdBooking = button(fraBookings, QStringLiteral("cmdBooking"), QStringLiteral("Bookings"));
    lblBooking = formparts::label(fraBookings, QStringLiteral("lblBooking"), QStringLiteral("View and Edit Bookings"));
    lblBooking->setBuddy(cmdBooking);
    cmdLetters = button(fraBookings, QStringLiteral("cmdLetters"), QStringLiteral("Invoices"));
    lblLetters = formparts::label(fraBookings, QStringLiteral("lblLetters"),
                                  QStringLiteral("View, Email and Print Customer Invoices"));
    lblLetters->setBuddy(cmdLetters);
    auto* bookingsGrid = new QGridLayout(fraBookings);
    bookingsGrid->setHorizontalSpacing(8);
    bookingsGrid->addWidget(ListView1, 0, 0, 1, 2);
    bookingsGrid->addWidget(cmdBooking, 1, 0);
    bookingsGrid->addWidget(lblBooking, 1, 1);
    bookingsGrid->addWidget(cmdLetters, 2, 0);
    bookingsGrid->addWidget(lblLetters, 2, 1);
    bookingsGrid->setColumnStretch(1, 1);
    bookingsGrid->setRowStretch(0, 1);
    auto* bookingsLayout = new QVBoxLayout(bookingsPage);
    bookingsLayout->setContentsMargins(8, 8, 8, 8);
    bookingsLayout->addWidget(fraBookings);
    TabStrip1->addTab(bookingsPage, QStringLiteral("Bookings and Invoices"));

    cmdHelp = button(this, QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdClose = button(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdHelp);
    bottom->addWidget(cmdClose);
    auto* all = new QVBoxLayout(this);
    // The stretch factor 1 gives the tab strip all the extra height, leaving the Help and Close
    // row its natural size.
    all->addWidget(TabStrip1, 1);
    all->addLayout(bottom);

    QWidget* previous = TabStrip1;
    // Tabbing goes from the tab strip through the boxes in label order.
    for (QLineEdit* box : txtCustomerDetails) {
        setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, cmdEdit);
    setTabOrder(cmdEdit, cmdSave);
    setTabOrder(cmdSave, ListView1);
    setTabOrder(ListView1, cmdBooking);
    setTabOrder(cmdBooking, cmdLetters);
    setTabOrder(cmdLetters, cmdHelp);
    setTabOrder(cmdHelp, cmdClose);
    // The boxes are locked until Edit; the tab strip only shows the other page.
    forms::setOpeningFocus(this, {cmdEdit});

    connect(cmdEdit, &QPushButton::clicked, this, &frmCustomerDetails::cmdEdit_Click);
    // Wrapped in a lambda because cmdSave_Click returns a bool that cmdClose_Click also uses.
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdBooking, &QPushButton::clicked, this, &frmCustomerDetails::cmdBooking_Click);
    connect(cmdLetters, &QPushButton::clicked, this, &frmCustomerDetails::cmdLetters_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmCustomerDetails::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmCustomerDetails::cmdClose_Click);

    resize(formparts::scaled(520), formparts::scaled(500));
}

frmCustomerDetails::~frmCustomerDetails() = default;

// cmdBooking_Click and cmdLetters_Click treat 0 as no row selected.
qint64 frmCustomerDetails::selectedBooking() const { return list_->selectedKey(); }

void frmCustomerDetails::SetEditable(bool flag) {
    // Locks or unlocks all eleven boxes together.
    for (QLineEdit* box : txtCustomerDetails) box->setEnabled(flag);
}

void frmCustomerDetails::loadinitialdata(qint64 customerNo) {
    customerNo_ = customerNo;
    // found_ stays Unread if the read throws.
    found_ = Found::Unread;
    record_ = {};
    // Column widths 0.3 and 0.62 are fractions of the list's width.
    list_->setColumns({QStringLiteral("Booking No"), QStringLiteral("Booking Dates")}, {0.3, 0.62});
    QString name;
    try {
        const std::optional<customers::Details> details = customers::readDetails(connection_.open(), customerNo);
        found_ = details ? Found::There : Found::Gone;
        if (details) {
            record_ = *details;
            name = record_.name();
            const QVariantList fields = record_.fields();
            for (size_t i = 0; i < txtCustomerDetails.size(); ++i) {
                const QVariant& v = fields[qsizetype(i)];
                // Null fields leave the box's current text, since boxes are not cleared before
                // filling.
                if (!v.isNull()) txtCustomerDetails[i]->setText(NullToString(v));
            }
        }
    } catch (const db::Error& e) {
        // A failed read returns before the edit tracking is reset, the title is set and the
        // bookings are listed.
        prompts::tellFailure(e, prompts::Work::Read);
        return;
    }
    // The loaded text becomes the baseline, so it does not count as an edit.
    for (size_t i = 0; i < txtCustomerDetails.size(); ++i) {
        lastText_[i] = txtCustomerDetails[i]->text();
        edited_[i] = false;
    }
    // For a customer that is Gone the name stays empty, so the title reads "Customer Name: "
    // alone.
    setWindowTitle(QStringLiteral("Customer Name: ") + name);
    cmdSave->setEnabled(false);
    refreshData();
}

void frmCustomerDetails::refreshData() {
    // The list is cleared before the read, so a failed read leaves it empty.
    list_->clear();
    try {
        for (const customers::BookingLine& b : customers::bookingsOf(connection_.open(), customerNo_))
            list_->addRow({QString::number(b.bookingNo), b.dates});
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
}

void frmCustomerDetails::applyCase(int index) {
    // Only boxes typed in since the load or the last save are recased.
    if (!edited_[size_t(index)]) return;
    QLineEdit* box = txtCustomerDetails[size_t(index)];
    const QString text = index == PostcodeBox ? textrules::upperCase(box->text()) : textrules::properCase(box->text());
    // setText runs only when the rule changed the text.
    if (text != box->text()) box->setText(text);
    // The cased text becomes the baseline, so it is not taken as a new edit.
    lastText_[size_t(index)] = box->text();
}

bool frmCustomerDetails::eventFilter(QObject* o, QEvent* e) {
    // Only a focus-out of one of the eleven boxes applies a case rule; other objects and events
    // pass straight through.
    if (e->type() == QEvent::FocusOut) {
        for (int i = 0; i < 11; ++i)
            if (o == txtCustomerDetails[size_t(i)]) applyCase(i);
    }
    // The base result is returned, so the focus-out still reaches the box.
    return QDialog::eventFilter(o, e);
}

void frmCustomerDetails::cmdEdit_Click() {
    if (app::UserAccessLevel < app::ReadEdit) {
        prompts::inform(kReadWrite);
        return;
    }
    // Edit only unlocks the boxes; Save stays off until something is typed.
    SetEditable(true);
}

bool frmCustomerDetails::cmdSave_Click() {
    if (app::UserAccessLevel < app::ReadEdit) {
        prompts::inform(kReadWrite);
        return false;
    }
    // Both names are checked on trimmed text before any case rule runs, so a name of spaces only
    // is refused.
    if (txtCustomerDetails[FirstnameBox]->text().trimmed().isEmpty() ||
        txtCustomerDetails[SurnameBox]->text().trimmed().isEmpty()) {
        prompts::inform(QStringLiteral("Please complete the customers firstname and surname!"));
        return false;
    }
    // The box still being typed in has not been left yet: its case rule comes first.
    for (int i = 0; i < 11; ++i) applyCase(i);
    QStringList values;
    // All eleven values are trimmed and sent in box order, edited or not.
    for (const QLineEdit* box : txtCustomerDetails) values << box->text().trimmed();
    try {
        // The record as it was read: a change or deletion at another desk since then is
        // refused, never overwritten.
        const bookings::WriteResult saved = customers::saveDetails(connection_.open(), record_, values);
        if (!saved.written()) {
            // Changed, or Gone: deleted at another desk.
            prompts::inform(saved.message);
            return false;
        }
        // The new row becomes the record as read, so the next save is checked against what was
        // just written.
        record_.asRead = saved.row;
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        return false;
    }
    // The connection is closed only after a successful save; on a refusal or error it stays as it
    // was.
    connection_.close();
    SetEditable(false);
    // edited_ is cleared while lastText_ stays, so retyping the same text is not taken as an edit.
    edited_.fill(false);
    cmdSave->setEnabled(false);
    return true;
}

void frmCustomerDetails::cmdBooking_Click() {
    // Every click resets these to room 0, arriving today and leaving tomorrow.
    roomNo_ = 0;
    arrival_ = sysclock::today();
    departure_ = arrival_.addDays(1);
    const qint64 booking = selectedBooking();
    if (booking == 0) {
        prompts::inform(kNoBooking);
        return;
    }
    frmRoomAvailability& window = frmRoomAvailability::instance();
    // The availability window gets the selected booking, room 0, a 0, and today and tomorrow as
    // its dates.
    window.loadinitialdata(booking, roomNo_, 0, arrival_, departure_);
    if (!window.opened()) {
        // Cancelled at another desk: it has said so, and the list shows what is left.
        frmRoomAvailability::unload();
        refreshData();
        return;
    }
    // The list is not read again afterwards; a cancellation there refreshes it.
    prompts::showModal(window);
}

void frmCustomerDetails::cmdLetters_Click() {
    const qint64 booking = selectedBooking();
    if (booking == 0) {
        prompts::inform(kNoBooking);
        return;
    }
    try {
        connection_.open();
        if (!bookings::bookingExists(connection_.get(), booking)) {
            // No invoice window for a booking that is not there.
            prompts::inform(bookings::goneMessage(booking));
            refreshData();
            return;
        }
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        return;
    }
    frame::showLetters(booking);
}

void frmCustomerDetails::cmdClose_Click() {
    // Stops re-entry while the dialog is already closing.
    if (closing_) return;
    // Save is on only after an edit that has not been saved, so the question is asked only then.
    if (cmdSave->isEnabled() &&
        prompts::askYesNo(QStringLiteral("Would you like to save the customers details?"), prompts::Icon::Information)) {
        // A save that was refused or failed keeps the window open with the edits.
        if (!cmdSave_Click()) return;
    }
    // An open profiles window is refreshed so that it shows any saved change.
    if (frmCustomerProfiles::isShown()) frmCustomerProfiles::instance().refreshData();
    closing_ = true;
    // closing_ makes reject() below pass straight to QDialog::reject instead of calling
    // cmdClose_Click again.
    QDialog::reject();
    closing_ = false;
}

// Escape and the window's close button both arrive here, so they get the same save question as the
// Close button.
void frmCustomerDetails::reject() {
    if (closing_) {
        QDialog::reject();
        return;
    }
    cmdClose_Click();
}

void frmCustomerDetails::cmdHelp_Click() { help::show(QStringLiteral("customerdetails")); }
