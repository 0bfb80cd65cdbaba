#include "venues/frmVenueBookings.h"

#include "domain/venues/venueday.h"
#include "platform/dates.h"
#include "core/formparts.h"
#include "core/listview.h"
#include "core/help.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"
#include "venues/frmVenueDateSelection.h"
#include "platform/dberror.h"

#include <QColor>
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

namespace {

const QStringList kHeaders = {QStringLiteral("Arrive Time"), QStringLiteral("Detail"), QStringLiteral("Guest Name"),
                              QStringLiteral("Room Name"), QStringLiteral("Notes")};
const QList<double> kWidths = {0.11, 0.16, 0.16, 0.16, 0.37};

const QColor kBandColour(0, 128, 0);

}  // namespace

frmVenueBookings::frmVenueBookings() : ChildForm(QString::fromLatin1(WindowKey)) {
    setObjectName(QStringLiteral("frmVenueBookings"));
    setWindowTitle(QStringLiteral("Venue Bookings"));
    setWindowIcon(QPixmap(QStringLiteral(":/tb_bookings.png")));

    const ListPage page = makeListPage(QStringLiteral("tabVenueBookings"), QStringLiteral("Venue Bookings"));
    tabVenueBookings = page.tab;
    ListView1 = page.list;
    list_ = page.view;
    fraOptions = page.frame;
    // The sheet keeps the order of arrival: no sorting on a header click.
    ListView1->header()->setSectionsClickable(false);
    // Every time of day shows whole, also where the locale writes "12:00:00 PM".
    int widest = 0;
    for (int hour = 0; hour < 24; ++hour)
        widest = std::max(widest, ListView1->fontMetrics().horizontalAdvance(dates::timeText(QTime(hour, 58, 58))));
    list_->setMinimumColumnWidth(0, widest + 16);

    Image1 = new QLabel(fraOptions);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/tb_bookings.png")));
    Image1->setAccessibleName(QStringLiteral("Venue Bookings"));

    lblVenueName = new QLabel(QStringLiteral("Venue:"), fraOptions);
    lblVenueName->setObjectName(QStringLiteral("lblVenueName"));
    lblVenueName->setTextFormat(Qt::PlainText);
    lblArriveDate = new QLabel(QStringLiteral("Arrive Date:"), fraOptions);
    lblArriveDate->setObjectName(QStringLiteral("lblArriveDate"));
    lblArriveDate->setTextFormat(Qt::PlainText);

    cmdVenueDate = new QPushButton(QStringLiteral("Select Venue - Date"), fraOptions);
    cmdVenueDate->setObjectName(QStringLiteral("cmdVenueDate"));
    cmdRefresh = new QPushButton(QStringLiteral("Refresh"), fraOptions);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdHelp = new QPushButton(QStringLiteral("Help"), fraOptions);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdClose = new QPushButton(QStringLiteral("Close"), fraOptions);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    setTabOrder(ListView1, cmdVenueDate);
    setTabOrder(cmdVenueDate, cmdRefresh);
    setTabOrder(cmdRefresh, cmdHelp);
    setTabOrder(cmdHelp, cmdClose);

    connect(cmdVenueDate, &QPushButton::clicked, this, &frmVenueBookings::cmdVenueDate_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmVenueBookings::refreshData);
    connect(cmdHelp, &QPushButton::clicked, this, &frmVenueBookings::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmVenueBookings::cmdClose_Click);

    CurrentDate = sysclock::today();
    setMinimumSize(formparts::scaled(740), formparts::scaled(300));
    resize(sizeHint());
    layoutControls();
}

frmVenueBookings::~frmVenueBookings() = default;

QSize frmVenueBookings::sizeHint() const { return {780, 440}; }

void frmVenueBookings::loadinitialdata() {
    list_->setColumns(kHeaders, kWidths);
    try {
        // The first venue by name; of two venues with one name, the older.
        const std::optional<venueday::Venue> first = venueday::firstVenue(connection_.open());
        CurrentVenueID = first ? first->id : 0;
        CurrentVenueName = first ? first->name : QStringLiteral("No Venues");
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        return;
    }
    CurrentDate = sysclock::today();
    refreshData();
}

void frmVenueBookings::setCaptions() {
    const QString caption =
        QStringLiteral("Venue Bookings: ") + CurrentVenueName + QStringLiteral(" - ") + dates::toShort(CurrentDate);
    tabVenueBookings->setTabText(0, caption);
    tabVenueBookings->setTabToolTip(0, caption);
}

void frmVenueBookings::refreshData() {
    list_->clear();
    try {
        const QList<venueday::Booking> bookings = venueday::bookingsOn(connection_.open(), CurrentVenueID, CurrentDate);
        if (!bookings.isEmpty()) {
            CurrentVenueName = bookings.first().venueName;
            if (bookings.first().arriveDate.isValid()) CurrentDate = bookings.first().arriveDate;
        }
        setCaptions();

        QFont bold = ListView1->font();
        bold.setBold(true);
        QList<bool> shown(venueday::bands().size(), false);
        for (const venueday::Booking& b : bookings) {
            if (!shown[b.band]) {
                // Each band once, directly above its first booking.
                shown[b.band] = true;
                QTreeWidgetItem* item = list_->appendRow({venueday::bands().at(b.band), {}, {}, {}, {}});
                for (int c = 0; c < kHeaders.size(); ++c) {
                    item->setFont(c, bold);
                    item->setForeground(c, formparts::readableOn(kBandColour, ListView1->palette().color(QPalette::Base)));
                }
                // The caption is wider than the time column; the band's other cells are empty.
                item->setFirstColumnSpanned(true);
            }
            list_->appendRow({dates::timeText(b.arriveTime), b.description, b.guestName, b.roomName, b.notes});
        }
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        return;
    }
    setLabelText(lblVenueName, QStringLiteral("Venue: ") + CurrentVenueName);
    setLabelText(lblArriveDate, QStringLiteral("Arrive Date: ") + dates::toShort(CurrentDate));
}

// A long venue name is shortened with "…" where the label ends; the whole text stays
// in the tool tip and the accessible name.
void frmVenueBookings::setLabelText(QLabel* label, const QString& text) {
    label->setProperty("fullText", text);
    label->setToolTip(text);
    label->setAccessibleName(text);
    fitLabel(label);
}

void frmVenueBookings::fitLabel(QLabel* label) {
    const QString text = label->property("fullText").toString();
    if (text.isEmpty()) return;
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
}

void frmVenueBookings::cmdVenueDate_Click() {
    frmVenueDateSelection& dialog = frmVenueDateSelection::instance();
    dialog.loadinitialdata();
    // The dialog's window is gone once it has closed; its choice is read from the class.
    const int result = prompts::showModal(dialog);
    if (result != QDialog::Accepted || frmVenueDateSelection::isCancelled()) return;
    const qint64 venue = frmVenueDateSelection::getSelectedVenue();
    const QDate day = frmVenueDateSelection::getSelectedDate();
    QString name = QStringLiteral("No Venues");
    try {
        if (const std::optional<QString> stored = venueday::venueName(connection_.open(), venue)) name = *stored;
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        return;
    }
    CurrentVenueID = venue;
    CurrentVenueName = name;
    if (day.isValid()) CurrentDate = day;
    refreshData();
}

void frmVenueBookings::cmdHelp_Click() { help::show(QStringLiteral("VenueBookings")); }

void frmVenueBookings::cmdClose_Click() { closeChild(); }

void frmVenueBookings::resizeEvent(QResizeEvent* e) {
    ChildForm::resizeEvent(e);
    layoutControls();
}

void frmVenueBookings::layoutControls() {
    const int frameWidth = layoutListPage(tabVenueBookings, ListView1, fraOptions, 1290);
    const int frameHeight = px(1290);
    list_->layoutColumns();

    const int buttonHeight = ChildForm::buttonHeight(cmdClose);
    const int buttonTop = (frameHeight - buttonHeight) / 2 + 2;
    placeRightButtons(cmdClose, cmdHelp, cmdRefresh, frameWidth, buttonTop);
    const int selectWidth = std::max(px(1800), cmdVenueDate->sizeHint().width() + 8);
    const int selectLeft = frameWidth - px(3630) - px(100) - selectWidth;
    cmdVenueDate->setGeometry(selectLeft, buttonTop, selectWidth, buttonHeight);

    const int imageSize = 32;
    Image1->setGeometry(px(180), (frameHeight - imageSize) / 2 + 2, imageSize, imageSize);
    const int labelLeft = px(180) + imageSize + px(150);
    const int labelWidth = std::max(0, selectLeft - px(150) - labelLeft);
    const int labelHeight = lblVenueName->sizeHint().height();
    lblVenueName->setGeometry(labelLeft, frameHeight / 2 - labelHeight - 1, labelWidth, labelHeight);
    lblArriveDate->setGeometry(labelLeft, frameHeight / 2 + 3, labelWidth, labelHeight);
    fitLabel(lblVenueName);
    fitLabel(lblArriveDate);
}
