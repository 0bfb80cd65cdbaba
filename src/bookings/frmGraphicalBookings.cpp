#include "bookings/frmGraphicalBookings.h"

#include "bookings/calendargrid.h"
#include "domain/bookings/cascades.h"
#include "bookings/calendarpictures.h"
#include "bookings/frmGraphicalGoToDate.h"
#include "bookings/frmRoomAvailability.h"
#include "platform/dates.h"
#include "core/formparts.h"
#include "core/forms.h"
#include "core/globals.h"
#include "core/help.h"
#include "core/listview.h"
#include "platform/money.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"
#include "platform/dberror.h"
#include "platform/storedvalues.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <limits>
#include <optional>

namespace {

const QString kCorner = QStringLiteral("Room | Type");
const QString kNoAccess = QStringLiteral("You need Read/Write or above access level to carry out this command.");
const QString kNothingSelected = QStringLiteral(
    "Please select an empty cell above to make a new booking,\nor select a coloured cell to view and edit the booking.");

// The margin kept inside the key frame, right of the last button.
constexpr int kFrameMargin = 6;

QFrame* swatch(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Box);
    f->setLineWidth(1);
    f->setFixedSize(ChildForm::px(255), ChildForm::px(255));
    return f;
}

void paintSwatch(QFrame* f, const QColor& colour) {
    QPalette p = f->palette();
    p.setColor(QPalette::Window, colour);
    f->setPalette(p);
    f->setAutoFillBackground(true);
}

QPushButton* pictureButton(QWidget* parent, const char* name, const QIcon& icon, const QString& tip) {
    QPushButton* b = formparts::button(parent, QString::fromLatin1(name), QString());
    b->setIcon(icon);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

// An amount of the summary line; one not entered yet (a provisional booking) shows as nothing.
QString amount(const QVariant& v) {
    if (!v.isValid() || v.isNull() || db::toText(v).trimmed().isEmpty()) return {};
    return money::withSymbol(app::HotelSettings.currencySymbol, db::toDouble(v));
}

}  // namespace

frmGraphicalBookings::frmGraphicalBookings() : ChildForm(QString::fromLatin1(WindowKey)) {
    setObjectName(QStringLiteral("frmGraphicalBookings"));
    setWindowTitle(QStringLiteral("Bookings Calendar"));
    setWindowIcon(QPixmap(QStringLiteral(":/tb_bookings.png")));

    // The tab strip is drawn behind the grid and the summary, which lie in its area.
    tabBookings = new QTabWidget(this);
    tabBookings->setObjectName(QStringLiteral("tabBookings"));
    tabBookings->addTab(new QWidget(tabBookings), QStringLiteral("Room Bookings"));
    tabBookings->setFocusPolicy(Qt::NoFocus);
    tabBookings->tabBar()->setFocusPolicy(Qt::NoFocus);
    tabBookings->tabBar()->setElideMode(Qt::ElideRight);
    tabBookings->tabBar()->setExpanding(false);

    model_ = new calendargrid::Model(this);
    model_->setMarkPicture(calendarpictures::key({calendargrid::emptyColour()}));

    flexBookings = new QTableView(this);
    flexBookings->setObjectName(QStringLiteral("flexBookings"));
    flexBookings->setAccessibleName(QStringLiteral("Room Bookings"));
    flexBookings->setModel(model_);
    flexBookings->setItemDelegate(new calendargrid::Delegate(flexBookings));
    flexBookings->setSelectionMode(QAbstractItemView::SingleSelection);
    flexBookings->setSelectionBehavior(QAbstractItemView::SelectItems);
    flexBookings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexBookings->setWordWrap(false);
    flexBookings->setTextElideMode(Qt::ElideRight);
    flexBookings->setCornerButtonEnabled(false);
    flexBookings->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The Tab key leaves the grid for the buttons (the arrows move between the cells).
    flexBookings->setTabKeyNavigation(false);
    listview::noCurrentUntilMoved(flexBookings);
    model_->setFont(flexBookings->font());
    // The heading row and the room column are the grid's fixed row and column: they stay
    // in place while the days scroll, and a click on them selects nothing.
    QHeaderView* days = flexBookings->horizontalHeader();
    days->setSectionsClickable(false);
    days->setHighlightSections(false);
    days->setSectionsMovable(false);
    days->setSectionResizeMode(QHeaderView::Fixed);
    days->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    days->setStretchLastSection(true);
    days->setMinimumSectionSize(px(1400));
    // The day headings are bold and must fit their columns whole, whatever the desktop's font.
    QFont bold = flexBookings->font();
    bold.setBold(true);
    const QString widest = calendargrid::Drawing::heading(QDate(2026, 12, 30));
    while (bold.pointSizeF() > 6 && QFontMetrics(bold).horizontalAdvance(widest) > px(1400) - 10)
        bold.setPointSizeF(bold.pointSizeF() - 0.5);
    days->setFont(bold);
    days->setFixedHeight(std::max(px(240), QFontMetrics(bold).height() + 6));
    QHeaderView* rooms = flexBookings->verticalHeader();
    rooms->setSectionsClickable(false);
    rooms->setHighlightSections(false);
    rooms->setSectionsMovable(false);
    rooms->setSectionResizeMode(QHeaderView::Fixed);
    rooms->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rooms->setDefaultSectionSize(std::max(px(240), flexBookings->fontMetrics().height() + 4));
    rooms->setFixedWidth(px(2000));
    // The white of the room cells (a header would draw the button face).
    rooms->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: white; color: black; "
                       "border: none; border-right: 1px solid #c0c0c0; "
                       "border-bottom: 1px solid #d8d8d8; padding-left: 3px; }"));
    // The top-left cell carries the room column's heading.
    corner_ = flexBookings->findChild<QAbstractButton*>();
    if (corner_) corner_->installEventFilter(this);
    flexBookings->installEventFilter(this);

    txtRoomInfo = new QLineEdit(this);
    txtRoomInfo->setObjectName(QStringLiteral("txtRoomInfo"));
    txtRoomInfo->setAccessibleName(QStringLiteral("Booking summary"));
    txtRoomInfo->setReadOnly(true);
    // Skipped by the Tab key; a click lets the user scroll a summary longer than the box.
    txtRoomInfo->setFocusPolicy(Qt::ClickFocus);
    connect(txtRoomInfo, &QLineEdit::textChanged, txtRoomInfo, &QLineEdit::setToolTip);
    {
        QPalette p = txtRoomInfo->palette();
        p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
        p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
        txtRoomInfo->setPalette(p);
    }

    fraKey = new QGroupBox(this);
    fraKey->setObjectName(QStringLiteral("fraKey"));

    imgKey = new QLabel(fraKey);
    imgKey->setObjectName(QStringLiteral("imgKey"));
    imgKey->setPixmap(calendarpictures::key(formparts::faces(palette())));
    imgKey->setAccessibleName(QStringLiteral("Key"));
    Shape1 = swatch(fraKey, "Shape1");
    Label1 = formparts::label(fraKey, QStringLiteral("Label1"), QStringLiteral("Un-Confirmed Booking"));
    Shape2 = swatch(fraKey, "Shape2");
    Label2 = formparts::label(fraKey, QStringLiteral("Label2"), QStringLiteral("Confirmed Booking"));
    Shape3 = swatch(fraKey, "Shape3");
    Label3 = formparts::label(fraKey, QStringLiteral("Label3"), QStringLiteral("Un-Available"));
    Shape5 = swatch(fraKey, "Shape5");
    Label5 = formparts::label(fraKey, QStringLiteral("Label5"), QStringLiteral("Available"));
    for (QFrame* s : {Shape1, Shape2, Shape3, Shape5}) s->setAccessibleName(QStringLiteral("Colour"));

    cmdMinusDate7 =
        pictureButton(fraKey, "cmdMinusDate7", calendarpictures::back(true, palette()), QStringLiteral("Back 7 days"));
    cmdMinusDate =
        pictureButton(fraKey, "cmdMinusDate", calendarpictures::back(false, palette()), QStringLiteral("Back 1 day"));
    cmdGotoDate = formparts::button(fraKey, QStringLiteral("cmdGotoDate"), QStringLiteral("Goto Date"));
    cmdPlusDate =
        pictureButton(fraKey, "cmdPlusDate", calendarpictures::forward(false, palette()), QStringLiteral("Forward 1 day"));
    cmdPlusDate7 = pictureButton(fraKey, "cmdPlusDate7", calendarpictures::forward(true, palette()),
                                 QStringLiteral("Forward 7 days"));
    cmdSelect = formparts::button(fraKey, QStringLiteral("cmdSelect"), QStringLiteral("Select"));
    cmdRefresh = formparts::button(fraKey, QStringLiteral("cmdRefresh"), QStringLiteral("Refresh"));
    cmdHelp = formparts::button(fraKey, QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdClose = formparts::button(fraKey, QStringLiteral("cmdClose"), QStringLiteral("Close"));

    QWidget* order[] = {flexBookings, cmdMinusDate7, cmdMinusDate, cmdGotoDate, cmdPlusDate,
                        cmdPlusDate7, cmdSelect,     cmdRefresh,   cmdHelp,     cmdClose};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    forms::setOpeningFocus(this, {flexBookings});

    connect(flexBookings, &QTableView::clicked, this, &frmGraphicalBookings::flexBookings_Click);
    connect(flexBookings, &QTableView::doubleClicked, this, &frmGraphicalBookings::flexBookings_DblClick);
    listview::enterOpens(flexBookings);
    connect(flexBookings->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { flexBookings_EnterCell(current); });
    connect(cmdMinusDate, &QPushButton::clicked, this, [this] { moveOffset(-1); });
    connect(cmdMinusDate7, &QPushButton::clicked, this, [this] { moveOffset(-7); });
    connect(cmdPlusDate, &QPushButton::clicked, this, [this] { moveOffset(1); });
    connect(cmdPlusDate7, &QPushButton::clicked, this, [this] { moveOffset(7); });
    connect(cmdRefresh, &QPushButton::clicked, this, &frmGraphicalBookings::redraw);
    connect(cmdGotoDate, &QPushButton::clicked, this, &frmGraphicalBookings::cmdGotoDate_Click);
    connect(cmdSelect, &QPushButton::clicked, this, &frmGraphicalBookings::cmdSelect_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmGraphicalBookings::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmGraphicalBookings::cmdClose_Click);

    // The narrowest window still holds the key and the buttons side by side.
    const int legend = px(180) + imgKey->sizeHint().width() + px(180) + 2 * (px(255) + 5) +
                       std::max(Label1->sizeHint().width(), Label3->sizeHint().width()) + px(240) +
                       std::max(Label2->sizeHint().width(), Label5->sizeHint().width());
    // The grid keeps room for a few rooms under its heading row.
    setMinimumSize(legend + px(150) + px(4675) + kFrameMargin + px(300), px(2600) + formparts::scaled(120));
    resize(sizeHint());
    Form_Load();
    layoutControls();
}

frmGraphicalBookings::~frmGraphicalBookings() = default;

QSize frmGraphicalBookings::sizeHint() const {
    return {std::max(formparts::scaled(960), minimumWidth()), formparts::scaled(600)};
}

void frmGraphicalBookings::Form_Load() {
    paintSwatch(Shape1, calendargrid::statusColour(0));
    paintSwatch(Shape2, calendargrid::statusColour(1));
    paintSwatch(Shape3, calendargrid::statusColour(2));
    // The grid's own colour for a free cell, not the window's (dark on a dark palette).
    paintSwatch(Shape5, calendargrid::emptyColour());
}

int frmGraphicalBookings::gridColumnsNow() const {
    return calendargrid::columnsFor(ChildForm::twips(flexBookings->width()));
}

void frmGraphicalBookings::loadinitialdata(QDate startDate) {
    const int columns = gridColumnsNow();
    try {
        connection_.open();
        calendargrid::Drawing drawing = calendar::draw(connection_.get(), startDate, columns);
        model_->setDrawing(std::move(drawing));
    } catch (const db::Error& e) {
        // The grid stays hidden until a drawing succeeds.
        flexBookings->hide();
        prompts::inform(e.description());
        return;
    }
    StartDate = startDate;
    drawnColumns_ = columns;
    layoutColumns();
    // No cell is current until the user clicks one or moves to it (the first key that
    // moves picks the first room's first day), so the cell marked is the one picked.
    flexBookings->selectionModel()->clearCurrentIndex();
    flexBookings->clearSelection();
    flexBookings->show();
    txtRoomInfo->clear();
    const QString caption = QStringLiteral("Room Bookings, ") + dates::periodCaption(startDate) +
                            QStringLiteral(" - ") + dates::periodCaption(startDate.addDays(columns - 2));
    tabBookings->setTabText(0, caption);
    tabBookings->setTabToolTip(0, caption);
    SelectedBookingNo = 0;
    SelectedRoomNo = 0;
}

void frmGraphicalBookings::redraw() { loadinitialdata(sysclock::today().addDays(app::CalendarDayOffset)); }

// ---- The grid in its own coordinates ------------------------------------------------------

int frmGraphicalBookings::Rows() const { return model_->rowCount() + 1; }
int frmGraphicalBookings::Cols() const { return std::max(1, drawnColumns_); }

QModelIndex frmGraphicalBookings::cellIndex(int row, int col) const {
    if (row < 1 || col < 1) return {};
    return model_->index(row - 1, col - 1);
}

QString frmGraphicalBookings::TextMatrix(int row, int col) const {
    if (row == 0 && col == 0) return kCorner;
    if (row == 0) return model_->headerData(col - 1, Qt::Horizontal).toString();
    if (col == 0) return model_->headerData(row - 1, Qt::Vertical).toString();
    return model_->data(cellIndex(row, col)).toString();
}

QColor frmGraphicalBookings::CellBackColor(int row, int col) const {
    if (row == 0) return {};  // the fixed row keeps the grid's own colour
    if (col == 0) return model_->headerData(row - 1, Qt::Vertical, Qt::BackgroundRole).value<QColor>();
    return model_->data(cellIndex(row, col), Qt::BackgroundRole).value<QColor>();
}

bool frmGraphicalBookings::CellFontBold(int row, int col) const {
    if (row == 0) return true;
    if (col == 0) return false;
    const QVariant f = model_->data(cellIndex(row, col), Qt::FontRole);
    return f.isValid() && f.value<QFont>().bold();
}

bool frmGraphicalBookings::CellHasPicture(int row, int col) const {
    if (row == 0 || col == 0) return false;
    return !qvariant_cast<QPixmap>(model_->data(cellIndex(row, col), Qt::DecorationRole)).isNull();
}

int frmGraphicalBookings::columnWidthTwips(int col) const {
    if (col == 0) return twips(flexBookings->verticalHeader()->width());
    return twips(flexBookings->horizontalHeader()->sectionSize(col - 1));
}

// ---- Cells ------------------------------------------------------------------------------------

void frmGraphicalBookings::flexBookings_EnterCell(const QModelIndex& current) {
    // The mark follows the cursor: a booked night in bold, an empty one with the key's picture.
    model_->setMark(current);
}

void frmGraphicalBookings::flexBookings_Click(const QModelIndex& index) {
    if (!index.isValid()) return;
    const calendargrid::Drawing& d = model_->drawing();
    if (index.row() >= d.rooms.size() || index.column() >= d.days.size()) return;
    // The room and the booking come from the drawing itself, not read back from the
    // cells' texts, which a name holding "[" would confuse.
    const calendargrid::Room room = d.rooms.at(index.row());
    const calendargrid::Cell cell = d.cell(index.row(), index.column());
    const QDate day = d.days.at(index.column());
    try {
        if (cell.booked()) {
            SelectedRoomName = room.roomName;
            connection_.open();
            const std::optional<calendar::BookingSummary> info = calendar::bookingSummary(connection_.get(), cell.bookingNo);
            if (!info) {
                txtRoomInfo->clear();
            } else {
                txtRoomInfo->setText(QStringLiteral("Room: ") + SelectedRoomName + QStringLiteral("  |  Customer: ") +
                                     info->name + QStringLiteral("  |  Arrive: ") + dates::toShort(info->arrival) +
                                     QStringLiteral("  |  Leave: ") + dates::toShort(info->departure) +
                                     QStringLiteral("  |  Stay Total: ") + amount(info->total) +
                                     QStringLiteral("  |  Paid: ") + amount(info->paid) +
                                     QStringLiteral("  |  Balance: ") + amount(info->balance));
                txtRoomInfo->setCursorPosition(0);
            }
            SelectedBookingNo = cell.bookingNo;
            selectedRoomGone_ = false;
            SelectedCustomerNo = 0;
            SelectedFromDate = sysclock::today();
            SelectedToDate = SelectedFromDate.addDays(1);
        } else {
            txtRoomInfo->clear();
            SelectedRoomName = room.roomName;
            SelectedDate = day;
            // The room of this row, unless it has been deleted since the drawing.
            connection_.open();
            SelectedRoomNo = bookings::roomExists(connection_.get(), room.roomNo) ? room.roomNo : 0;
            selectedRoomGone_ = SelectedRoomNo == 0;
            SelectedBookingNo = 0;
            SelectedCustomerNo = 0;
            SelectedFromDate = SelectedDate;
            SelectedToDate = SelectedDate.addDays(1);
        }
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
}

void frmGraphicalBookings::flexBookings_DblClick(const QModelIndex& index) {
    if (!index.isValid()) return;
    if (SelectedBookingNo == 0 && app::UserAccessLevel < app::ReadEdit) return prompts::inform(kNoAccess);
    openBooking();
}

void frmGraphicalBookings::cmdSelect_Click() {
    if (SelectedBookingNo == 0 && app::UserAccessLevel < app::ReadEdit) return prompts::inform(kNoAccess);
    if (SelectedRoomNo != 0 || SelectedBookingNo != 0 || selectedRoomGone_)
        openBooking();
    else
        prompts::inform(kNothingSelected);
}

void frmGraphicalBookings::openBooking() {
    if (SelectedBookingNo == 0 && selectedRoomGone_) {
        // A stale cell: its room was removed at another desk since the drawing.
        prompts::inform(bookings::roomGoneMessage());
        redraw();
        return;
    }
    frmRoomAvailability& booking = frmRoomAvailability::instance();
    booking.loadinitialdata(SelectedBookingNo, int(SelectedRoomNo), SelectedCustomerNo, SelectedFromDate, SelectedToDate);
    if (!booking.opened()) {
        // A new booking that could not be written, or a booking cancelled at another desk
        // since the drawing, has said why; there is nothing to show, and the calendar
        // shows the file as it is now.
        frmRoomAvailability::unload();
        redraw();
        return;
    }
    // Completing or cancelling the booking redraws the calendar; closing it otherwise does not.
    prompts::showModal(booking);
}

// ---- Navigation -------------------------------------------------------------------------------

void frmGraphicalBookings::moveOffset(int days) {
    const int next = app::CalendarDayOffset + days;
    if (next >= std::numeric_limits<qint16>::min() && next <= std::numeric_limits<qint16>::max())
        app::CalendarDayOffset = next;
    redraw();
}

void frmGraphicalBookings::cmdGotoDate_Click() {
    // Every use starts on today, also when the dialog of an earlier use is still closing.
    frmGraphicalGoToDate::unload();
    prompts::showModal(frmGraphicalGoToDate::instance());
}

void frmGraphicalBookings::cmdHelp_Click() { help::show(QStringLiteral("bookingscalendar")); }

void frmGraphicalBookings::cmdClose_Click() { closeChild(); }

// ---- Events -----------------------------------------------------------------------------------

bool frmGraphicalBookings::eventFilter(QObject* o, QEvent* e) {
    if (o == flexBookings && e->type() == QEvent::KeyRelease) {
        // A cell moved to with the keys counts as clicked, so the keyboard reaches every command.
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Space:
            if (!static_cast<QKeyEvent*>(e)->isAutoRepeat()) flexBookings_Click(flexBookings->currentIndex());
            break;
        default: break;
        }
    } else if (o == corner_ && e->type() == QEvent::Paint) {
        // The grid's top-left cell, in the style of the heading row.
        QWidget* corner = corner_;
        QPainter p(corner);
        QStyleOptionHeader opt;
        opt.initFrom(corner);
        opt.rect = corner->rect();
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.text = kCorner;
        opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        opt.state |= QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_Horizontal;
        opt.palette = flexBookings->horizontalHeader()->palette();
        p.setFont(flexBookings->horizontalHeader()->font());
        corner->style()->drawControl(QStyle::CE_Header, &opt, &p, corner);
        return true;
    }
    return ChildForm::eventFilter(o, e);
}

void frmGraphicalBookings::resizeEvent(QResizeEvent* e) {
    ChildForm::resizeEvent(e);
    layoutControls();
    // The days follow the grid's width; a resize that keeps their number only lays the
    // columns out again (a drag runs no queries, and the chosen cell stays chosen).
    if (drawnColumns_ != 0 && gridColumnsNow() != drawnColumns_) redraw();
}

void frmGraphicalBookings::layoutColumns() {
    QHeaderView* rooms = flexBookings->verticalHeader();
    if (drawnColumns_ <= 1) {
        // No day fits: the room column takes the grid's width.
        rooms->setFixedWidth(std::max(px(2000), flexBookings->width() - 2 * flexBookings->frameWidth()));
    } else {
        rooms->setFixedWidth(px(2000));
    }
    // Day columns are 1400 twips wide; the last one fills what the others leave.
    QHeaderView* days = flexBookings->horizontalHeader();
    for (int c = 0; c < model_->columnCount(); ++c) days->resizeSection(c, px(1400));
}

void frmGraphicalBookings::layoutControls() {
    const int W = width();
    const int H = height();
    const int gridWidth = std::max(0, W - px(500));
    const int gridHeight = std::max(0, H - px(2600));
    flexBookings->setGeometry(px(200), px(550), gridWidth, gridHeight);
    const int infoHeight = std::max(px(285), txtRoomInfo->sizeHint().height());
    txtRoomInfo->setGeometry(px(200), gridHeight + px(650), gridWidth, infoHeight);
    tabBookings->setGeometry(px(100), px(100), std::max(0, W - px(300)), gridHeight + infoHeight + px(700));

    const int frameTop = gridHeight + infoHeight + px(900);
    const int frameWidth = std::max(0, W - px(300));
    const int buttonHeight = std::max(px(375), cmdSelect->sizeHint().height());
    const int rowGap = 8;
    const int frameHeight = std::max(2 * buttonHeight + rowGap + 16, H - frameTop - 4);
    fraKey->setGeometry(px(100), frameTop, frameWidth, frameHeight);

    // Buttons stand at their distances from the frame's right edge, inside its border.
    const int F = frameWidth - kFrameMargin;
    const int row1 = (frameHeight - (2 * buttonHeight + rowGap)) / 2 + 1;
    const int row2 = row1 + buttonHeight + rowGap;
    const int picture = std::max(px(375), buttonHeight);
    const int captioned = px(1095);
    cmdPlusDate7->setGeometry(F - px(370), row1, px(375), picture);
    cmdPlusDate->setGeometry(F - px(790), row1, px(375), picture);
    cmdGotoDate->setGeometry(F - px(1940), row1, captioned, buttonHeight);
    cmdMinusDate->setGeometry(F - px(2350), row1, px(375), picture);
    cmdMinusDate7->setGeometry(F - px(2780), row1, px(375), picture);
    cmdClose->setGeometry(F - px(1090), row2, captioned, buttonHeight);
    cmdHelp->setGeometry(F - px(2285), row2, captioned, buttonHeight);
    cmdRefresh->setGeometry(F - px(3480), row2, captioned, buttonHeight);
    cmdSelect->setGeometry(F - px(4675), row2, captioned, buttonHeight);

    // The key: its picture, then the four colours in two columns beside the button rows.
    const QSize keySize = imgKey->sizeHint();
    imgKey->setGeometry(px(180), (frameHeight - keySize.height()) / 2, keySize.width(), keySize.height());
    const int s = px(255);
    const int column1 = px(180) + keySize.width() + px(180);
    const int label1Width = std::max(Label1->sizeHint().width(), Label3->sizeHint().width());
    const int column2 = column1 + s + 5 + label1Width + px(240);
    const int label2Width = std::max(Label2->sizeHint().width(), Label5->sizeHint().width());
    const auto place = [&](QFrame* shape, QLabel* label, int left, int top, int labelWidth) {
        const int middle = top + buttonHeight / 2;
        shape->setGeometry(left, middle - s / 2, s, s);
        const int h = label->sizeHint().height();
        label->setGeometry(left + s + 5, middle - h / 2, labelWidth, h);
    };
    place(Shape1, Label1, column1, row1, label1Width);
    place(Shape3, Label3, column1, row2, label1Width);
    place(Shape2, Label2, column2, row1, label2Width);
    place(Shape5, Label5, column2, row2, label2Width);

    layoutColumns();
}
