#include "venues/frmVenueBookings.h"

#include "platform/dates.h"
#include "core/formparts.h"
#include "core/listview.h"
#include "core/help.h"
#include "core/modCommonFunctions.h"
#include "core/clsDBConnection.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"
#include "venues/frmVenueDateSelection.h"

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

#include <array>

namespace {

const QStringList kHeaders = {QStringLiteral("Arrive Time"), QStringLiteral("Detail"), QStringLiteral("Guest Name"),
                              QStringLiteral("Room Name"), QStringLiteral("Notes")};
const QList<double> kWidths = {0.11, 0.16, 0.16, 0.16, 0.37};

// Two-hour bands of the day; a booking falls in the band of its arrival hour.
const std::array<const char*, 9> kBands = {"Before 08:00",  "08:00 - 09:00", "10:00 - 11:00",
                                           "12:00 - 13:00", "14:00 - 15:00", "16:00 - 17:00",
                                           "18:00 - 19:00", "20:00 - 21:00", "After 22:00"};

int bandOf(int hour) {
    if (hour < 8) return 0;
    return std::min(int(kBands.size()) - 1, (hour - 8) / 2 + 1);
}

// The hour of the stored time, 0 to 23, whatever the locale writes times like ("7:00:00
// PM", "19:00:00"); a missing time counts as midnight.
int arrivalHour(const QTime& time) { return time.isValid() ? time.hour() : 0; }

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
        connection_.open();
        // The first venue by name; of two venues with one name, the older.
        const db::Recordset rs =
            connection_.get().open(QStringLiteral("Select Min(VenueID) As MinVenueID, VenueName From Venues Group By VenueName "
                                                  "Order By VenueName"));
        if (rs.eof()) {
            CurrentVenueID = 0;
            CurrentVenueName = QStringLiteral("No Venues");
        } else {
            CurrentVenueID = db::toLong(rs.value(QStringLiteral("MinVenueID")));
            CurrentVenueName = NullToString(rs.value(QStringLiteral("VenueName")));
        }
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
        connection_.open();
        // The day's range of the arrival index finds the day's few bookings among years
        // of them; the day, month and year decide as before.
        db::Recordset rs = connection_.get().open(
            QStringLiteral("Select * From qVenueBookings Where VenueID = ? And ArriveDate >= ? And ArriveDate < ? And "
                           "Day(ArriveDate) = ? And Month(ArriveDate) = ? And Year(ArriveDate) = ? Order By ArriveTime"),
            {CurrentVenueID, db::dateText(CurrentDate), db::dateText(CurrentDate.addDays(1)), CurrentDate.day(),
             CurrentDate.month(), CurrentDate.year()});
        if (!rs.eof()) {
            CurrentVenueName = NullToString(rs.value(QStringLiteral("VenueName")));
            const QDate day = db::toDate(rs.value(QStringLiteral("ArriveDate")));
            if (day.isValid()) CurrentDate = day;
        }
        setCaptions();

        QFont bold = ListView1->font();
        bold.setBold(true);
        std::array<bool, kBands.size()> shown{};
        for (; !rs.eof(); rs.moveNext()) {
            const QTime time = db::toTime(rs.value(QStringLiteral("ArriveTime")));
            const int band = bandOf(arrivalHour(time));
            if (!shown[size_t(band)]) {
                // Each band once, directly above its first booking.
                shown[size_t(band)] = true;
                QTreeWidgetItem* item = list_->appendRow({QString::fromLatin1(kBands[size_t(band)]), {}, {}, {}, {}});
                for (int c = 0; c < kHeaders.size(); ++c) {
                    item->setFont(c, bold);
                    item->setForeground(c, formparts::readableOn(kBandColour, ListView1->palette().color(QPalette::Base)));
                }
                // The caption is wider than the time column; the band's other cells are empty.
                item->setFirstColumnSpanned(true);
            }
            list_->appendRow({dates::timeText(time), NullToString(rs.value(QStringLiteral("Description"))),
                              NullToString(rs.value(QStringLiteral("GuestName"))),
                              NullToString(rs.value(QStringLiteral("RoomName"))),
                              NullToString(rs.value(QStringLiteral("Notes")))});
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
        connection_.open();
        const db::Recordset rs =
            connection_.get().open(QStringLiteral("Select VenueName From Venues Where VenueID = ?"), {venue});
        if (!rs.eof()) name = NullToString(rs.value(QStringLiteral("VenueName")));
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
