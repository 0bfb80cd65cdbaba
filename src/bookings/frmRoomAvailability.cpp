#include "bookings/frmRoomAvailability.h"

#include "bookings/bookingicons.h"
#include "domain/bookings/bookingrows.h"
#include "bookings/frmAssignRooms.h"
#include "bookings/frmAvailableRooms.h"
#include "bookings/frmBookingFromDate.h"
#include "bookings/frmBookingLeaveDate.h"
#include "bookings/frmExistingCustomer.h"
#include "bookings/frmGraphicalBookings.h"
#include "bookings/frmServices.h"
#include "domain/bookings/availability.h"
#include "domain/bookings/existingcustomers.h"
#include "bookings/updown.h"
#include "platform/desktop/fonts.h"
#include "platform/dates.h"
#include "core/formparts.h"
#include "core/forms.h"
#include "core/frame.h"
#include "core/globals.h"
#include "core/listview.h"
#include "core/help.h"
#include "core/modCommonFunctions.h"
#include "platform/money.h"
#include "core/textrules.h"
#include "platform/appstate.h"
#include "platform/hotelfile.h"
#include "platform/database.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

const QColor kHeading(0, 0, 192);

// The headings' dark blue where it reads on the faces they are drawn on (the window, the
// tab pages' lighter face); on a dark palette the same blue lightened until it does.
QColor headingColour(const QWidget* w) { return formparts::readableOn(kHeading, formparts::faces(w->palette())); }
constexpr int kMaxNotes = 1000;

const char* const kCustomerLabels[11] = {
    "Title:", "* First Name:", "* Surname:", "House No:", "Address 1:",    "Address 2:",
    "City:",  "County:",       "Postcode:",  "Tel No:",   "Email Address:"};
const int kCustomerLengths[11] = {10, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50};

const char* const kPaymentLabels[9] = {"Name on Card:", "Card Number:", "Expiry Date:", "Start Date:", "Security Code:",
                                       "Issue No:",     "* Total:",     "* Paid:",      "* Balance:"};
const int kPaymentLengths[9] = {50, 20, 10, 10, 10, 5, 10, 10, 10};

const char* const kPaymentMethods[9] = {"Cash",        "Cheque", "American Express", "Delta", "Electron",
                                        "Master Card", "Solo",   "Switch",           "Visa"};
const char* const kStatuses[3] = {"Un-Confirmed Booking", "Confirmed Booking", "Un-Available"};

// Counts the program's own selections and texts while the window fills itself, so that
// the rules meant for the user's changes stay quiet.
struct Loading {
    explicit Loading(int& n) : n_(n) { ++n_; }
    ~Loading() { --n_; }
    int& n_;
};

QLabel* heading(const QString& text, QWidget* parent, const char* name) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, headingColour(l));
    l->setPalette(p);
    return l;
}

// A group frame whose caption is dark blue while its contents keep the window's colours
// and font (a style sheet would take the font away from everything inside).
class CaptionedGroup : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionGroupBox opt;
        initStyleOption(&opt);
        opt.textColor = headingColour(this);
        opt.palette.setColor(QPalette::WindowText, opt.textColor);
        p.drawComplexControl(QStyle::CC_GroupBox, opt);
    }
};

QGroupBox* group(const QString& title, QWidget* parent, const char* name) {
    auto* g = new CaptionedGroup(title, parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

// A box the user cannot type into and the Tab key passes by.
QLineEdit* lockedBox(QWidget* parent, const char* name, const QString& text = {}) {
    return formparts::lockedBox(parent, QString::fromLatin1(name), text);
}

QLabel* label(const QString& text, QWidget* buddy, QWidget* parent, const QString& name) {
    return formparts::label(parent, name, text, buddy);
}

QPushButton* button(const QString& text, QWidget* parent, const char* name) {
    return formparts::button(parent, QString::fromLatin1(name), text);
}

QTreeWidget* list(QWidget* parent, const char* name, const QString& accessible) {
    return formparts::list(parent, QString::fromLatin1(name), accessible);
}

void fillCodes(QComboBox* box, const QStringList& texts, const QList<int>& codes) {
    box->clear();
    for (int i = 0; i < texts.size(); ++i) box->addItem(texts[i], codes[i]);
    box->setCurrentIndex(0);
}

// A stored code as the list's entry, or the first entry when the code has none.
void selectCode(QComboBox* box, const QVariant& stored) {
    const double v = db::toDouble(stored);
    for (int i = 0; i < box->count(); ++i)
        if (stored.isValid() && !stored.isNull() && box->itemData(i).toDouble() == v) {
            box->setCurrentIndex(i);
            return;
        }
    box->setCurrentIndex(0);
}

// Why a new booking could not be written, in plain words beside the engine's own (its
// "unable to open database file" means the journal beside an open file could not be made).
QString newBookingFailure(const db::Error& e) {
    // SQLite's primary result codes.
    constexpr int kIoError = 10, kReadOnly = 8, kFull = 13, kCannotOpen = 14;
    // Lost at the commit, the booking may be in the file all the same, with no window on
    // it: the user is told where it would be.
    if (const auto* lost = dynamic_cast<const db::Unreachable*>(&e);
        lost && lost->saving() == db::Unreachable::Saving::MaybeSaved)
        return lost->describe(QStringLiteral("the new booking")) +
               QStringLiteral(
                   "\nIf it was saved, it shows on the bookings calendar as a provisional booking of "
                   "\"New booking\" that holds its room: open it there and complete it, or click Cancel.");
    QStringList lines{QStringLiteral("No new booking could be started, because it could not be written to the "
                                     "database file %1.")
                          .arg(app::databaseFile())};
    switch (e.code() & 0xff) {
    case kFull: lines << QStringLiteral("The disk that holds the database file is full."); break;
    case kReadOnly: lines << QStringLiteral("The database file cannot be written to: it is read-only."); break;
    case kCannotOpen:
        lines << QStringLiteral(
            "The folder of the database file does not let this program create the journal file it "
            "writes beside the database: the folder is read-only, or its disk is full.");
        break;
    case kIoError: lines << QStringLiteral("The disk reported an error while the booking was being written."); break;
    default: break;
    }
    lines << QStringLiteral("(%1)").arg(e.description());
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// ---- Layout -------------------------------------------------------------------------

frmRoomAvailability::frmRoomAvailability() {
    setObjectName(QStringLiteral("frmRoomAvailability"));
    setWindowTitle(QStringLiteral("Room Booking"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    // The family the window was laid out with, at the desktop's size.
    setFont(formparts::windowFont());

    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setAccessibleName(QStringLiteral("Booking tabs"));
    fraGeneral = new QFrame;
    fraGeneral->setObjectName(QStringLiteral("fraGeneral"));
    fraBooking = new QFrame;
    fraBooking->setObjectName(QStringLiteral("fraBooking"));
    fraPayment = new QFrame;
    fraPayment->setObjectName(QStringLiteral("fraPayment"));
    for (QFrame* fr : {fraGeneral, fraBooking, fraPayment}) fr->setFrameShape(QFrame::NoFrame);
    TabStrip1->addTab(fraGeneral, bookingicons::tabIcon(QStringLiteral("book")), QStringLiteral("General Information"));
    TabStrip1->addTab(fraBooking, bookingicons::tabIcon(QStringLiteral("notes")), QStringLiteral("Booking Information"));
    TabStrip1->addTab(fraPayment, bookingicons::tabIcon(QStringLiteral("cards")), QStringLiteral("Payment Information"));

    lblRequired = new QLabel(QStringLiteral("*  Required fields."), this);
    lblRequired->setObjectName(QStringLiteral("lblRequired"));
    lblRequired->setContentsMargins(0, 0, 6, 0);
    TabStrip1->setCornerWidget(lblRequired, Qt::TopRightCorner);

    buildGeneral();
    buildBooking();
    buildPayment();
    buildButtons();
    setTabOrders();
    // A booking starts with its customer: the first name (the title is seldom typed).
    forms::setOpeningFocus(this, {txtNewCustomer[1], TabStrip1});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(TabStrip1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdCompleteBooking);
    layout->addLayout(buttons);
    resize(formparts::scaled(650), formparts::scaled(415));

    connect(TabStrip1, &QTabWidget::currentChanged, this, [this](int) { TabStrip1_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, &frmRoomAvailability::cmdHelp_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmRoomAvailability::cmdSearch_Click);
    connect(cmdCalculateTotalStay, &QPushButton::clicked, this, &frmRoomAvailability::cmdCalculateTotalStay_Click);
    connect(cmdOverride, &QPushButton::clicked, this, &frmRoomAvailability::cmdOverride_Click);
    connect(cmdCompleteBooking, &QPushButton::clicked, this, &frmRoomAvailability::cmdCompleteBooking_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRoomAvailability::cmdCancel_Click);
    connect(cmdAddRooms, &QPushButton::clicked, this, &frmRoomAvailability::cmdAddRooms_Click);
    connect(cmdAddExtras, &QPushButton::clicked, this, &frmRoomAvailability::cmdAddExtras_Click);
    connect(cmdAddVenues, &QPushButton::clicked, this, &frmRoomAvailability::cmdAddVenues_Click);
    connect(imgBookingFrom, &QToolButton::clicked, this, &frmRoomAvailability::imgBookingFrom_Click);
    connect(imgBookingTo, &QToolButton::clicked, this, &frmRoomAvailability::imgBookingTo_Click);
    connect(cboPaymentMethod, &QComboBox::currentIndexChanged, this, [this](int) { cboPaymentMethod_Click(); });
    connect(cboStatus, &QComboBox::currentIndexChanged, this, [this](int) { cboStatus_Click(); });
    connect(cboPricingRate, &QComboBox::currentIndexChanged, this, [this](int) { stayPricingChanged(); });
    connect(cboDiscount, &QComboBox::currentIndexChanged, this, [this](int) { stayPricingChanged(); });
    connect(txtNights, &QLineEdit::textChanged, this, [this](const QString&) { txtNights_Change(); });
    connect(UpDownNights, &QSpinBox::valueChanged, this, [this](int) { UpDownNights_Change(); });
    connect(UpDownAdults, &QSpinBox::valueChanged, this, [this](int) { UpDownAdults_Change(); });
    connect(UpDownChildren, &QSpinBox::valueChanged, this, [this](int) { UpDownChildren_Change(); });
    // Rooms and Cars are written as the user moves on; a step of theirs only reads an
    // unread booking first.
    for (UpDown* u : {UpDownRooms, UpDownCars})
        connect(u, &QSpinBox::valueChanged, this, [this, u](int) { arrowStepped(u); });

    // Typing rules, for pasted text as well as typed.
    for (QLineEdit* b : txtNewCustomer) {
        textrules::apply(b, textrules::QuotesAndBrackets, textrules::Case::AsTyped);
        // Cleaning the text rewrites it; it still counts as the user's.
        connect(b, &QLineEdit::textEdited, b, [b] { b->setModified(true); });
    }
    for (QLineEdit* b : txtNewPayment) textrules::apply(b, textrules::Quotes, textrules::Case::Upper);
    // After the typing rules, which have already shaped the text.
    connect(txtNewPayment[1], &QLineEdit::textEdited, this, [this](const QString&) { cardNumberEdited(); });
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &frmRoomAvailability::focusMoved);

    // Window load: what the user may change follows the access level.
    SetEditable(app::UserAccessLevel >= app::ReadEdit);
}

frmRoomAvailability::~frmRoomAvailability() {
    // The controls go after this body; their last focus changes must not reach the rules.
    disconnect(focusWatch_);
    Form_Unload(false);
}

void frmRoomAvailability::buildGeneral() {
    fraBookingDetails = group(QStringLiteral("Booking Details"), fraGeneral, "fraBookingDetails");
    QWidget* g = fraBookingDetails;

    txtBookFrom = lockedBox(g, "txtBookFrom");
    imgBookingFrom = new QToolButton(g);
    imgBookingFrom->setObjectName(QStringLiteral("imgBookingFrom"));
    imgBookingFrom->setIcon(bookingicons::calendar());
    imgBookingFrom->setToolTip(QStringLiteral("Click to display calendar"));
    imgBookingFrom->setAccessibleName(QStringLiteral("Book From calendar"));
    imgBookingFrom->setAutoRaise(true);
    lblBookFromDay = new QLabel(g);
    lblBookFromDay->setObjectName(QStringLiteral("lblBookFromDay"));

    txtNights = lockedBox(g, "txtNights", QStringLiteral("1"));
    UpDownNights = new UpDown(txtNights, 1, 365, g);
    UpDownNights->setObjectName(QStringLiteral("UpDownNights"));
    UpDownNights->setAccessibleName(QStringLiteral("Nights up-down"));

    txtBookTo = lockedBox(g, "txtBookTo");
    imgBookingTo = new QToolButton(g);
    imgBookingTo->setObjectName(QStringLiteral("imgBookingTo"));
    imgBookingTo->setIcon(bookingicons::calendar());
    imgBookingTo->setToolTip(QStringLiteral("Click to display calendar"));
    imgBookingTo->setAccessibleName(QStringLiteral("Book To calendar"));
    imgBookingTo->setAutoRaise(true);
    lblBookToDay = new QLabel(g);
    lblBookToDay->setObjectName(QStringLiteral("lblBookToDay"));

    txtRooms = lockedBox(g, "txtRooms", QStringLiteral("1"));
    UpDownRooms = new UpDown(txtRooms, 1, 300, g);
    UpDownRooms->setObjectName(QStringLiteral("UpDownRooms"));
    UpDownRooms->setAccessibleName(QStringLiteral("Rooms up-down"));
    txtAdults = lockedBox(g, "txtAdults", QStringLiteral("1"));
    UpDownAdults = new UpDown(txtAdults, 1, 300, g);
    UpDownAdults->setObjectName(QStringLiteral("UpDownAdults"));
    UpDownAdults->setAccessibleName(QStringLiteral("Adults up-down"));
    txtChildren = lockedBox(g, "txtChildren", QStringLiteral("0"));
    UpDownChildren = new UpDown(txtChildren, 0, 300, g);
    UpDownChildren->setObjectName(QStringLiteral("UpDownChildren"));
    UpDownChildren->setAccessibleName(QStringLiteral("Children up-down"));
    txtCars = lockedBox(g, "txtCars", QStringLiteral("0"));
    UpDownCars = new UpDown(txtCars, 0, 300, g);
    UpDownCars->setObjectName(QStringLiteral("UpDownCars"));
    UpDownCars->setAccessibleName(QStringLiteral("Cars up-down"));

    cboStatus = new QComboBox(g);
    cboStatus->setObjectName(QStringLiteral("cboStatus"));

    lblBookFrom = label(QStringLiteral("Book From:"), txtBookFrom, g, QStringLiteral("lblBookFrom"));
    lblNights = label(QStringLiteral("Nights:"), txtNights, g, QStringLiteral("lblNights"));
    lblBookTo = label(QStringLiteral("Book To:"), txtBookTo, g, QStringLiteral("lblBookTo"));
    lblRooms = label(QStringLiteral("Rooms:"), txtRooms, g, QStringLiteral("lblRooms"));
    lblAdults = label(QStringLiteral("Adults:"), txtAdults, g, QStringLiteral("lblAdults"));
    lblChildren = label(QStringLiteral("Children:"), txtChildren, g, QStringLiteral("lblChildren"));
    lblCars = label(QStringLiteral("Cars:"), txtCars, g, QStringLiteral("lblCars"));
    lblStatus = label(QStringLiteral("Status:"), cboStatus, g, QStringLiteral("lblStatus"));

    lblAvailability = heading(QStringLiteral("Availability"), g, "lblAvailability");
    lblAvailabilityNote = new QLabel(
        QStringLiteral("Click Check Availability to show room types and numbers available between the dates selected."), g);
    lblAvailabilityNote->setObjectName(QStringLiteral("lblAvailabilityNote"));
    lblAvailabilityNote->setWordWrap(true);
    cmdSearch = button(QStringLiteral("Check Availability"), g, "cmdSearch");

    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12;
    const int countWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12;
    for (QLineEdit* b : {txtBookFrom, txtBookTo}) b->setFixedWidth(dateWidth);
    for (QLineEdit* b : {txtNights, txtRooms, txtAdults, txtChildren, txtCars}) b->setFixedWidth(countWidth);
    for (UpDown* u : {UpDownNights, UpDownRooms, UpDownAdults, UpDownChildren, UpDownCars})
        u->setFixedHeight(txtNights->sizeHint().height());

    auto pair = [](QLineEdit* box, QWidget* side, QWidget* extra = nullptr) {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(box);
        h->addWidget(side);
        if (extra) {
            h->addSpacing(4);
            h->addWidget(extra);
        }
        h->addStretch();
        return h;
    };

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(lblBookFrom, 0, 0);
    grid->addLayout(pair(txtBookFrom, imgBookingFrom, lblBookFromDay), 0, 1);
    grid->addWidget(lblNights, 1, 0);
    grid->addLayout(pair(txtNights, UpDownNights), 1, 1);
    grid->addWidget(lblBookTo, 2, 0);
    grid->addLayout(pair(txtBookTo, imgBookingTo, lblBookToDay), 2, 1);
    grid->addWidget(lblRooms, 3, 0);
    grid->addLayout(pair(txtRooms, UpDownRooms), 3, 1);
    auto* people = new QHBoxLayout;
    people->setSpacing(2);
    people->addWidget(txtAdults);
    people->addWidget(UpDownAdults);
    people->addSpacing(12);
    people->addWidget(lblChildren);
    people->addSpacing(4);
    people->addWidget(txtChildren);
    people->addWidget(UpDownChildren);
    people->addStretch();
    grid->addWidget(lblAdults, 4, 0);
    grid->addLayout(people, 4, 1);
    grid->addWidget(lblCars, 5, 0);
    grid->addLayout(pair(txtCars, UpDownCars), 5, 1);
    grid->addWidget(lblStatus, 6, 0);
    grid->addWidget(cboStatus, 6, 1);
    grid->setColumnStretch(1, 1);

    auto* v = new QVBoxLayout(g);
    v->setContentsMargins(8, 6, 8, 8);
    v->addLayout(grid);
    v->addSpacing(8);
    v->addWidget(lblAvailability);
    v->addWidget(lblAvailabilityNote);
    auto* searchRow = new QHBoxLayout;
    searchRow->addStretch();
    searchRow->addWidget(cmdSearch);
    v->addLayout(searchRow);
    v->addStretch();

    fraCustomerDetails = group(QStringLiteral("Customer Details"), fraGeneral, "fraCustomerDetails");
    auto* cg = new QGridLayout(fraCustomerDetails);
    cg->setContentsMargins(8, 4, 8, 6);
    cg->setHorizontalSpacing(6);
    cg->setVerticalSpacing(2);
    for (int i = 0; i < 11; ++i) {
        auto* box = new QLineEdit(fraCustomerDetails);
        box->setObjectName(QStringLiteral("txtNewCustomer_%1").arg(i));
        textrules::limit(box, kCustomerLengths[i]);
        txtNewCustomer[size_t(i)] = box;
        lblNewCustomer[size_t(i)] = label(QString::fromLatin1(kCustomerLabels[i]), box, fraCustomerDetails,
                                          QStringLiteral("lblNewCustomer_%1").arg(i));
        cg->addWidget(lblNewCustomer[size_t(i)], i, 0);
        cg->addWidget(box, i, 1);
    }
    txtNewCustomer[0]->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMM")));
    cg->setRowStretch(11, 1);

    auto* h = new QHBoxLayout(fraGeneral);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(8);
    h->addWidget(fraBookingDetails, 1);
    h->addWidget(fraCustomerDetails, 1);
}

void frmRoomAvailability::buildBooking() {
    fraRoomDetails = group(QStringLiteral("Room Details"), fraBooking, "fraRoomDetails");
    lstRoomDetails = list(fraRoomDetails, "lstRoomDetails", QStringLiteral("Rooms of the booking"));
    cmdAddRooms = button(QStringLiteral("Add / Remove Rooms"), fraRoomDetails, "cmdAddRooms");
    auto* rv = new QVBoxLayout(fraRoomDetails);
    rv->setContentsMargins(8, 6, 8, 8);
    rv->addWidget(lstRoomDetails, 1);
    auto* rb = new QHBoxLayout;
    rb->addStretch();
    rb->addWidget(cmdAddRooms);
    rv->addLayout(rb);

    fraVenueDetails = group(QStringLiteral("Venue Details"), fraBooking, "fraVenueDetails");
    lstVenueDetails = list(fraVenueDetails, "lstVenueDetails", QStringLiteral("Venue bookings of the booking"));
    cmdAddVenues = button(QStringLiteral("Add / Remove Venues"), fraVenueDetails, "cmdAddVenues");
    lblBookingExtras = heading(QStringLiteral("Booking Extras"), fraVenueDetails, "lblBookingExtras");
    lstBookingExtras = list(fraVenueDetails, "lstBookingExtras", QStringLiteral("Booking Extras"));
    cmdAddExtras = button(QStringLiteral("Add / Remove Extras"), fraVenueDetails, "cmdAddExtras");
    auto* vv = new QVBoxLayout(fraVenueDetails);
    vv->setContentsMargins(8, 6, 8, 8);
    vv->addWidget(lstVenueDetails, 1);
    auto* vb = new QHBoxLayout;
    vb->addStretch();
    vb->addWidget(cmdAddVenues);
    vv->addLayout(vb);
    vv->addSpacing(4);
    vv->addWidget(lblBookingExtras);
    vv->addWidget(lstBookingExtras, 1);
    auto* eb = new QHBoxLayout;
    eb->addStretch();
    eb->addWidget(cmdAddExtras);
    vv->addLayout(eb);

    roomList_ = new ListView(lstRoomDetails);
    venueList_ = new ListView(lstVenueDetails);
    extrasList_ = new ListView(lstBookingExtras);

    auto* h = new QHBoxLayout(fraBooking);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(8);
    h->addWidget(fraRoomDetails, 1);
    h->addWidget(fraVenueDetails, 1);
}

void frmRoomAvailability::buildPayment() {
    fraBookingNotes = group(QStringLiteral("Booking Notes"), fraPayment, "fraBookingNotes");
    txtNotes = textrules::quotelessNotes(fraBookingNotes);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setTabChangesFocus(true);
    // The row's 1000 characters bound what the user types; a longer stored note loads whole.
    textrules::limit(txtNotes, kMaxNotes);
    lblNotes = label(QStringLiteral("Car registration numbers, dietary needs, accommodation requirements, estimated time of "
                                    "arrival etc can be added here. (Max 1000 characters)"),
                     txtNotes, fraBookingNotes, QStringLiteral("lblNotes"));
    lblNotes->setWordWrap(true);
    txtNotes->setAccessibleName(QStringLiteral("Booking Notes"));
    auto* nv = new QVBoxLayout(fraBookingNotes);
    nv->setContentsMargins(8, 6, 8, 8);
    nv->addWidget(lblNotes);
    nv->addWidget(txtNotes, 1);

    fraPaymentDetails = group(QStringLiteral("Payment Details"), fraPayment, "fraPaymentDetails");
    QWidget* g = fraPaymentDetails;
    cboPricingRate = new QComboBox(g);
    cboPricingRate->setObjectName(QStringLiteral("cboPricingRate"));
    cboDiscount = new QComboBox(g);
    cboDiscount->setObjectName(QStringLiteral("cboDiscount"));
    cboPaymentMethod = new QComboBox(g);
    cboPaymentMethod->setObjectName(QStringLiteral("cboPaymentMethod"));
    lblPricingRate = label(QStringLiteral("Season:"), cboPricingRate, g, QStringLiteral("lblPricingRate"));
    lblDiscount = label(QStringLiteral("Discount:"), cboDiscount, g, QStringLiteral("lblDiscount"));
    lblPaymentMethod = label(QStringLiteral("Pay Method:"), cboPaymentMethod, g, QStringLiteral("lblPaymentMethod"));

    static const char* const labelNames[9] = {"lblNewPayment_0", "lblNewPayment_1", "lblNewPayment_2",
                                              "lblNewPayment_3", "lblNewPayment_4", "lblNewPayment_5",
                                              "lblTotal",        "lblDeposit",      "lblBalance"};
    for (int i = 0; i < 9; ++i) {
        auto* box = new QLineEdit(g);
        box->setObjectName(QStringLiteral("txtNewPayment_%1").arg(i));
        textrules::limit(box, kPaymentLengths[i]);
        txtNewPayment[size_t(i)] = box;
        lblNewPayment[size_t(i)] =
            label(QString::fromLatin1(kPaymentLabels[i]), box, g, QString::fromLatin1(labelNames[i]));
    }
    // The total comes from "Calc" or "Price Adj." only.
    txtNewPayment[6]->setReadOnly(true);
    txtNewPayment[6]->setFocusPolicy(Qt::NoFocus);
    cmdCalculateTotalStay = button(QStringLiteral("Calc"), g, "cmdCalculateTotalStay");
    cmdCalculateTotalStay->setToolTip(QStringLiteral("Calculate total stay"));
    cmdOverride = button(QStringLiteral("Price Adj."), g, "cmdOverride");

    const int amountWidth = fontMetrics().horizontalAdvance(QStringLiteral("000,000,000.00")) + 12;
    for (int i = 6; i < 9; ++i) txtNewPayment[size_t(i)]->setFixedWidth(amountWidth);
    txtNewPayment[5]->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    int row = 0;
    grid->addWidget(lblPricingRate, row, 0);
    grid->addWidget(cboPricingRate, row++, 1, 1, 2);
    grid->addWidget(lblDiscount, row, 0);
    grid->addWidget(cboDiscount, row++, 1, 1, 2);
    grid->addWidget(lblPaymentMethod, row, 0);
    grid->addWidget(cboPaymentMethod, row++, 1, 1, 2);
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(lblNewPayment[size_t(i)], row, 0);
        if (i == 5)
            grid->addWidget(txtNewPayment[size_t(i)], row++, 1, Qt::AlignLeft);
        else
            grid->addWidget(txtNewPayment[size_t(i)], row++, 1, 1, 2);
    }
    for (int i = 6; i < 9; ++i) {
        grid->addWidget(lblNewPayment[size_t(i)], row, 0);
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(txtNewPayment[size_t(i)]);
        if (i == 6) line->addWidget(cmdCalculateTotalStay);
        if (i == 8) line->addWidget(cmdOverride);
        line->addStretch();
        grid->addLayout(line, row++, 1, 1, 2);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    auto* pv = new QVBoxLayout(g);
    pv->setContentsMargins(8, 4, 8, 6);
    pv->addLayout(grid);

    auto* h = new QHBoxLayout(fraPayment);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(8);
    h->addWidget(fraBookingNotes, 1);
    h->addWidget(fraPaymentDetails, 1);
}

void frmRoomAvailability::buildButtons() {
    cmdHelp = button(QStringLiteral("Help"), this, "cmdHelp");
    cmdCancel = button(QStringLiteral("Cancel"), this, "cmdCancel");
    cmdCompleteBooking = button(QStringLiteral("OK"), this, "cmdCompleteBooking");
    for (QPushButton* b : {cmdHelp, cmdCancel, cmdCompleteBooking})
        b->setMinimumSize(formparts::scaled(73), formparts::scaled(25));
}

void frmRoomAvailability::setTabOrders() {
    // Left group, then right group, on every tab; the locked boxes are passed by.
    QList<QWidget*> chain = {TabStrip1,    imgBookingFrom, UpDownNights, imgBookingTo, UpDownRooms,
                             UpDownAdults, UpDownChildren, UpDownCars,   cboStatus,    cmdSearch};
    for (QLineEdit* b : txtNewCustomer) chain << b;
    chain << lstRoomDetails << cmdAddRooms << lstVenueDetails << cmdAddVenues << lstBookingExtras << cmdAddExtras;
    chain << txtNotes << cboPricingRate << cboDiscount << cboPaymentMethod;
    for (int i = 0; i < 6; ++i) chain << txtNewPayment[size_t(i)];
    chain << cmdCalculateTotalStay << txtNewPayment[7] << txtNewPayment[8] << cmdOverride;
    chain << cmdHelp << cmdCancel << cmdCompleteBooking;
    for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

// ---- Connection ----------------------------------------------------------------------

// ---- Access --------------------------------------------------------------------------

void frmRoomAvailability::SetEditable(bool flag) {
    QList<QWidget*> controls = {txtBookFrom,  imgBookingFrom, txtNights,   UpDownNights, txtBookTo,
                                imgBookingTo, txtRooms,       UpDownRooms, txtAdults,    UpDownAdults,
                                txtChildren,  UpDownChildren, txtCars,     UpDownCars,   cboStatus};
    for (QLineEdit* b : txtNewCustomer) controls << b;
    controls << cboPricingRate << cboDiscount << cboPaymentMethod;
    for (QLineEdit* b : txtNewPayment) controls << b;
    controls << cmdAddRooms << cmdAddVenues << cmdAddExtras << cmdCalculateTotalStay << txtNotes << cmdOverride << cmdCancel;
    for (QWidget* w : controls) w->setEnabled(flag);
}

// ---- Opening and loading -------------------------------------------------------------

void frmRoomAvailability::loadinitialdata(qint64 bookingNo, int roomNo, qint64 customerNo, QDate from, QDate to) {
    const Loading loading(loading_);
    session_.begin(bookingNo, roomNo, customerNo);
    openFrom_ = from;
    openTo_ = to;
    try {
        showDate(txtBookFrom, lblBookFromDay, from);
        showDate(txtBookTo, lblBookToDay, to);
        // The nights rule works the departure out again, which gives the same date.
        showCount(txtNights, UpDownNights, from.isValid() && to.isValid() ? from.daysTo(to) : 0);

        fillChoices();
        if (bookingNo != 0)
            loadExistingBooking();
        else
            createNewBooking();
    } catch (const db::Error& e) {
        if (bookingNo == 0 && !session_.recordReady()) {
            // Nothing was written and there is nothing to show: the opener opens no window.
            creationFailed_ = true;
            if (connectionHasTold()) return;
            prompts::inform(newBookingFailure(e));
            return;
        }
        if (session_.unread())
            tellUnread(e, prompts::Work::Read);
        else
            showError(e);
    }
}

void frmRoomAvailability::fillChoices() {
    // The program's own choices first: a window whose file could not be read still lists them.
    QStringList discounts;
    QList<int> discountCodes;
    for (const pricing::Discount& d : pricing::discounts()) {
        discounts << d.caption;
        discountCodes << d.percent;
    }
    fillCodes(cboDiscount, discounts, discountCodes);
    fillCodes(cboStatus,
              {QString::fromLatin1(kStatuses[0]), QString::fromLatin1(kStatuses[1]), QString::fromLatin1(kStatuses[2])},
              {0, 1, 2});
    QStringList methods;
    QList<int> methodCodes;
    for (int i = 0; i < 9; ++i) {
        methods << QString::fromLatin1(kPaymentMethods[i]);
        methodCodes << i;
    }
    {
        // Filling the list moves its selection on its own; the rule runs once, for
        // the entry finally selected.
        const QSignalBlocker block(cboPaymentMethod);
        fillCodes(cboPaymentMethod, methods, methodCodes);
    }
    cboPaymentMethod_Click();

    lblTotal->setText(QStringLiteral("* Total (") + app::HotelSettings.currencySymbol + QStringLiteral(")"));
    lblDeposit->setText(QStringLiteral("* Paid (") + app::HotelSettings.currencySymbol + QStringLiteral(")"));
    lblBalance->setText(QStringLiteral("* Balance (") + app::HotelSettings.currencySymbol + QStringLiteral(")"));

    roomList_->setColumns({QStringLiteral("Room Name"), QStringLiteral("Guest Name")}, {0.35, 0.57});
    venueList_->setColumns({QStringLiteral("Guest Name"), QStringLiteral("Venue"), QStringLiteral("Detail")},
                           {0.32, 0.3, 0.3});
    extrasList_->setColumns({QStringLiteral("Service Name"), QStringLiteral("Rate")}, {0.7, 0.22});

    connection_.open();
    const QList<pricing::Season> seasons = pricing::seasons(connection_.get());
    cboPricingRate->clear();
    for (const pricing::Season& season : seasons) cboPricingRate->addItem(season.name, season.seasonId);
    if (cboPricingRate->count() > 0) cboPricingRate->setCurrentIndex(0);
}

frmRoomAvailability::Reading frmRoomAvailability::readIfUnread() {
    if (!session_.unread()) return Reading::AlreadyRead;
    const Loading loading(loading_);
    try {
        // As opening shows it, from empty boxes: nothing shown before the booking was read
        // stays to be written with it.
        fillChoices();
        for (QLineEdit* b : txtNewPayment) b->clear();
        txtNotes->clear();
        if (!readExistingBooking()) return Reading::Unread;
        showLists();
    } catch (const app::Failure& e) {
        tellUnread(e, prompts::Work::Change);
        return Reading::Unread;
    }
    return Reading::ReadNow;
}

void frmRoomAvailability::tellUnread(const app::Failure& e, prompts::Work work) {
    if (connectionHasTold()) return;
    QString text = db::failureText(e, work == prompts::Work::Change);
    if (const std::optional<QString> why = session_.whyNotWritable(); why && session_.unread())
        text += QStringLiteral("\n") + *why;
    prompts::inform(text);
}

void frmRoomAvailability::loadExistingBooking() {
    if (readExistingBooking()) refreshData();
}

bool frmRoomAvailability::readExistingBooking() {
    connection_.open();
    if (!session_.load(connection_.get(), session_.bookingNo())) {
        // Cancelled at another desk since it was listed (a calendar cell drawn before):
        // there is nothing to show, and the opener opens no window.
        missing_ = true;
        prompts::inform(bookings::goneMessage(session_.bookingNo()));
        return false;
    }
    const bookings::BookingRead& r = session_.read();
    for (size_t i = 0; i < txtNewCustomer.size(); ++i) txtNewCustomer[i]->setText(r.customer[i]);
    showDate(txtBookFrom, lblBookFromDay, r.bookDate);
    showDate(txtBookTo, lblBookToDay, r.leaveDate);
    showCount(txtNights, UpDownNights, r.bookDate.daysTo(r.leaveDate));
    cboStatus->setCurrentIndex(r.status >= 0 && r.status <= 2 ? r.status : 0);
    showCount(txtRooms, UpDownRooms, r.rooms);
    showCount(txtAdults, UpDownAdults, r.adults);
    showCount(txtChildren, UpDownChildren, r.children);
    showCount(txtCars, UpDownCars, r.cars);
    txtNotes->setPlainText(r.notes);
    setWindowTitle(QStringLiteral("Booking No: %1").arg(session_.bookingNo()));
    if (r.hasPayment) {
        if (!r.pricingRate.isNull() && r.pricingRate.isValid())
            SelectListItemByData(cboPricingRate, db::toLong(r.pricingRate));
        selectCode(cboDiscount, r.discount);
        selectCode(cboPaymentMethod, r.payMethod);
        for (size_t i = 0; i < r.card.size(); ++i)
            if (!r.card[i].isNull() && r.card[i].isValid()) txtNewPayment[i]->setText(r.card[i].toString());
        for (size_t i = 0; i < r.amounts.size(); ++i)
            if (!r.amounts[i].isNull() && r.amounts[i].isValid())
                txtNewPayment[6 + i]->setText(money::format(db::toDouble(r.amounts[i])));
    }
    return true;
}

void frmRoomAvailability::createNewBooking() {
    connection_.open();
    bookings::BookingFields f;
    f.bookDate = dateOf(txtBookFrom, QStringLiteral("Book From"));
    f.leaveDate = dateOf(txtBookTo, QStringLiteral("Book To"));
    f.rooms = countOf(txtRooms, QStringLiteral("Rooms"));
    f.adults = countOf(txtAdults, QStringLiteral("Adults"));
    f.children = countOf(txtChildren, QStringLiteral("Children"));
    f.cars = countOf(txtCars, QStringLiteral("Cars"));
    switch (session_.create(connection_.get(), f, session_.roomNo())) {
    case bookings::NewBooking::Outcome::Written: break;
    case bookings::NewBooking::Outcome::RoomGone:
        creationFailed_ = true;
        prompts::inform(bookings::roomGoneMessage());
        return;
    case bookings::NewBooking::Outcome::RoomTaken:
        creationFailed_ = true;
        prompts::inform(
            QStringLiteral("The room chosen was booked at another desk for these dates after it was shown "
                           "here, so no new booking has been started.\nPlease choose another room."));
        return;
    }
    setWindowTitle(QStringLiteral("Booking No: %1").arg(session_.bookingNo()));
    refreshData();
}

// ---- Keeping the row and the lists in step ----------------------------------------------

bookings::BookingFields frmRoomAvailability::bookingFields() const {
    bookings::BookingFields f;
    f.bookDate = dateOf(txtBookFrom, QStringLiteral("Book From"));
    f.leaveDate = dateOf(txtBookTo, QStringLiteral("Book To"));
    // The list's status only counts once the booking is completed (the session's rule).
    f.status = session_.storedStatus() == bookings::ProvisionalStatus ? bookings::ProvisionalStatus
                                                                      : selectedCode(cboStatus, QStringLiteral("status"));
    f.rooms = countOf(txtRooms, QStringLiteral("Rooms"));
    f.adults = countOf(txtAdults, QStringLiteral("Adults"));
    f.children = countOf(txtChildren, QStringLiteral("Children"));
    f.cars = countOf(txtCars, QStringLiteral("Cars"));
    f.notes = txtNotes->toPlainText().trimmed();
    return f;
}

bool frmRoomAvailability::updateBookingRecord() {
    if (app::UserAccessLevel < app::ReadEdit) return true;
    if (!session_.recordReady() || session_.removed() || session_.changedElsewhere()) return true;
    try {
        connection_.open();
        const bookings::BookingSession::StayResult r =
            session_.writeStay(connection_.get(), bookingFields(), app::HotelSettings);
        switch (r.outcome) {
        case bookings::BookingSession::StayWrite::Written:
        case bookings::BookingSession::StayWrite::Skipped: break;
        case bookings::BookingSession::StayWrite::Taken:
        case bookings::BookingSession::StayWrite::Unpriced:
            // Nothing was written: the boxes go back to the stay the row holds.
            prompts::inform(r.message);
            showStoredStay();
            return false;
        case bookings::BookingSession::StayWrite::Refused: prompts::inform(r.message); break;
        }
    } catch (const db::Unreachable& e) {
        // Nothing of the new stay is in the file: the boxes go back to the stay it holds.
        showError(e, prompts::Work::Change);
        showStoredStay();
        return false;
    } catch (const app::Failure& e) {
        showError(e, prompts::Work::Change);
    }
    return true;
}

void frmRoomAvailability::moneyRepriced(const QVariantMap& money) { session_.moneyRepriced(money); }

void frmRoomAvailability::showStoredStay() {
    const Loading loading(loading_);
    const QDate from = session_.storedFrom();
    const QDate to = session_.storedTo();
    if (!from.isValid() || !to.isValid()) return;
    showDate(txtBookFrom, lblBookFromDay, from);
    showDate(txtBookTo, lblBookToDay, to);
    showCount(txtNights, UpDownNights, from.daysTo(to));
}

void frmRoomAvailability::showError(const app::Failure& e, prompts::Work work) {
    // A connection that could not open has shown why when it was made; every use of it
    // then fails for that same reason.
    if (connectionHasTold()) return;
    prompts::tellFailure(e, work);
}

void frmRoomAvailability::tellUnsaved(const db::Unreachable& e) {
    // Whether the booking is saved, as far as is known: a save that may have reached the
    // file is never called unsaved, and the window's own changes of the stay are in it.
    prompts::inform(session_.repricedHere() && e.saving() != db::Unreachable::Saving::MaybeSaved
                        ? e.describe(QStringLiteral("this save of the booking"), true) +
                              QStringLiteral("\nThe changes of dates, rooms and extras made in this window are in the "
                                             "file, with the booking's charges worked out again for them.")
                        : e.describe(QStringLiteral("this booking"), true));
}

bool frmRoomAvailability::connectionHasTold() {
    // A file that cannot be reached is not told by the connection but by its uses.
    return connection_.isOpen() && !connection_.get().isOpen() && !connection_.get().unreachable();
}

void frmRoomAvailability::returnExistingCustomer(qint64 customerNo) {
    if (app::UserAccessLevel < app::ReadEdit || !session_.recordReady() || session_.removed()) return;
    try {
        connection_.open();
        const bookings::BookingSession::CustomerPick pick =
            session_.pickCustomer(connection_.get(), customerNo, bookingFields(), app::HotelSettings);
        switch (pick.outcome) {
        // The booking's own placeholder was picked: the boxes keep what was typed.
        case bookings::BookingSession::CustomerPick::Nobody: return;
        case bookings::BookingSession::CustomerPick::Refused: prompts::inform(pick.message); return;
        case bookings::BookingSession::CustomerPick::Picked: break;
        }
        // Every box shows the chosen customer, an empty column as an empty box, so that
        // completing the booking never saves the previous text into that customer.
        for (size_t i = 0; i < txtNewCustomer.size(); ++i) txtNewCustomer[i]->setText(pick.customer[i]);
    } catch (const app::Failure& e) {
        showError(e);
    }
}

void frmRoomAvailability::refreshData() {
    try {
        showLists();
    } catch (const app::Failure& e) {
        showError(e);
    }
}

void frmRoomAvailability::showLists() {
    roomList_->clear();
    venueList_->clear();
    extrasList_->clear();
    connection_.open();
    const bookings::BookingLists lists = session_.readLists(connection_.get(), app::HotelSettings);
    for (const QStringList& row : lists.rooms) roomList_->addRow(row);
    for (const QStringList& row : lists.venues) venueList_->addRow(row);
    for (const QStringList& row : lists.extras) extrasList_->addRow(row);
}

// ---- Charges -------------------------------------------------------------------------------

bool frmRoomAvailability::calculateRoomCharges() {
    if (cboPricingRate->currentIndex() < 0)
        throw app::InputError(QStringLiteral(
            "No season is chosen, so the stay cannot be priced. Seasons are set up in System Configuration."));
    const qint64 season = cboPricingRate->currentData().toLongLong();
    connection_.open();
    chargeAdults_ = countOf(txtAdults, QStringLiteral("Adults"));
    chargeChildren_ = countOf(txtChildren, QStringLiteral("Children"));
    const int nights = countOf(txtNights, QStringLiteral("Nights"));
    const int discount = selectedCode(cboDiscount, QStringLiteral("discount"));
    const bookings::BookingSession::PriceResult r =
        session_.price(connection_.get(), season, nights, discount, app::HotelSettings);
    switch (r.outcome) {
    case bookings::BookingSession::Pricing::Priced: break;
    // The Total box keeps what it showed.
    case bookings::BookingSession::Pricing::Unpriced: prompts::inform(r.message); return false;
    }
    // Rooms taken out of use are saved at no charge, whatever their price.
    const bool noCharge = cboStatus->currentIndex() >= 0 && session_.costsNothing(cboStatus->currentData().toInt());
    txtNewPayment[6]->setText(money::format(noCharge ? 0.0 : r.priced.charges.total));
    balanceFollowsTotal();
    return true;
}

void frmRoomAvailability::cmdCalculateTotalStay_Click() {
    if (readIfUnread() == Reading::Unread) return;
    try {
        pricing::Breakdown b;
        b.customerName = txtNewCustomer[1]->text().trimmed() + QStringLiteral(" ") + txtNewCustomer[2]->text().trimmed();
        b.from = dateOf(txtBookFrom, QStringLiteral("Book From"));
        b.to = dateOf(txtBookTo, QStringLiteral("Book To"));
        if (!calculateRoomCharges()) return;
        db::Connection& c = connection_.get();
        const bookings::BookingSession::Priced& priced = session_.lastPriced();
        b.bookingNo = session_.bookingNo();
        b.nights = priced.nights;
        b.adults = chargeAdults_;
        b.children = chargeChildren_;
        b.season = cboPricingRate->currentText();
        b.rooms = pricing::roomTypeLines(c, b.bookingNo, priced.season, app::HotelSettings.roomCalculation);
        b.extras = pricing::extrasLines(c, b.bookingNo);
        b.discount = priced.discount;
        b.charges = priced.charges;
        b.currency = app::HotelSettings.currencySymbol;
        prompts::msgBox(pricing::breakdownText(b), prompts::Buttons::Ok, prompts::Icon::Information);
        txtNewPayment[7]->setFocus();
    } catch (const app::Failure& e) {
        showError(e);
    }
}

void frmRoomAvailability::cmdOverride_Click() {
    if (readIfUnread() == Reading::Unread) return;
    try {
        const QString answer = prompts::inputBox(QStringLiteral("Please enter the new booking total inclusive of VAT."));
        double total = 0;
        if (!money::parse(answer, &total)) return;
        connection_.open();
        session_.priceAdjusted(connection_.get(), total, app::HotelSettings);
        txtNewPayment[6]->setText(money::format(total));
        balanceFollowsTotal();
        txtNewPayment[7]->setFocus();
    } catch (const app::Failure& e) {
        showError(e, prompts::Work::Change);
    }
}

void frmRoomAvailability::recalculateBalance() {
    const bookings::BookingSession::Balance b =
        bookings::BookingSession::paidRule(txtNewPayment[6]->text(), txtNewPayment[7]->text());
    if (b.paid) txtNewPayment[7]->setText(*b.paid);
    txtNewPayment[8]->setText(b.balance);
}

void frmRoomAvailability::balanceFollowsTotal() {
    const std::optional<QString> balance =
        bookings::BookingSession::balanceForTotal(txtNewPayment[6]->text(), txtNewPayment[7]->text());
    if (balance) txtNewPayment[8]->setText(*balance);
}

void frmRoomAvailability::clearTotal() { txtNewPayment[6]->clear(); }

void frmRoomAvailability::stayPricingChanged() {
    // Another season or discount prices the stay differently: it must be worked out again.
    if (loading_ == 0) clearTotal();
}

// ---- Availability ----------------------------------------------------------------------------

void frmRoomAvailability::cmdSearch_Click() {
    try {
        const QDate from = dateOf(txtBookFrom, QStringLiteral("Book From"));
        const QDate to = dateOf(txtBookTo, QStringLiteral("Book To"));
        connection_.open();
        const QList<bookings::FreeRoomType> free = bookings::freeRoomTypes(connection_.get(), from, to);
        if (free.isEmpty()) {
            prompts::msgBox(QStringLiteral("There are no rooms available between the booking dates selected."),
                            prompts::Buttons::Ok, prompts::Icon::Information);
            return;
        }
        QString lines;
        for (const bookings::FreeRoomType& t : free)
            lines += QStringLiteral("\n") + QString::number(t.rooms) + QStringLiteral(" x ") + t.roomType;
        prompts::msgBox(
            QStringLiteral("The following room types are available for booking between the selected dates.\n") + lines,
            prompts::Buttons::Ok, prompts::Icon::Information);
    } catch (const app::Failure& e) {
        showError(e);
    }
}

frmRoomAvailability::ConflictCheck frmRoomAvailability::checkRoomConflicts() {
    try {
        const QDate from = dateOf(txtBookFrom, QStringLiteral("Book From"));
        const QDate to = dateOf(txtBookTo, QStringLiteral("Book To"));
        connection_.open();
        return session_.roomConflicts(connection_.get(), from, to) ? ConflictCheck::Conflict : ConflictCheck::NoConflict;
    } catch (const db::Unreachable& e) {
        // The check is OK's first step: nothing of the booking is saved.
        tellUnsaved(e);
        return ConflictCheck::Failed;
    } catch (const app::Failure& e) {
        showError(e);
        return ConflictCheck::Failed;
    }
}

// ---- Entry rules the loading relies on ---------------------------------------------------------

void frmRoomAvailability::cboPaymentMethod_Click() {
    // Card details mean nothing for cash; they keep their text either way.
    setCardBoxesLocked(cboPaymentMethod->currentIndex() >= 0 && cboPaymentMethod->currentData().toInt() == 0);
}

void frmRoomAvailability::setCardBoxesLocked(bool locked) {
    for (int i = 0; i < 6; ++i) {
        QLineEdit* b = txtNewPayment[size_t(i)];
        b->setReadOnly(locked);
        b->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
        // A disabled box (read-only users) keeps the ordinary disabled look.
        // The palette's own box colour, so the text stays readable on a dark palette too.
        const QColor base = palette().color(locked ? QPalette::Button : QPalette::Base);
        QPalette p = b->palette();
        p.setColor(QPalette::Active, QPalette::Base, base);
        p.setColor(QPalette::Inactive, QPalette::Base, base);
        b->setPalette(p);
    }
}

void frmRoomAvailability::cboStatus_Click() {
    // A room taken out of use costs nothing (mend 103). Of a booking of nobody yet
    // nothing is paid either; a payment already taken stays, owed back in Balance.
    if (loading_ != 0) return;
    if (session_.unread()) {
        // The status chosen goes on to the booking as read (this runs again for it).
        const QVariant chosen = cboStatus->currentData();
        if (readIfUnread() == Reading::ReadNow) selectCode(cboStatus, chosen);
        return;
    }
    if (cboStatus->currentIndex() < 0 || !session_.costsNothing(cboStatus->currentData().toInt())) return;
    txtNewPayment[6]->setText(QStringLiteral("0"));
    if (session_.placeholder()) {
        txtNewPayment[7]->setText(QStringLiteral("0"));
        txtNewPayment[8]->setText(QStringLiteral("0"));
    } else {
        balanceFollowsTotal();
    }
    if (!session_.recordReady() || session_.removed()) return;
    try {
        connection_.open();
        session_.amountsSetToZero(connection_.get());
    } catch (const app::Failure& e) {
        showError(e, prompts::Work::Change);
    }
}

void frmRoomAvailability::focusMoved(QWidget* old, QWidget* now) {
    // The window losing the focus to a dialog, a menu or another program is not leaving
    // a box: the rule runs once the user moves on to another control here.
    if (!old || !now || old->window() != this || now->window() != this) return;
    for (size_t i = 0; i < txtNewCustomer.size(); ++i)
        if (old == txtNewCustomer[i]) return txtNewCustomer_LostFocus(int(i));
    for (size_t i = 0; i < txtNewPayment.size(); ++i)
        if (old == txtNewPayment[i]) return txtNewPayment_LostFocus(int(i));
}

void frmRoomAvailability::txtNewCustomer_LostFocus(int index) {
    QLineEdit* box = txtNewCustomer[size_t(index)];
    if (index == 2) {
        // A surname that begins like an existing customer's offers that customer.
        const QString surname = box->text().trimmed();
        if (!surname.isEmpty() && session_.recordReady() && !session_.removed()) {
            bool found = false;
            try {
                connection_.open();
                // The picker's own rule, so that it opens exactly when it has a customer to list.
                found = bookings::anyCustomerBySurname(connection_.get(), surname);
            } catch (const app::Failure& e) {
                showError(e);
                return;
            }
            if (found) {
                frmExistingCustomer& picker = frmExistingCustomer::instance();
                picker.loadinitialdata(surname);
                prompts::showModal(picker);
            }
        }
    }
    // Only what the user typed or pasted takes the box's case: a stored customer's name
    // (McDonald, O'Neil), loaded or just picked, stays as stored.
    if (!box->isModified()) return;
    box->setText(index == 8 ? textrules::upperCase(box->text()) : textrules::properCase(box->text()));
}

void frmRoomAvailability::txtNewPayment_LostFocus(int index) {
    if (index == 7) recalculateBalance();
}

void frmRoomAvailability::cardNumberEdited() {
    const QString shown = session_.cardShown();
    if (shown.isEmpty()) return;
    // What the user typed replaces the masked number as a whole; the stars never become
    // part of a number.
    QLineEdit* box = txtNewPayment[1];
    const QString now = box->text();
    qsizetype head = 0;
    while (head < now.size() && head < shown.size() && now[head] == shown[head]) ++head;
    qsizetype tail = 0;
    while (tail < now.size() - head && tail < shown.size() - head &&
           now[now.size() - 1 - tail] == shown[shown.size() - 1 - tail])
        ++tail;
    const QString typed = now.mid(head, now.size() - head - tail);
    session_.forgetCardShown();
    box->setText(typed);
    box->setCursorPosition(int(typed.size()));
}

void frmRoomAvailability::txtNights_Change() {
    // The arrows follow the box whoever writes it (the date pickers do).
    UpDownNights->followBuddy();
    // The departure is always the arrival plus the nights.
    const QDate from = dates::fromShort(txtBookFrom->text());
    bool ok = false;
    const int nights = txtNights->text().trimmed().toInt(&ok);
    if (!from.isValid() || !ok) return;
    showDate(txtBookTo, lblBookToDay, from.addDays(nights));
}

void frmRoomAvailability::UpDownNights_Change() {
    if (arrowStepped(UpDownNights) && updateBookingRecord()) clearTotal();
}

void frmRoomAvailability::UpDownAdults_Change() {
    if (arrowStepped(UpDownAdults) && updateBookingRecord()) clearTotal();
}

void frmRoomAvailability::UpDownChildren_Change() {
    if (arrowStepped(UpDownChildren) && updateBookingRecord()) clearTotal();
}

bool frmRoomAvailability::arrowStepped(UpDown* arrows) {
    if (loading_ != 0 || !session_.unread()) return true;
    // The number shown before the booking was read is none of the booking's.
    const int step = arrows->lastStep();
    if (readIfUnread() == Reading::ReadNow) {
        // From the number as read; this comes back here with the booking read.
        arrows->stepBy(step);
    } else {
        // Nothing was read: the box goes back to what it showed.
        const Loading loading(loading_);
        showCount(arrows->buddy(), arrows, arrows->value() - step);
    }
    return false;
}

// ---- Tabs, buttons, closing -----------------------------------------------------------------------

void frmRoomAvailability::TabStrip1_Click() {
    // A booking that could not be read is read again; then the row gets the window's
    // dates and numbers whenever the user moves on.
    if (readIfUnread() == Reading::Unread) return;
    updateBookingRecord();
}

void frmRoomAvailability::cmdHelp_Click() { help::show(QStringLiteral("bookingform")); }

namespace {
double numberOf(const QLineEdit* box) {
    double v = 0;
    if (!money::parse(box->text().trimmed(), &v))
        throw app::InputError(QStringLiteral("\"%1\" is not an amount.").arg(box->text()));
    return v;
}
}  // namespace

bool frmRoomAvailability::completionChecksPass() {
    auto refuse = [this](bookings::BookingTab tab, const QString& message) {
        TabStrip1->setCurrentIndex(int(tab));
        prompts::msgBox(message, prompts::Buttons::Ok, prompts::Icon::Information);
        return false;
    };
    const std::optional<bookings::Refusal> refused =
        session_.completionRefusal({txtNewCustomer[1]->text(), txtNewCustomer[2]->text(), txtNewPayment[6]->text(),
                                    txtNewPayment[7]->text(), txtNewPayment[8]->text()});
    if (refused) return refuse(refused->tab, refused->message);
    switch (checkRoomConflicts()) {
    case ConflictCheck::NoConflict: return true;
    case ConflictCheck::Conflict: return refuse(bookings::BookingTab::Booking, bookings::RoomConflictMessage);
    case ConflictCheck::Failed:
        // The check has said why it could not be made; a booking that may clash is not saved.
        return false;
    }
    return false;
}

bookings::Completion frmRoomAvailability::completionRows() const {
    bookings::Completion r;
    for (size_t i = 0; i < r.customer.size(); ++i) r.customer[i] = txtNewCustomer[i]->text().trimmed();
    r.booking = bookingFields();
    r.booking.status = selectedCode(cboStatus, QStringLiteral("status"));
    bookings::PaymentFields& p = r.payment;
    if (cboPricingRate->currentIndex() < 0) throw app::InputError(QStringLiteral("No season is selected."));
    p.pricingRate = cboPricingRate->currentData().toLongLong();
    p.discount = selectedCode(cboDiscount, QStringLiteral("discount"));
    p.payMethod = selectedCode(cboPaymentMethod, QStringLiteral("payment method"));
    for (size_t i = 0; i < p.card.size(); ++i) p.card[i] = txtNewPayment[i]->text().trimmed();
    // The box still shows the stored number masked: the stored number stays.
    p.keepCardNumber = !session_.cardShown().isEmpty() && txtNewPayment[1]->text() == session_.cardShown();
    p.total = numberOf(txtNewPayment[6]);
    p.deposit = numberOf(txtNewPayment[7]);
    p.balance = numberOf(txtNewPayment[8]);
    return session_.completion(r, sysclock::today());
}

void frmRoomAvailability::refreshOpenWindows() {
    // Only windows that are open; a refresh never opens one. The calendar redraws from
    // app::CalendarDayOffset days after today.
    if (frmGraphicalBookings::isLoaded()) frmGraphicalBookings::instance().redraw();
    if (frmAvailableRooms::isLoaded()) frmAvailableRooms::instance().refreshData();
}

void frmRoomAvailability::cmdCompleteBooking_Click() {
    if (app::UserAccessLevel < app::ReadEdit) {
        close();
        return;
    }
    if (session_.unread()) {
        // What the window showed before had not been read: nothing is saved that the user
        // has not seen as read.
        if (readIfUnread() == Reading::ReadNow)
            prompts::inform(QStringLiteral("Booking No: %1 could be read now. The window shows it as it is saved; "
                                           "nothing has been saved.\nPlease check it and click OK again.")
                                .arg(session_.bookingNo()));
        return;
    }
    if (!mayWrite()) return;
    if (!completionChecksPass()) return;

    QDate arrival;
    bookings::BookingSession::CompleteResult result;
    try {
        const bookings::Completion rows = completionRows();
        arrival = rows.booking.bookDate;
        connection_.open();
        result = session_.complete(connection_.get(), rows, app::HotelSettings);
    } catch (const db::Unreachable& e) {
        tellUnsaved(e);
        return;
    } catch (const app::Failure& e) {
        showError(e);
        return;
    }
    switch (result.outcome) {
    case bookings::BookingSession::Completed::Refused:
    case bookings::BookingSession::Completed::Unpriced: prompts::inform(result.message); return;
    case bookings::BookingSession::Completed::RoomTaken:
        TabStrip1->setCurrentIndex(int(bookings::BookingTab::Booking));
        prompts::msgBox(result.message, prompts::Buttons::Ok, prompts::Icon::Information);
        return;
    case bookings::BookingSession::Completed::First:
    case bookings::BookingSession::Completed::Again: break;
    }
    connection_.close();
    refreshOpenWindows();

    if (result.outcome == bookings::BookingSession::Completed::Again) {
        prompts::msgBox(QStringLiteral("Booking saved successfully!"), prompts::Buttons::Ok, prompts::Icon::Information);
        accept();
        return;
    }
    QString question = QStringLiteral(
                           "Booking No: %1, has saved successfully!\n\n"
                           "To select and print an invoice letter click Yes, otherwise click No.\n\n")
                           .arg(session_.bookingNo());
    if (arrival == sysclock::today() && session_.dirtyRoom())
        question += QStringLiteral(
            "Please note:\nOne or more selected rooms is currently set as Dirty.\n"
            "Please ensure the room is Clean/Vacant by the time the customer arrives.");
    else
        question += QStringLiteral(
            "Note on Invoices:\nTo print or re-print customer invoices in the future,\n"
            "please find the customers record by selecting View, Customer Profiles.");
    if (prompts::msgBox(question, prompts::Buttons::YesNo, prompts::Icon::Information) == prompts::Answer::Yes) {
        frame::showLetters(session_.bookingNo());
    }
    accept();
}

void frmRoomAvailability::cmdCancel_Click() {
    if (app::UserAccessLevel < app::ReadEdit) {
        close();
        return;
    }
    // The user is asked with the booking as read before them.
    if (readIfUnread() == Reading::Unread) return;
    if (!prompts::askYesNo(QStringLiteral("Are you sure you want to cancel this booking?\n"
                                          "Clicking Yes will delete all booking details."),
                           prompts::Icon::Exclamation))
        return;
    // On a failure the error has been shown and the booking is as it was: the window
    // stays open.
    const std::optional<bookings::Removal> done = deleteBooking(false);
    if (!done) return;
    switch (*done) {
    case bookings::Removal::Removed: break;
    case bookings::Removal::Gone: prompts::inform(bookings::goneMessage(session_.bookingNo())); break;
    case bookings::Removal::Completed:
    case bookings::Removal::Changed:
        prompts::inform(bookings::BookingSession::cancelRefused(session_.bookingNo()));
        return;
    }
    close();
}

bool frmRoomAvailability::bookingThere() {
    try {
        connection_.open();
        if (session_.stillThere(connection_.get())) return true;
    } catch (const app::Failure& e) {
        showError(e);
        return false;
    }
    prompts::inform(bookings::goneMessage(session_.bookingNo()));
    return false;
}

bool frmRoomAvailability::mayWrite() {
    if (readIfUnread() == Reading::Unread) return false;
    const std::optional<QString> why = session_.whyNotWritable();
    if (why) prompts::inform(*why);
    return !why;
}

void frmRoomAvailability::cmdAddRooms_Click() {
    if (!mayWrite()) return;
    frmAssignRooms& rooms = frmAssignRooms::instance();
    switch (rooms.loadinitialdata(session_.bookingNo())) {
    case Found::There: break;
    case Found::Gone:
        // Only a read that worked and found no booking says it is gone.
        frmAssignRooms::unload();
        session_.foundGone();
        prompts::inform(bookings::goneMessage(session_.bookingNo()));
        return;
    case Found::Unread:
        // Told; the window goes on with the booking as it holds it.
        frmAssignRooms::unload();
        return;
    }
    prompts::showModal(rooms);
}

void frmRoomAvailability::cmdAddExtras_Click() {
    if (!mayWrite()) return;
    frmServices& extras = frmServices::instance();
    switch (extras.loadinitialdata(session_.bookingNo())) {
    case Found::There: break;
    case Found::Gone:
        // Only a read that worked and found no booking says it is gone.
        frmServices::unload();
        session_.foundGone();
        prompts::inform(bookings::goneMessage(session_.bookingNo()));
        return;
    case Found::Unread:
        // Told; the window goes on with the booking as it holds it.
        frmServices::unload();
        return;
    }
    prompts::showModal(extras);
}

void frmRoomAvailability::cmdAddVenues_Click() {
    if (!mayWrite() || !bookingThere()) return;
    frame::showVenueAssignment(session_.bookingNo());
}

void frmRoomAvailability::imgBookingFrom_Click() {
    if (!mayWrite() || !bookingThere()) return;
    prompts::showModal(frmBookingFromDate::instance());
}

void frmRoomAvailability::imgBookingTo_Click() {
    if (!mayWrite() || !bookingThere()) return;
    prompts::showModal(frmBookingLeaveDate::instance());
}

void frmRoomAvailability::done(int result) {
    // The provisional booking could not be removed and the user chose to stay: closing
    // again tries again.
    if (!Form_Unload(true)) return;
    QDialog::done(result);
}

bool frmRoomAvailability::Form_Unload(bool mayStay) {
    if (unloaded_) return true;
    unloaded_ = true;
    // A new booking that was never completed does not survive its window; one another
    // desk has completed or changed stays, without a word, as that desk left it
    // (BookingSession::removeWhenClosing checks the file).
    if (session_.removesWhenClosing()) {
        QString failure;
        if (!deleteBooking(true, &failure)) {
            // Said once, with the way out: the booking stays in the file, shows on the
            // calendar and holds its room until Cancel removes it there.
            const QString text = QStringLiteral(
                                     "Booking No: %1 could not be removed: %2\n\nIt stays in the database and holds its "
                                     "rooms until it is cancelled: open it from the bookings calendar and click Cancel.")
                                     .arg(session_.bookingNo())
                                     .arg(failure);
            if (!mayStay) {
                prompts::inform(text);
            } else if (!prompts::askYesNo(text + QStringLiteral("\n\nClose this window anyway?"), prompts::Icon::Exclamation)) {
                unloaded_ = false;
                return false;
            }
        }
    }
    connection_.close();
    return true;
}

std::optional<bookings::Removal> frmRoomAvailability::deleteBooking(bool closing, QString* failure) {
    std::optional<bookings::Removal> done;
    try {
        if (failure) {
            // Closing: a failure is told in the one question the user is asked, so this
            // connection says nothing of its own.
            db::Connection c = hotelfile::connect();
            if (!c.isOpen()) throw db::Error(c.openError());
            done = closing ? session_.removeWhenClosing(c) : session_.cancel(c);
        } else {
            connection_.open();
            done = closing ? session_.removeWhenClosing(connection_.get()) : session_.cancel(connection_.get());
        }
        connection_.close();
    } catch (const db::Error& e) {
        if (failure)
            *failure = db::failureText(e, true);
        else
            showError(e, prompts::Work::Change);
        return std::nullopt;
    }
    if (*done != bookings::Removal::Removed && *done != bookings::Removal::Gone) return done;
    refreshOpenWindows();
    if (frame::customerDetailsShown()) {
        // The message is for a cancel; a new booking left unfinished goes quietly.
        if (!unloaded_ && *done == bookings::Removal::Removed)
            prompts::inform(QStringLiteral("Booking No: %1, has been cancelled!").arg(session_.bookingNo()));
        frame::refreshCustomerDetails();
    }
    return done;
}

// ---- Box helpers ------------------------------------------------------------------------------------

void frmRoomAvailability::showDate(QLineEdit* box, QLabel* day, const QDate& d) {
    box->setText(dates::toShort(d));
    day->setText(d.isValid() ? dates::weekday(d) : QString());
}

void frmRoomAvailability::showCount(QLineEdit* box, UpDown* upDown, qint64 n) {
    box->setText(QString::number(n));
    upDown->followBuddy();
}

QDate frmRoomAvailability::dateOf(QLineEdit* box, const QString& what) const {
    const QDate d = dates::fromShort(box->text());
    if (!d.isValid())
        throw app::InputError(QStringLiteral("The %1 date \"%2\" is not a valid date.").arg(what, box->text()));
    return d;
}

int frmRoomAvailability::countOf(QLineEdit* box, const QString& what) const {
    bool ok = false;
    const int n = box->text().trimmed().toInt(&ok);
    if (!ok)
        throw app::InputError(QStringLiteral("The number of %1 \"%2\" is not a whole number.").arg(what, box->text()));
    return n;
}

int frmRoomAvailability::selectedCode(QComboBox* list, const QString& what) const {
    if (list->currentIndex() < 0) throw app::InputError(QStringLiteral("No %1 is selected.").arg(what));
    return list->currentData().toInt();
}
