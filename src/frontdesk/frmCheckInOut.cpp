/*
 * Builds the front desk's two-tab window for checking guests in and out, and runs both commands
 * against the database. Each tab has one guest list and one options frame, but all of them are
 * children of the form itself, so tabGuest_Click shows only the current tab's pair.
 * loadinitialdata sets the columns, picks the tab and calls refreshData, which reads both lists at
 * once for today's date. A click in either list stores the booking and room numbers that both the
 * check-in and the check-out command act on. After either command, refreshData reloads both lists
 * and reselects that guest. layoutControls places every control when the window is built and again
 * on each resize.
 */
#include "frontdesk/frmCheckInOut.h"

#include "domain/bookings/cascades.h"
#include "domain/frontdesk/checkinout.h"
#include "domain/frontdesk/invoice.h"
#include "platform/desktop/fonts.h"
#include "platform/dates.h"
#include "core/formparts.h"
#include "core/forms.h"
#include "core/globals.h"
#include "core/listview.h"
#include "core/help.h"
#include "core/modCommonFunctions.h"
#include "platform/money.h"
#include "frontdesk/clsInvoice.h"
#include "frontdesk/rptCustomerInvoice.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"
#include "platform/dberror.h"
#include "platform/storedvalues.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace {

// The column order is relied on elsewhere: rowClicked and refreshData read the booking from column
// 0 and the room from column 1, so fillList must keep this order.
const QStringList kHeaders = {QStringLiteral("Booking No"), QStringLiteral("Room No"),   QStringLiteral("Arrive Date"),
                              QStringLiteral("Leave Date"), QStringLiteral("Booked By"), QStringLiteral("Guest Name"),
                              QStringLiteral("Room Name"),  QStringLiteral("Checked In")};
// One width per header, as fractions of the list's width (seven times 0.14 gives 0.98). The room
// column gets 0, yet rowClicked still reads its text.
const QList<double> kWidths = {0.14, 0, 0.14, 0.14, 0.14, 0.14, 0.14, 0.14};

// Both command buttons show this before they look at the selection.
const QString kNoRights = QStringLiteral("You need Read/Write or above access level to carry out this command.");

// A stored date in the short date form; text that is no date is shown as it is.
QString shownDate(const QVariant& v) {
    const QDate d = db::toDate(v);
    return d.isValid() ? dates::toShort(d) : NullToString(v);
}

}  // namespace

// Builds and wires both tabs, then runs tabGuest_Click and layoutControls once, so the first
// showing already has tab 0's controls visible and placed before any resize event.
frmCheckInOut::frmCheckInOut() : ChildForm(QString::fromLatin1(WindowKey)) {
    setObjectName(QStringLiteral("frmCheckInOut"));
    setWindowTitle(QStringLiteral("Guest Check In / Check Out"));
    setWindowIcon(QPixmap(QStringLiteral(":/tb_rooms.png")));
    // The family the window was laid out with, at the desktop's size.
    setFont(formparts::windowFont());

    // The tab strip is drawn behind the lists, which lie in the tabs' area.
    tabGuest = new QTabWidget(this);
    tabGuest->setObjectName(QStringLiteral("tabGuest"));
    // The pages are empty widgets. The lists and frames lie over the tab area instead, so
    // switching tabs alone hides nothing.
    tabGuest->addTab(new QWidget(tabGuest), QPixmap(QStringLiteral(":/tb_rooms.png")), QStringLiteral("Guest Check In"));
    tabGuest->addTab(new QWidget(tabGuest), QPixmap(QStringLiteral(":/tb_exit.png")), QStringLiteral("Guest Check Out"));
    tabGuest->setIconSize(QSize(16, 16));
    tabGuest->setFocusPolicy(Qt::NoFocus);
    // Only the tab bar takes focus, so the Tab key stops on the tab headers and not on the tab
    // widget.
    tabGuest->tabBar()->setFocusPolicy(Qt::TabFocus);
    tabGuest->tabBar()->setExpanding(false);
    tabGuest->tabBar()->setAccessibleName(QStringLiteral("Guest Check In / Check Out"));

    // Column moves are switched off because rows are read by column index.
    auto makeList = [this](const char* name, const QString& accessible) {
        auto* tree = new QTreeWidget(this);
        tree->setObjectName(QString::fromLatin1(name));
        tree->setAccessibleName(accessible);
        tree->header()->setSectionsMovable(false);
        return tree;
    };
    auto makePicture = [](QGroupBox* frame, const char* name, const QString& picture, const QString& accessible) {
        auto* image = new QLabel(frame);
        image->setObjectName(QString::fromLatin1(name));
        image->setPixmap(QPixmap(picture));
        image->setAccessibleName(accessible);
        return image;
    };
    auto makeCheck = [](QGroupBox* frame, const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, frame);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(false);
        return box;
    };
    using formparts::button;

    ListView1 = makeList("ListView1", QStringLiteral("Guest Check In"));
    // ListView wraps the tree; rows and columns are added through it, while the tree is kept for
    // visibility, focus and geometry.
    list1_ = new ListView(ListView1);
    fraOptionsIn = new QGroupBox(this);
    fraOptionsIn->setObjectName(QStringLiteral("fraOptionsIn"));
    Image1 = makePicture(fraOptionsIn, "Image1", QStringLiteral(":/tb_rooms.png"), QStringLiteral("Guest Check In"));
    chkCheckIn = makeCheck(fraOptionsIn, "chkCheckIn", QStringLiteral("Check in all guests with the same Booking No."));
    cmdCheckIn = button(fraOptionsIn, QStringLiteral("cmdCheckIn"), QStringLiteral("Check In"));
    cmdRefresh = button(fraOptionsIn, QStringLiteral("cmdRefresh"), QStringLiteral("Refresh"));
    cmdHelp = button(fraOptionsIn, QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdClose = button(fraOptionsIn, QStringLiteral("cmdClose"), QStringLiteral("Close"));

    // The check-out list and frame lie over the check-in ones.
    ListView2 = makeList("ListView2", QStringLiteral("Guest Check Out"));
    list2_ = new ListView(ListView2);
    fraOptionsOut = new QGroupBox(this);
    fraOptionsOut->setObjectName(QStringLiteral("fraOptionsOut"));
    Image2 = makePicture(fraOptionsOut, "Image2", QStringLiteral(":/tb_exit.png"), QStringLiteral("Guest Check Out"));
    chkCheckOut = makeCheck(fraOptionsOut, "chkCheckOut", QStringLiteral("Check out all guests with the same Booking No."));
    chkFinalInvoice = makeCheck(fraOptionsOut, "chkFinalInvoice", QStringLiteral("Generate Final Invoice"));
    cmdCheckOut = button(fraOptionsOut, QStringLiteral("cmdCheckOut"), QStringLiteral("Check Out"));
    cmdRefreshOut = button(fraOptionsOut, QStringLiteral("cmdRefreshOut"), QStringLiteral("Refresh"));
    cmdHelpOut = button(fraOptionsOut, QStringLiteral("cmdHelpOut"), QStringLiteral("Help"));
    cmdCloseOut = button(fraOptionsOut, QStringLiteral("cmdCloseOut"), QStringLiteral("Close"));

    // Hidden controls drop out of the Tab key's round, so one chain serves both tabs.
    QWidget* chain[] = {tabGuest->tabBar(), ListView1,  chkCheckIn,  cmdCheckIn,      cmdRefresh,  cmdHelp,
                        cmdClose,           ListView2,  chkCheckOut, chkFinalInvoice, cmdCheckOut, cmdRefreshOut,
                        cmdHelpOut,         cmdCloseOut};
    // Links each widget to the next: 13 links for the 14 widgets in the chain.
    for (size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);
    // The list of the tab shown.
    forms::setOpeningFocus(this, {ListView1, ListView2});

    // Both lists write the same selection, so a click on either tab replaces a guest chosen on the
    // other.
    list1_->onRowClicked = [this](QTreeWidgetItem* item) { rowClicked(item); };
    list2_->onRowClicked = [this](QTreeWidgetItem* item) { rowClicked(item); };
    // A tab change only swaps which list and frame are visible; it reads nothing.
    connect(tabGuest, &QTabWidget::currentChanged, this, &frmCheckInOut::tabGuest_Click);
    connect(cmdCheckIn, &QPushButton::clicked, this, &frmCheckInOut::cmdCheckIn_Click);
    connect(cmdCheckOut, &QPushButton::clicked, this, &frmCheckInOut::cmdCheckOut_Click);
    // Either Refresh button reloads both lists.
    connect(cmdRefresh, &QPushButton::clicked, this, &frmCheckInOut::refreshData);
    connect(cmdRefreshOut, &QPushButton::clicked, this, &frmCheckInOut::refreshData);
    connect(cmdHelp, &QPushButton::clicked, this, &frmCheckInOut::cmdHelp_Click);
    connect(cmdHelpOut, &QPushButton::clicked, this, &frmCheckInOut::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmCheckInOut::cmdClose_Click);
    connect(cmdCloseOut, &QPushButton::clicked, this, &frmCheckInOut::cmdClose_Click);

    // Narrower than this, the check boxes would run under the buttons.
    const int checkWidth = std::max(chkCheckIn->sizeHint().width(), chkCheckOut->sizeHint().width());
    // The width adds up the same terms that layoutControls uses: px(840) for checkLeft, the widest
    // check box, the px(120) gap and the px(4825) kept for the buttons at the right, plus px(300).
    // The height is px(2130) + px(1200).
    setMinimumSize(px(300) + px(840) + checkWidth + px(120) + px(4825), px(2130) + px(1200));
    // sizeHint is never below the minimum just set, so the first size always fits the controls.
    resize(sizeHint());
    tabGuest_Click();
    layoutControls();
}

frmCheckInOut::~frmCheckInOut() = default;

// expandedTo keeps the hint from falling below the minimum size when a wide font makes the check
// boxes grow.
QSize frmCheckInOut::sizeHint() const { return QSize(px(10200), px(5280)).expandedTo(minimumSize()); }

void frmCheckInOut::loadinitialdata(int tab) {
    list1_->setColumns(kHeaders, kWidths);
    list2_->setColumns(kHeaders, kWidths);
    {
        // The tab's own signal would not come when the tab is already the current one.
        const QSignalBlocker block(tabGuest);
        // The Tab values 1 and 2 map to indices 0 and 1. Any value other than CheckOutTab, 0
        // included, opens the check-in tab.
        tabGuest->setCurrentIndex(tab == CheckOutTab ? 1 : 0);
    }
    // Called by hand because the signal is blocked, so visibility follows the index even when the
    // index did not change.
    tabGuest_Click();
    refreshData();
}

void frmCheckInOut::refreshData() {
    try {
        // Both lists from one moment: a guest checked in at another desk meanwhile is in one.
        const frontdesk::GuestLists lists = frontdesk::guestLists(connection_.open(), sysclock::today());
        // Both lists are cleared only after the read has succeeded, so a failed read leaves the
        // rows shown before.
        list1_->clear();
        list2_->clear();
        fillList(list1_, lists.arrivals);
        fillList(list2_, lists.inHouse);
    } catch (const db::Error& e) {
        // The second argument tells whether old rows are still on show after the failure.
        prompts::tellListUnread(e, ListView1->topLevelItemCount() + ListView2->topLevelItemCount() > 0);
    }
    // The guest the buttons still act on is shown selected wherever it is listed now.
    if (selectedBookingNo != 0) {
        // The numbers are turned into text because the rows hold text. Both the booking column and
        // the room column must match for a row to be reselected.
        const QString booking = QString::number(selectedBookingNo), room = QString::number(selectedRoomNo);
        const auto acted = [&](const QTreeWidgetItem* item) { return item->text(0) == booking && item->text(1) == room; };
        list1_->showSelected(acted);
        list2_->showSelected(acted);
    }
}

// The values go in kHeaders' order, and both dates pass through shownDate. The arrive column is
// filled from bookDate.
void frmCheckInOut::fillList(ListView* list, const QList<frontdesk::GuestRow>& rows) {
    for (const frontdesk::GuestRow& r : rows)
        list->addRow({r.bookingNo, r.roomNo, shownDate(r.bookDate), shownDate(r.leaveDate), r.name, r.guestName,
                      r.roomName, r.checkIn});
}

void frmCheckInOut::rowClicked(QTreeWidgetItem* item) {
    bool ok = false;
    // A row whose first column is not a number leaves the earlier selection untouched.
    const qint64 booking = item->text(0).toLongLong(&ok);
    if (!ok) return;
    // The booking and the room always come from the same row: a guest without a room
    // must not be paired with the room of an earlier click.
    selectedBookingNo = booking;
    const qint64 room = item->text(1).toLongLong(&ok);
    // Room text that is not a number gives room 0.
    selectedRoomNo = ok ? room : 0;
}

void frmCheckInOut::cmdCheckIn_Click() {
    // The access level is checked first, so a user without rights never gets the selection prompt.
    if (app::UserAccessLevel < app::ReadEdit) {
        prompts::inform(kNoRights);
        return;
    }
    if (selectedBookingNo == 0) {
        prompts::inform(QStringLiteral("Please select a guest to check in!"));
        return;
    }
    frontdesk::GuestMove done = frontdesk::GuestMove::Done;
    try {
        // The check box decides whether every guest on the booking is checked in, or only the
        // selected one.
        done = frontdesk::checkIn(connection_.open(), selectedBookingNo, selectedRoomNo, chkCheckIn->isChecked());
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        return;
    }
    // The guest went (the booking was cancelled or changed at another desk) since the list was read.
    if (done == frontdesk::GuestMove::BookingGone)
        prompts::inform(bookings::goneMessage(selectedBookingNo));
    else if (done == frontdesk::GuestMove::NoGuest)
        prompts::inform(QStringLiteral("Please select a guest to check in!"));
    // The lists are reloaded after every outcome that reached the database, including BookingGone
    // and NoGuest.
    refreshData();
}

void frmCheckInOut::cmdCheckOut_Click() {
    if (app::UserAccessLevel < app::ReadEdit) {
        prompts::inform(kNoRights);
        return;
    }
    if (selectedBookingNo == 0) {
        prompts::inform(QStringLiteral("Please select a guest to check out!"));
        return;
    }
    // The balance check and the write use these copies, so both work on the same booking and room.
    const qint64 b = selectedBookingNo;
    const qint64 r = selectedRoomNo;
    const bool wholeBooking = chkCheckOut->isChecked();
    frontdesk::GuestMove done = frontdesk::GuestMove::Done;
    try {
        // Only the booking is passed, so the balance checked belongs to the whole booking.
        const double balance = frontdesk::balanceOwed(connection_.open(), b);
        // Ask first, then write: no question while the rows are locked.
        if (balance > 0) {
            const QString text = QStringLiteral("This customers bill has not been paid.\n\nThere is ") +
                                 money::withSymbol(app::HotelSettings.currencySymbol, balance) +
                                 QStringLiteral(" left to pay.\n\nDo you still wish to check out this customer?");
            // A No answer returns before anything is written, and the lists are not refreshed.
            if (!prompts::askYesNo(text, prompts::Icon::Exclamation, QStringLiteral("Booking No: ") + QString::number(b)))
                return;
        }
        done = frontdesk::checkOut(connection_.open(), b, r, wholeBooking);
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        return;
    }
    if (done == frontdesk::GuestMove::BookingGone) {
        prompts::inform(bookings::goneMessage(b));
    } else if (done == frontdesk::GuestMove::NoGuest) {
        prompts::inform(QStringLiteral("Please select a guest to check out!"));
    } else if (chkFinalInvoice->isChecked()) {
        try {
            // A database error while printing is caught here so that refreshData below still runs.
            printFinalInvoice();
        } catch (const db::Error& e) {
            // The guests are checked out all the same: the lists must show it.
            prompts::inform(e.description());
        }
    }
    refreshData();
}

void frmCheckInOut::printFinalInvoice() {
    clsInvoice invoice;
    // The tax setting is passed as 1 or 0. A false return, or no invoice from ReturnNoInvoice,
    // ends quietly without opening the report.
    if (!invoice.PrepareCustomerInvoice(clsInvoice::FinalInvoice, app::HotelSettings.taxable ? 1 : 0, selectedBookingNo))
        return;
    if (invoice.ReturnNoInvoice()) return;
    // The whole invoice text comes back as one string and goes into a single label.
    const QString letter = invoice.ReturnCompleteInvoiceReport();

    const invoice::Letterhead head = invoice::letterhead(connection_.open());
    // The report is one shared instance, so every caption and the logo are set again on each
    // printing.
    rptCustomerInvoice& report = rptCustomerInvoice::instance();
    // The letter prints once, with or without the hotel's row: the detail repeats over
    // no rows.
    report.clearDataSource();
    // The logo path comes from the same letterhead read as the address.
    loadInvoiceLogo(head.logo);
    // Section4 carries the hotel address and Section1 carries the letter body.
    report.section(QStringLiteral("Section4")).control(QStringLiteral("lblAddress")).setCaption(head.address);
    report.section(QStringLiteral("Section1")).control(QStringLiteral("lblInvoice")).setCaption(letter);
    report.show(this);
}

void frmCheckInOut::loadInvoiceLogo(const QString& path) { rptCustomerInvoice::instance().loadInvoiceLogo(path); }

void frmCheckInOut::cmdHelp_Click() { help::show(QStringLiteral("checkinout")); }

void frmCheckInOut::cmdClose_Click() { closeChild(); }

void frmCheckInOut::tabGuest_Click() {
    // Index 1 is the check-out tab; the other list and frame are hidden.
    const bool out = tabGuest->currentIndex() == 1;
    ListView1->setVisible(!out);
    fraOptionsIn->setVisible(!out);
    ListView2->setVisible(out);
    fraOptionsOut->setVisible(out);
}

void frmCheckInOut::resizeEvent(QResizeEvent* e) {
    // The base class handles the resize first; then the controls are placed to fit the new size.
    ChildForm::resizeEvent(e);
    layoutControls();
}

void frmCheckInOut::layoutControls() {
    // The list page of the other child windows, twice: one list and options frame a tab.
    const int frameHeight = px(855);
    int frameWidth = 0;
    // Both pages lie in the same tab area and get the same arguments, so the width left from the
    // last call serves both frames.
    for (auto [list, frame] : {std::pair<QWidget*, QWidget*>{ListView1, fraOptionsIn}, {ListView2, fraOptionsOut}})
        frameWidth = layoutListPage(tabGuest, list, frame, 855);
    list1_->layoutColumns();
    list2_->layoutColumns();

    const int buttonWidth = px(1095);
    const int buttonHeight = ChildForm::buttonHeight(cmdClose);
    // Buttons sit at px(300) unless the frame is too short. For example, with frameHeight 60 and
    // buttonHeight 24, the top becomes min(px(300), 32).
    const int buttonTop = std::min(px(300), frameHeight - buttonHeight - 4);
    // Close, Help and Refresh are placed against the frame's right edge, the same on both tabs.
    placeRightButtons(cmdClose, cmdHelp, cmdRefresh, frameWidth, buttonTop);
    placeRightButtons(cmdCloseOut, cmdHelpOut, cmdRefreshOut, frameWidth, buttonTop);
    for (QPushButton* b : {cmdCheckIn, cmdCheckOut})
        b->setGeometry(frameWidth - px(4825), buttonTop, buttonWidth, buttonHeight);

    const int imageSize = 32;
    for (QLabel* image : {Image1, Image2})
        image->setGeometry(px(150), (frameHeight - imageSize) / 2 + 2, imageSize, imageSize);
    const int checkLeft = px(840);
    const int checkRight = frameWidth - px(4825) - px(120);
    auto check = [&](QCheckBox* box, int top) {
        // The width is the box's hint, capped by the room between checkLeft and checkRight, and
        // never below 0 when that room runs out.
        box->setGeometry(checkLeft, top, std::max(0, std::min(box->sizeHint().width(), checkRight - checkLeft)),
                         box->sizeHint().height());
    };
    // The box sits at px(360) unless the frame is too short for it there, in which case it sits 2
    // pixels above the frame's bottom.
    check(chkCheckIn, std::min(px(360), frameHeight - chkCheckIn->sizeHint().height() - 2));
    // The two check-out boxes one under the other, as close to their places as their height lets them.
    const int pairHeight = chkCheckOut->sizeHint().height() + chkFinalInvoice->sizeHint().height();
    // The pair is centred in the frame, but the first box sits no lower than px(240) and no higher
    // than 0.
    const int firstTop = std::min(px(240), std::max(0, (frameHeight - pairHeight) / 2 + 2));
    check(chkCheckOut, firstTop);
    // The invoice box goes at px(490) unless that would overlap the first box; then it sits
    // directly under it.
    check(chkFinalInvoice, std::max(px(490), firstTop + chkCheckOut->sizeHint().height()));
}
