/*
 * Lists the rooms that are free for the period in the two date boxes, and lets the user start a
 * booking for one of them. loadinitialdata puts today and tomorrow in the boxes, sets the columns
 * and calls refreshData. refreshData queries bookings::availableRooms and refills the list, sorted
 * on the room name. A row click stores the room and the boxes' period in the Selected fields, and
 * Select or a double-click passes those fields to the booking window. The window's geometry is
 * computed by hand in layoutControls on every resize, and the constructor's minimum size repeats
 * the same sums.
 */
#include "bookings/frmAvailableRooms.h"

#include "bookings/bookingicons.h"
#include "bookings/frmAvailableLeaveDate.h"
#include "bookings/frmRoomAvailability.h"
#include "domain/bookings/availability.h"
#include "platform/dates.h"
#include "core/formparts.h"
#include "core/globals.h"
#include "core/listview.h"
#include "core/help.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"
#include "platform/dberror.h"
#include "platform/storedvalues.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The order must match the QStringList that refreshData builds for each row; column 0 holds the
// room number that ListView1_ItemClick reads back.
const QStringList kHeaders = {QStringLiteral("Room No"), QStringLiteral("Room Name"), QStringLiteral("Room Type"),
                              QStringLiteral("Room Attributes"), QStringLiteral("Last Booked")};
// The key column is hidden; the others take 15% of the width each, the last what is left.
const QList<double> kWidths = {0, 0.15, 0.15, 0.15, 0.15};

const QString kNoAccess = QStringLiteral("You need Read/Write or above access level to carry out this command.");

QLineEdit* dateBox(QWidget* parent, const char* name) {
    // The period is chosen with the calendar; the box only shows it.
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setReadOnly(true);
    // With no focus, the Tab chain that the constructor sets runs from the list to the calendar
    // button and the command buttons.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The last arrival in the room, "-" when it was never booked.
QString lastBooked(const QVariant& v) {
    // A stored date is shown in short form; any other non-blank value is shown as its text, so a
    // value that is not a date still appears.
    const QDate d = db::toDate(v);
    if (d.isValid()) return dates::toShort(d);
    const QString text = db::toText(v).trimmed();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

}  // namespace

frmAvailableRooms::frmAvailableRooms() : ChildForm(QString::fromLatin1(WindowKey)) {
    setObjectName(QStringLiteral("frmAvailableRooms"));
    setWindowTitle(QStringLiteral("Available Rooms"));
    setWindowIcon(QPixmap(QStringLiteral(":/tb_rooms.png")));

    // makeListPage supplies the tab, the tree, its ListView wrapper and the options frame; every
    // widget created below is a child of that frame.
    const ListPage page = makeListPage(QStringLiteral("tabRooms"), QStringLiteral("Available Rooms"));
    tabRooms = page.tab;
    ListView1 = page.list;
    list_ = page.view;
    fraOptions = page.frame;

    Image1 = new QLabel(fraOptions);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/tb_rooms.png")));
    Image1->setAccessibleName(QStringLiteral("Available Rooms"));

    txtBookFrom = dateBox(fraOptions, "txtBookFrom");
    lblBookFrom = formparts::label(fraOptions, QStringLiteral("lblBookFrom"), QStringLiteral("From:"));
    lblBookFrom->setBuddy(txtBookFrom);
    txtBookTo = dateBox(fraOptions, "txtBookTo");
    lblBookTo = formparts::label(fraOptions, QStringLiteral("lblBookTo"), QStringLiteral("To:"));
    lblBookTo->setBuddy(txtBookTo);
    imgBookingTo = new QToolButton(fraOptions);
    imgBookingTo->setObjectName(QStringLiteral("imgBookingTo"));
    imgBookingTo->setIcon(bookingicons::calendar());
    imgBookingTo->setToolTip(QStringLiteral("Click to display calendar"));
    imgBookingTo->setAccessibleName(QStringLiteral("To calendar"));
    imgBookingTo->setAutoRaise(true);
    lblBookToDay = formparts::label(fraOptions, QStringLiteral("lblBookToDay"), QString());

    cmdSelect = formparts::button(fraOptions, QStringLiteral("cmdSelect"), QStringLiteral("Select"));
    cmdRefresh = formparts::button(fraOptions, QStringLiteral("cmdRefresh"), QStringLiteral("Refresh"));
    cmdHelp = formparts::button(fraOptions, QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdClose = formparts::button(fraOptions, QStringLiteral("cmdClose"), QStringLiteral("Close"));

    setTabOrder(ListView1, imgBookingTo);
    setTabOrder(imgBookingTo, cmdSelect);
    setTabOrder(cmdSelect, cmdRefresh);
    setTabOrder(cmdRefresh, cmdHelp);
    setTabOrder(cmdHelp, cmdClose);

    // A single click only records the selection. A double-click goes straight to bookSelectedRoom,
    // which books whatever the Selected fields hold.
    list_->onRowClicked = [this](QTreeWidgetItem* item) { ListView1_ItemClick(item); };
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { bookSelectedRoom(); });
    listview::enterOpens(ListView1);
    connect(imgBookingTo, &QToolButton::clicked, this, &frmAvailableRooms::imgBookingTo_Click);
    connect(cmdSelect, &QPushButton::clicked, this, &frmAvailableRooms::bookSelectedRoom);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmAvailableRooms::refreshData);
    connect(cmdHelp, &QPushButton::clicked, this, &frmAvailableRooms::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAvailableRooms::cmdClose_Click);

    // The narrowest window still shows the period, the longest weekday and the buttons.
    int weekday = 0;
    // Seven consecutive days cover every weekday name, so the widest one in the current font is
    // kept.
    for (int d = 0; d < 7; ++d)
        weekday = std::max(
            weekday, lblBookToDay->fontMetrics().horizontalAdvance(dates::weekday(QDate(2026, 12, 7).addDays(d))));
    // These are the same terms as layoutControls: margin, picture, gap, label column, gap, date
    // box, gap, the square calendar button as tall as a box, gap, weekday, and a margin.
    const int period = px(180) + 32 + px(150) + std::max(lblBookFrom->sizeHint().width(), lblBookTo->sizeHint().width()) +
                       6 + dateBoxWidth() + 2 + txtBookTo->sizeHint().height() + 4 + weekday + 16;
    // The px(4825) term is the strip from Select to the frame's right edge that layoutControls
    // keeps, so the weekday label never runs under the buttons.
    setMinimumSize(period + px(4825) + px(300), 300);
    // resize is held to the minimum size, so a wide font can make the window larger than the 780
    // by 440 hint.
    resize(sizeHint());
    layoutControls();
}

frmAvailableRooms::~frmAvailableRooms() = default;

QSize frmAvailableRooms::sizeHint() const { return {780, 440}; }

int frmAvailableRooms::dateBoxWidth() const {
    // This is the width of a short date whose day and month both take two digits, plus 16 for
    // frame and padding. Both the minimum size and the layout use it, so the two agree.
    return txtBookFrom->fontMetrics().horizontalAdvance(dates::toShort(QDate(2026, 12, 30))) + 16;
}

void frmAvailableRooms::loadinitialdata() {
    const QDate today = sysclock::today();
    txtBookFrom->setText(dates::toShort(today));
    txtBookTo->setText(dates::toShort(today.addDays(1)));
    lblBookToDay->setText(dates::weekday(today.addDays(1)));
    // Columns are set only when the count differs, so a repeated load does not set them again.
    if (list_->columnCount() != int(kHeaders.size())) list_->setColumns(kHeaders, kWidths);
    refreshData();
}

void frmAvailableRooms::refreshData() {
    const QDate today = sysclock::today();
    // The period is what the boxes say; a window left open past midnight keeps its From.
    const QDate from = dates::fromShort(txtBookFrom->text());
    const QDate to = dates::fromShort(txtBookTo->text());
    try {
        connection_.open();
        const QList<bookings::AvailableRoom> free = bookings::availableRooms(connection_.get(), from, to, today);
        QList<QStringList> rows;
        rows.reserve(free.size());
        for (const bookings::AvailableRoom& r : free)
            rows << QStringList{QString::number(r.roomNo), r.roomName, r.roomType, r.attribute, lastBooked(r.lastBooked)};
        // The list is cleared only after the query has returned, so a failing query leaves the old
        // rows on screen.
        list_->clear();
        {
            // Sorting once at the end is enough.
            ListView1->setUpdatesEnabled(false);
            for (const QStringList& row : rows) list_->addRow(row);
            // Column 1 is the room name; the direction stays whatever the list currently has.
            if (!rows.isEmpty()) list_->sortBy(1, list_->sortAscending());
            ListView1->setUpdatesEnabled(true);
        }
    } catch (const db::Error& e) {
        // tellListUnread is told whether old rows remain. On failure the caption and the selection
        // are left unchanged.
        prompts::tellListUnread(e, ListView1->topLevelItemCount() > 0);
        return;
    }
    // The caption counts from today, while the query uses the From box; the two differ once the
    // window has stayed open past midnight.
    const QString caption = QStringLiteral("Available Rooms, ") + dates::periodCaption(today) + QStringLiteral(" - ") +
                            dates::periodCaption(to);
    tabRooms->setTabText(0, caption);
    tabRooms->setTabToolTip(0, caption);
    // The rows were rebuilt, so the old choice may no longer be shown; with a room number of 0,
    // Select asks for a choice again.
    SelectedRoomNo = 0;
}

void frmAvailableRooms::ListView1_ItemClick(QTreeWidgetItem* item) {
    if (!item) return;
    // Column 0 holds the room number as text. Text that is not a number gives 0, which
    // bookSelectedRoom treats as no choice.
    SelectedRoomNo = item->text(0).toLongLong();
    // A room picked here always starts a new booking with no customer yet. The period is read from
    // the boxes at click time, not when Select is pressed.
    SelectedBookingNo = 0;
    SelectedCustomerNo = 0;
    SelectedFromDate = dates::fromShort(txtBookFrom->text());
    SelectedToDate = dates::fromShort(txtBookTo->text());
}

void frmAvailableRooms::bookSelectedRoom() {
    // Users below ReadEdit are stopped before the booking window is created.
    if (app::UserAccessLevel < app::ReadEdit) return prompts::inform(kNoAccess);
    if (SelectedRoomNo == 0) return prompts::inform(QStringLiteral("Please select a room to book."));
    frmRoomAvailability& booking = frmRoomAvailability::instance();
    booking.loadinitialdata(SelectedBookingNo, int(SelectedRoomNo), SelectedCustomerNo, SelectedFromDate, SelectedToDate);
    // A new booking that could not be written has said why; there is nothing to show.
    if (!booking.opened()) return frmRoomAvailability::unload();
    // Completing or cancelling the booking refreshes this list; closing it otherwise does not.
    prompts::showModal(booking);
}

void frmAvailableRooms::imgBookingTo_Click() {
    // Every use starts afresh, also when the dialog of an earlier use is still closing.
    frmAvailableLeaveDate::unload();
    prompts::showModal(frmAvailableLeaveDate::instance());
}

void frmAvailableRooms::cmdHelp_Click() { help::show(QStringLiteral("availablerooms")); }

void frmAvailableRooms::cmdClose_Click() { closeChild(); }

void frmAvailableRooms::resizeEvent(QResizeEvent* e) {
    ChildForm::resizeEvent(e);
    layoutControls();
}

void frmAvailableRooms::layoutControls() {
    // layoutListPage places the tab, the list and the options frame and returns the frame's width.
    // The height given here is repeated on the next line, so the controls below are centred in the
    // frame.
    const int frameWidth = layoutListPage(tabRooms, ListView1, fraOptions, 1290);
    const int frameHeight = px(1290);
    list_->layoutColumns();

    const int buttonWidth = px(1095);
    const int buttonHeight = ChildForm::buttonHeight(cmdClose);
    const int buttonTop = (frameHeight - buttonHeight) / 2 + 2;
    // Close, Help and Refresh are placed from the right edge by placeRightButtons. Select is
    // placed by hand at the px(4825) offset that the minimum width reserves.
    placeRightButtons(cmdClose, cmdHelp, cmdRefresh, frameWidth, buttonTop);
    cmdSelect->setGeometry(frameWidth - px(4825), buttonTop, buttonWidth, buttonHeight);

    // The picture, then the period: "From:" above "To:", each with its box.
    const int imageSize = 32;
    Image1->setGeometry(px(180), (frameHeight - imageSize) / 2 + 2, imageSize, imageSize);
    const int labelLeft = px(180) + imageSize + px(150);
    const int labelWidth = std::max(lblBookFrom->sizeHint().width(), lblBookTo->sizeHint().width());
    const int boxHeight = txtBookFrom->sizeHint().height();
    const int boxWidth = dateBoxWidth();
    const int boxLeft = labelLeft + labelWidth + 6;
    // From sits just above the middle and To just below it, 4 pixels apart. For example, a frame
    // 86 high with boxes 22 high gives top1 20, From ending at 42, and top2 46.
    const int top1 = frameHeight / 2 - boxHeight - 1;
    const int top2 = frameHeight / 2 + 3;
    lblBookFrom->setGeometry(labelLeft, top1, labelWidth, boxHeight);
    txtBookFrom->setGeometry(boxLeft, top1, boxWidth, boxHeight);
    lblBookTo->setGeometry(labelLeft, top2, labelWidth, boxHeight);
    txtBookTo->setGeometry(boxLeft, top2, boxWidth, boxHeight);
    const int pick = boxHeight;
    imgBookingTo->setGeometry(boxLeft + boxWidth + 2, top2, pick, pick);
    const int dayLeft = boxLeft + boxWidth + 2 + pick + 4;
    // The weekday label takes the width left up to 8 pixels before Select, clamped at 0 so a
    // narrow frame never gives a negative width.
    lblBookToDay->setGeometry(dayLeft, top2, std::max(0, frameWidth - px(4825) - 8 - dayLeft), boxHeight);
}
