#include "venues/frmAssignVenue.h"

#include "domain/bookings/cascades.h"
#include "platform/dates.h"
#include "core/formparts.h"
#include "core/modCommonFunctions.h"
#include "core/textrules.h"
#include "core/clsDBConnection.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"
#include "venues/frmAvailableVenueDetails.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString kNoVenue = QStringLiteral("Please select a venue!");
const QString kNoDay = QStringLiteral("Please select an arrival date!");
// The venue bookings at exactly a day and a time (the day's and the time's parts as
// parameters, slotParams), as the stored texts read in every locale.
const QString kAtSlot = QStringLiteral(
    "Day(ArriveDate) = ? And Month(ArriveDate) = ? And Year(ArriveDate) = ? And "
    "Hour(ArriveTime) = ? And Minute(ArriveTime) = ? And Second(ArriveTime) = ?");
db::Params slotParams(const QDate& day, const QTime& time) {
    return {day.day(), day.month(), day.year(), time.hour(), time.minute(), time.second()};
}
const QString kChanged = QStringLiteral(
    "This venue booking has been changed at another desk since this window was opened.\n"
    "Please cancel and open it again.");
const QString kGone = QStringLiteral(
    "The guest or the venue detail chosen is no longer in the database.\n"
    "Please cancel and open this window again.");

// The columns of a venue booking that a save writes; a save compares them with the row as read.
const QStringList kSavedColumns = {QStringLiteral("GuestNo"),     QStringLiteral("VenueDetailID"),
                                   QStringLiteral("BookingDate"), QStringLiteral("ArriveDate"),
                                   QStringLiteral("ArriveTime"),  QStringLiteral("Notes")};

// The notes box: " and ' are refused with a beep, whether typed, pasted, dropped or
// composed. Text the program sets is left as it is.
class NotesBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (textrules::hasRefused(e->text(), textrules::Quotes)) {
            prompts::beep();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (!source || !source->hasText()) return;
        const QString text = source->text();
        const QString clean = textrules::withoutRefused(text, textrules::Quotes);
        if (clean != text) prompts::beep();
        insertPlainText(clean);
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        if (textrules::hasRefused(e->commitString(), textrules::Quotes)) {
            QInputMethodEvent clean(e->preeditString(), e->attributes());
            clean.setCommitString(textrules::withoutRefused(e->commitString(), textrules::Quotes),
                                  e->replacementStart(), e->replacementLength());
            prompts::beep();
            QPlainTextEdit::inputMethodEvent(&clean);
            return;
        }
        QPlainTextEdit::inputMethodEvent(e);
    }
};

QLabel* label(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
    return formparts::label(parent, QString::fromLatin1(name), text, buddy);
}

QComboBox* dropDown(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumContentsLength(22);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

}  // namespace

frmAssignVenue::frmAssignVenue() {
    setObjectName(QStringLiteral("frmAssignVenue"));
    setWindowTitle(QStringLiteral("Assign Venue"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    Label6 = formparts::label(this, QStringLiteral("Label6"), QStringLiteral("Venue Booking"));
    QFont heading = Label6->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    Label6->setFont(heading);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    Frame1 = new QGroupBox(QStringLiteral("Venue Allocation"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    QWidget* f = Frame1;
    cboGuests = dropDown(f, "cboGuests");
    cboVenue = dropDown(f, "cboVenue");
    cboVenueDetail = dropDown(f, "cboVenueDetail");
    cboArriveDate = dropDown(f, "cboArriveDate");
    DTArriveTime = new QTimeEdit(f);
    DTArriveTime->setObjectName(QStringLiteral("DTArriveTime"));
    DTArriveTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    DTArriveTime->setTime(QTime(0, 0));
    txtNotes = new NotesBox(f);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNotes->setTabChangesFocus(true);
    txtNotes->setFixedHeight(txtNotes->fontMetrics().lineSpacing() * 4 + 12);

    Label4 = label(f, "Label4", QStringLiteral("Guest Name:"), cboGuests);
    lblRate = label(f, "lblRate", QStringLiteral("Venue:"), cboVenue);
    Label5 = label(f, "Label5", QStringLiteral("Venue Detail:"), cboVenueDetail);
    Label1 = label(f, "Label1", QStringLiteral("Arrive Date:"), cboArriveDate);
    Label2 = label(f, "Label2", QStringLiteral("Arrive Time:"), DTArriveTime);
    Label3 = label(f, "Label3", QStringLiteral("Notes:"), txtNotes);

    auto* grid = new QGridLayout(f);
    int row = 0;
    for (auto [l, box] : {std::pair<QLabel*, QWidget*>{Label4, cboGuests},
                          {lblRate, cboVenue},
                          {Label5, cboVenueDetail},
                          {Label1, cboArriveDate},
                          {Label2, DTArriveTime}}) {
        grid->addWidget(l, row, 0);
        grid->addWidget(box, row, 1, box == DTArriveTime ? Qt::AlignLeft : Qt::Alignment());
        ++row;
    }
    grid->addWidget(Label3, row, 0, Qt::AlignTop);
    grid->addWidget(txtNotes, row, 1);
    grid->setColumnStretch(1, 1);

    Line2 = new QFrame(this);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    Line2->setFrameShadow(QFrame::Sunken);

    cmdCheckAvailability =
        formparts::button(this, QStringLiteral("cmdCheckAvailability"), QStringLiteral("Check Availability"));
    cmdAssign = formparts::button(this, QStringLiteral("cmdAssign"), QStringLiteral("Assign >"));
    cmdAssign->setDefault(true);
    cmdClose = formparts::button(this, QStringLiteral("cmdClose"), QStringLiteral("Cancel"));
    for (QPushButton* b : {cmdAssign, cmdClose}) b->setMinimumWidth(formparts::scaled(80));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdCheckAvailability);
    buttons->addStretch();
    buttons->addWidget(cmdAssign);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(Line1);
    layout->addWidget(Frame1);
    layout->addWidget(Line2);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QList<QWidget*> chain = {cboGuests,    cboVenue, cboVenueDetail,       cboArriveDate,
                                   DTArriveTime, txtNotes, cmdCheckAvailability, cmdAssign,
                                   cmdClose};
    for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
    cboGuests->setFocus();

    connect(cboVenue, &QComboBox::currentIndexChanged, this, [this](int) { cboVenue_Click(); });
    connect(cmdCheckAvailability, &QPushButton::clicked, this, &frmAssignVenue::cmdCheckAvailability_Click);
    connect(cmdAssign, &QPushButton::clicked, this, &frmAssignVenue::cmdAssign_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAssignVenue::reject);
}

frmAssignVenue::~frmAssignVenue() = default;

void frmAssignVenue::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused button takes Enter; anywhere else Enter is Assign.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled())
            focused->click();
        else
            cmdAssign->click();
        e->accept();
        return;
    default: QDialog::keyPressEvent(e);
    }
}

QTime frmAssignVenue::arriveTime() const {
    const QTime t = DTArriveTime->time();
    return QTime(t.hour(), t.minute(), t.second());
}

bool frmAssignVenue::loadinitialdata(qint64 bookingNo, qint64 venueBookingNo) {
    BookingNo = bookingNo;
    VenueBookingNo = venueBookingNo;
    asRead_.clear();
    cboGuests->clear();
    {
        const QSignalBlocker block(cboVenue);
        cboVenue->clear();
    }
    cboVenueDetail->clear();
    cboArriveDate->clear();
    DTArriveTime->setTime(QTime(0, 0));
    txtNotes->clear();
    try {
        connection_.open();
        db::Connection& c = connection_.get();

        db::Recordset guests = c.open(
            QStringLiteral("Select GuestName, GuestNo From Guests Where BookingNo = ? Order By GuestName"), {bookingNo});
        for (; !guests.eof(); guests.moveNext())
            cboGuests->addItem(NullToString(guests.value(QStringLiteral("GuestName"))),
                               db::toLong(guests.value(QStringLiteral("GuestNo"))));
        if (cboGuests->count() > 0) cboGuests->setCurrentIndex(0);

        db::Recordset venues = c.open(QStringLiteral("Select VenueID, VenueName From Venues Order by VenueName"));
        {
            const QSignalBlocker block(cboVenue);
            for (; !venues.eof(); venues.moveNext())
                cboVenue->addItem(NullToString(venues.value(QStringLiteral("VenueName"))),
                                  db::toLong(venues.value(QStringLiteral("VenueID"))));
            cboVenue->setCurrentIndex(cboVenue->count() > 0 ? 0 : -1);
        }
        cboVenue_Click();

        // Every night of the stay and the departure day. A booking without both dates, or
        // leaving before it arrives, offers no day.
        const db::Recordset stay =
            c.open(QStringLiteral("Select BookDate, LeaveDate From Bookings Where BookingNo = ?"), {bookingNo});
        if (!stay.eof()) {
            const QDate from = db::toDate(stay.value(QStringLiteral("BookDate")));
            const QDate to = db::toDate(stay.value(QStringLiteral("LeaveDate")));
            if (from.isValid() && to.isValid())
                for (QDate d = from; d <= to; d = d.addDays(1)) cboArriveDate->addItem(dates::toShort(d), d);
        }
        cboArriveDate->setCurrentIndex(-1);

        if (VenueBookingNo != 0) loadVenueBooking();
        return !stay.eof();
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
    return true;
}

void frmAssignVenue::loadVenueBooking() {
    connection_.open();
    const db::Recordset rs = connection_.get().open(
        QStringLiteral("Select GuestNo, VenueID, VenueDetailID, BookingDate, ArriveDate, ArriveTime, Notes "
                       "From qVenueBookings Where VenueBookingNo = ?"),
        {VenueBookingNo});
    if (rs.eof()) return;
    for (const QString& column : kSavedColumns) asRead_.insert(column, rs.value(column));

    // An entry that is not in its list leaves that list as it was.
    SelectListItemByData(cboGuests, db::toLong(rs.value(QStringLiteral("GuestNo"))));
    SelectListItemByData(cboVenue, db::toLong(rs.value(QStringLiteral("VenueID"))));
    SelectListItemByData(cboVenueDetail, db::toLong(rs.value(QStringLiteral("VenueDetailID"))));
    const QDate day = db::toDate(rs.value(QStringLiteral("ArriveDate")));
    if (day.isValid()) SelectListItemByText(cboArriveDate, dates::toShort(day));
    const QTime time = db::toTime(rs.value(QStringLiteral("ArriveTime")));
    if (time.isValid()) DTArriveTime->setTime(time);
    txtNotes->setPlainText(NullToString(rs.value(QStringLiteral("Notes"))));
}

void frmAssignVenue::cboVenue_Click() {
    if (cboVenue->currentIndex() < 0) {
        cboVenueDetail->clear();
        return;
    }
    const qint64 venue = cboVenue->currentData().toLongLong();
    try {
        db::Recordset rs = connection_.get().open(
            QStringLiteral("Select VenueDetailID, Description From VenueDetails Where VenueID = ? Order by Description"),
            {venue});
        cboVenueDetail->clear();
        for (; !rs.eof(); rs.moveNext())
            cboVenueDetail->addItem(NullToString(rs.value(QStringLiteral("Description"))),
                                    db::toLong(rs.value(QStringLiteral("VenueDetailID"))));
        if (cboVenueDetail->count() > 0) cboVenueDetail->setCurrentIndex(0);
    } catch (const db::Error& e) {
        // The old venue's details must not stay offered for the new venue.
        cboVenueDetail->clear();
        prompts::inform(e.description());
    }
}

std::optional<frmAssignVenue::Holder> frmAssignVenue::isSlotBooked(db::Connection& c, qint64 venueDetailID,
                                                                   const QDate& arriveDate, const QTime& arriveTime) const {
    // The venue booking being changed may keep its own detail, day and time.
    const db::Recordset rs =
        c.open(QStringLiteral("Select GuestName, RoomName From qVenueBookings Where VenueDetailID = ? And ") + kAtSlot +
                   QStringLiteral(" And VenueBookingNo <> ?"),
               db::Params{venueDetailID} + slotParams(arriveDate, arriveTime) + db::Params{VenueBookingNo});
    if (rs.eof()) return std::nullopt;
    return Holder{NullToString(rs.value(QStringLiteral("GuestName"))), NullToString(rs.value(QStringLiteral("RoomName")))};
}

std::optional<QDate> frmAssignVenue::chosenDay(bool withDetail) {
    auto refuse = [](QComboBox* list, const QString& message) -> std::optional<QDate> {
        prompts::inform(message);
        list->setFocus();
        return std::nullopt;
    };
    if (cboVenue->currentIndex() < 0) return refuse(cboVenue, kNoVenue);
    if (withDetail && cboVenueDetail->currentIndex() < 0) return refuse(cboVenueDetail, kNoVenue);
    const QDate day = cboArriveDate->currentData().toDate();
    if (cboArriveDate->currentIndex() < 0 || !day.isValid()) return refuse(cboArriveDate, kNoDay);
    return day;
}

void frmAssignVenue::cmdAssign_Click() {
    if (cboGuests->currentIndex() < 0) {
        prompts::inform(QStringLiteral("Please select a guest to assign to the venue booking!"));
        cboGuests->setFocus();
        return;
    }
    const qint64 guest = cboGuests->currentData().toLongLong();
    const std::optional<QDate> chosen = chosenDay(true);
    if (!chosen) return;
    const QDate day = *chosen;
    const qint64 detail = cboVenueDetail->currentData().toLongLong();
    const QTime time = arriveTime();
    const QString notes = txtNotes->toPlainText().trimmed();

    // The check and the write are one transaction, so two desks cannot both take the slot.
    // Its messages come after it has ended: no message waits while the database is locked.
    enum class Outcome { Saved, Clash, Changed, Gone, BookingGone } outcome = Outcome::Saved;
    std::optional<Holder> holder;
    try {
        connection_.open();
        db::Connection& c = connection_.get();
        db::Transaction t(c);
        const bool guestThere =
            db::toLong(c.scalar(QStringLiteral("Select Count(*) From Guests Where GuestNo = ?"), {guest})) > 0;
        const bool detailThere =
            db::toLong(c.scalar(QStringLiteral("Select Count(*) From VenueDetails Where VenueDetailID = ?"), {detail})) > 0;
        if (!bookings::bookingExists(c, BookingNo)) {
            outcome = Outcome::BookingGone;
        } else if (!guestThere || !detailThere) {
            outcome = Outcome::Gone;
        } else if ((holder = isSlotBooked(c, detail, day, time))) {
            outcome = Outcome::Clash;
        } else {
            const db::ColumnValues values = {{QStringLiteral("GuestNo"), guest},
                                             {QStringLiteral("VenueDetailID"), detail},
                                             {QStringLiteral("BookingDate"), db::dateText(sysclock::today())},
                                             {QStringLiteral("ArriveDate"), db::dateText(day)},
                                             {QStringLiteral("ArriveTime"), db::timeText(time)},
                                             {QStringLiteral("Notes"), notes}};
            const QString table = QStringLiteral("VenueBookings"), where = QStringLiteral("VenueBookingNo = ?");
            bool asNew = VenueBookingNo == 0;
            if (!asNew) {
                // Written only while the row still holds exactly what this window read.
                try {
                    if (asRead_.isEmpty()) {
                        // Not read when the window opened: a row that is there is not overwritten unseen.
                        c.checkRow(table, where, {VenueBookingNo}, {});
                        outcome = Outcome::Changed;
                    } else {
                        c.updateRow(table, where, {VenueBookingNo}, values, asRead_);
                    }
                } catch (const db::Conflict& e) {
                    // Removed at another desk meanwhile: saved again as a new venue booking.
                    if (e.gone())
                        asNew = true;
                    else
                        outcome = Outcome::Changed;
                }
            }
            if (asNew) {
                QStringList columns;
                db::Params params;
                for (const auto& v : values) {
                    columns << v.first;
                    params << v.second;
                }
                c.insert(table, columns, params);
            }
            if (outcome == Outcome::Saved) t.commit();
        }
    } catch (const db::Error& e) {
        // Nothing was written: the window stays open with the entries.
        prompts::inform(e.description());
        return;
    }
    switch (outcome) {
    case Outcome::Clash:
        prompts::inform(QStringLiteral("A booking already exists for ") + holder->guestName + QStringLiteral(", Room: ") +
                        holder->roomName + QStringLiteral(".\nPlease choose another date, time."));
        return;
    case Outcome::Changed: prompts::inform(kChanged); return;
    case Outcome::Gone: prompts::inform(kGone); return;
    case Outcome::BookingGone:
        // Nothing is left to book a venue for.
        prompts::inform(bookings::goneMessage(BookingNo));
        reject();
        return;
    case Outcome::Saved: break;
    }
    connection_.close();
    accept();
}

void frmAssignVenue::cmdCheckAvailability_Click() {
    const std::optional<QDate> chosen = chosenDay(false);
    if (!chosen) return;
    const QDate day = *chosen;
    const qint64 venue = cboVenue->currentData().toLongLong();
    const QTime time = arriveTime();
    QString free;
    try {
        connection_.open();
        // The venue booking being changed holds its slot here like every other one.
        db::Recordset rs = connection_.get().open(
            QStringLiteral("Select Description From VenueDetails Where VenueID = ? And VenueDetailID Not In "
                           "(Select VenueDetailID From qVenueBookings Where VenueID = ? And ") +
                kAtSlot + QStringLiteral(")"),
            db::Params{venue, venue} + slotParams(day, time));
        if (rs.eof()) {
            prompts::inform(QStringLiteral("There is nothing available for the selected venue, arrive date and time."));
            return;
        }
        for (; !rs.eof(); rs.moveNext())
            free += NullToString(rs.value(QStringLiteral("Description"))) + QLatin1Char('\n');
    } catch (const db::Error& e) {
        // A search that failed has found nothing out: it never says "nothing available".
        prompts::inform(e.description());
        return;
    }
    frmAvailableVenueDetails& list = frmAvailableVenueDetails::instance();
    list.loadinitialdata(free);
    prompts::showModal(list);
}
