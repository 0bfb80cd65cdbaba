/*
 * Assigns a guest of one booking to a venue, venue detail, arrival day and time, as a modal dialog
 * for both a new and an existing venue booking. loadinitialdata must run first: it opens the
 * dialog's own connection and fills the guest, venue and day lists. For an existing venue booking
 * it also selects the stored entries and keeps the row as read in asRead_. Picking a venue refills
 * the detail list through cboVenue_Click. Check Availability lists free details in a separate
 * window, and Assign hands the entry with asRead_ to saveVenueBooking, whose outcome becomes a
 * message, a rejection or an acceptance.
 */
#include "venues/frmAssignVenue.h"

#include "domain/bookings/cascades.h"
#include "domain/venues/venuebookings.h"
#include "platform/dates.h"
#include "core/formparts.h"
#include "core/modCommonFunctions.h"
#include "core/textrules.h"
#include "platform/desktop/prompts.h"
#include "venues/frmAvailableVenueDetails.h"
#include "platform/dberror.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The missing-venue text serves both for no venue and for no venue detail in chosenDay.
const QString kNoVenue = QStringLiteral("Please select a venue!");
const QString kNoDay = QStringLiteral("Please select an arrival date!");
const QString kChanged = QStringLiteral(
    "This venue booking has been changed at another desk since this window was opened.\n"
    "Please cancel and open it again.");
const QString kGone = QStringLiteral(
    "The guest or the venue detail chosen is no longer in the database.\n"
    "Please cancel and open this window again.");

// The object name arrives as a Latin-1 C string and is converted before being passed to the shared
// label helper with its buddy.
QLabel* label(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
    return formparts::label(parent, QString::fromLatin1(name), text, buddy);
}

// Every list reserves room for 22 characters, so long guest or venue names do not make the
// fixed-size dialog jump as items change.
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
    // The heading keeps the dialog's font family but is bold and 1.3 times the base point size.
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
    txtNotes = textrules::quotelessNotes(f);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNotes->setTabChangesFocus(true);
    // The notes box is exactly four text lines high plus 12 pixels, and Tab leaves it rather than
    // typing a tab character.
    txtNotes->setFixedHeight(txtNotes->fontMetrics().lineSpacing() * 4 + 12);

    Label4 = label(f, "Label4", QStringLiteral("Guest Name:"), cboGuests);
    lblRate = label(f, "lblRate", QStringLiteral("Venue:"), cboVenue);
    Label5 = label(f, "Label5", QStringLiteral("Venue Detail:"), cboVenueDetail);
    Label1 = label(f, "Label1", QStringLiteral("Arrive Date:"), cboArriveDate);
    Label2 = label(f, "Label2", QStringLiteral("Arrive Time:"), DTArriveTime);
    Label3 = label(f, "Label3", QStringLiteral("Notes:"), txtNotes);

    auto* grid = new QGridLayout(f);
    int row = 0;
    // The five label and control pairs take rows 0 to 4; only the time editor is left-aligned, so
    // it keeps its own width instead of stretching.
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
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QList<QWidget*> chain = {cboGuests,    cboVenue, cboVenueDetail,       cboArriveDate,
                                   DTArriveTime, txtNotes, cmdCheckAvailability, cmdAssign,
                                   cmdClose};
    // Nine widgets give eight links, running from the guest list down to Cancel.
    for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
    cboGuests->setFocus();

    // Any change of the selected venue, whether by the user or by code, refills the detail list
    // unless cboVenue's signals are blocked.
    connect(cboVenue, &QComboBox::currentIndexChanged, this, [this](int) { cboVenue_Click(); });
    connect(cmdCheckAvailability, &QPushButton::clicked, this, &frmAssignVenue::cmdCheckAvailability_Click);
    connect(cmdAssign, &QPushButton::clicked, this, &frmAssignVenue::cmdAssign_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAssignVenue::reject);
}

frmAssignVenue::~frmAssignVenue() = default;

// Enter never falls through to QDialog here, so it cannot close the dialog through a
// default-button path other than these two.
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
    // The time is rebuilt from hours, minutes and seconds only, so 14:30:05.250 becomes 14:30:05
    // and any milliseconds are dropped.
    return QTime(t.hour(), t.minute(), t.second());
}

// Returns Found::Gone when daysOffered gives no list and Found::Unread when the database fails;
// otherwise it returns Found::There, even if the day list is empty. BookingNo and VenueBookingNo
// are stored first, so later clicks work on these keys; a VenueBookingNo of 0 means nothing is
// preselected.
Found frmAssignVenue::loadinitialdata(qint64 bookingNo, qint64 venueBookingNo) {
    BookingNo = bookingNo;
    VenueBookingNo = venueBookingNo;
    asRead_.clear();
    cboGuests->clear();
    {
        // The venue list is cleared with its signals blocked, so the clear does not run
        // cboVenue_Click before the connection is open.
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

        for (const venuebookings::Choice& guest : venuebookings::guestsOf(c, bookingNo))
            cboGuests->addItem(guest.name, guest.key);
        if (cboGuests->count() > 0) cboGuests->setCurrentIndex(0);

        const QList<venuebookings::Choice> venues = venuebookings::venuesByName(c);
        {
            // Adding the venues with signals blocked avoids one detail query per added item, and
            // cboVenue_Click then runs exactly once below for the final selection.
            const QSignalBlocker block(cboVenue);
            for (const venuebookings::Choice& venue : venues) cboVenue->addItem(venue.name, venue.key);
            cboVenue->setCurrentIndex(cboVenue->count() > 0 ? 0 : -1);
        }
        cboVenue_Click();

        // The days are kept as QDate item data and shown in short date text; daysOffered returning
        // nothing at all is what marks the booking as gone.
        const std::optional<QList<QDate>> days = venuebookings::daysOffered(c, bookingNo);
        if (days)
            for (const QDate& d : *days) cboArriveDate->addItem(dates::toShort(d), d);
        // No day is preselected, so the user must pick one before Assign or Check Availability
        // will go on.
        cboArriveDate->setCurrentIndex(-1);

        // The existing venue booking is applied last, over the defaults just chosen.
        if (VenueBookingNo != 0) loadVenueBooking();
        return days ? Found::There : Found::Gone;
    } catch (const db::Error& e) {
        prompts::tellFailure(e, prompts::Work::Change);
        return Found::Unread;
    }
}

// When the venue booking no longer exists, asRead_ stays empty as cleared by loadinitialdata, and
// the lists keep their defaults.
void frmAssignVenue::loadVenueBooking() {
    connection_.open();
    const std::optional<venuebookings::VenueBooking> read = venuebookings::venueBooking(connection_.get(), VenueBookingNo);
    if (!read) return;
    asRead_ = read->asRead;

    // An entry that is not in its list leaves that list as it was.
    SelectListItemByData(cboGuests, read->guestNo);
    // The venue is selected before its detail, because a change of venue refills the detail list
    // through cboVenue_Click and would otherwise wipe the detail choice.
    SelectListItemByData(cboVenue, read->venueID);
    SelectListItemByData(cboVenueDetail, read->venueDetailID);
    // The day is matched by its displayed short text, which is how the day list's entries were
    // built.
    if (read->arriveDate.isValid()) SelectListItemByText(cboArriveDate, dates::toShort(read->arriveDate));
    if (read->arriveTime.isValid()) DTArriveTime->setTime(read->arriveTime);
    txtNotes->setPlainText(read->notes);
}

// With no venue selected, the detail list is only emptied. Otherwise the details are read on the
// connection opened by loadinitialdata, and the first one is selected when there is any.
void frmAssignVenue::cboVenue_Click() {
    if (cboVenue->currentIndex() < 0) {
        cboVenueDetail->clear();
        return;
    }
    const qint64 venue = cboVenue->currentData().toLongLong();
    try {
        const QList<venuebookings::Choice> details = venuebookings::detailsOf(connection_.get(), venue);
        cboVenueDetail->clear();
        for (const venuebookings::Choice& detail : details) cboVenueDetail->addItem(detail.name, detail.key);
        if (cboVenueDetail->count() > 0) cboVenueDetail->setCurrentIndex(0);
    } catch (const db::Error& e) {
        // The old venue's details must not stay offered for the new venue.
        cboVenueDetail->clear();
        prompts::inform(e.description());
    }
}

// Checks the selections in a fixed order, venue, then detail when asked, then day, and stops at
// the first gap with a message and focus on that list. A day is accepted only if an item is
// selected and its data holds a valid QDate.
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
    // The detail key comes from the selection already checked by chosenDay(true), and the notes
    // are saved trimmed.
    const venuebookings::Entry entry{guest, cboVenueDetail->currentData().toLongLong(), day, arriveTime(),
                                     txtNotes->toPlainText().trimmed()};

    // The check and the write are one transaction, so two desks cannot both take the slot.
    // Its messages come after it has ended: no message waits while the database is locked.
    venuebookings::Saved saved;
    try {
        // asRead_ lets the save detect a change made elsewhere since loading, which comes back as
        // Outcome::Changed.
        saved = venuebookings::saveVenueBooking(connection_.open(), BookingNo, VenueBookingNo, entry, asRead_);
    } catch (const db::Error& e) {
        // Nothing was written: the window stays open with the entries.
        prompts::inform(e.description());
        return;
    }
    switch (saved.outcome) {
    case venuebookings::Outcome::Clash:
        prompts::inform(QStringLiteral("A booking already exists for ") + saved.holder.guestName + QStringLiteral(", Room: ") +
                        saved.holder.roomName + QStringLiteral(".\nPlease choose another date, time."));
        return;
    case venuebookings::Outcome::Changed: prompts::inform(kChanged); return;
    case venuebookings::Outcome::Gone: prompts::inform(kGone); return;
    case venuebookings::Outcome::BookingGone:
        // Nothing is left to book a venue for.
        prompts::inform(bookings::goneMessage(BookingNo));
        reject();
        return;
    case venuebookings::Outcome::Saved: break;
    }
    // The connection is closed only on success; on every other outcome it stays open so the user
    // can correct the entries and try again.
    connection_.close();
    accept();
}

// No detail is required here, since the search reports free details for the whole venue at the
// chosen day and time.
void frmAssignVenue::cmdCheckAvailability_Click() {
    const std::optional<QDate> chosen = chosenDay(false);
    if (!chosen) return;
    const QDate day = *chosen;
    const qint64 venue = cboVenue->currentData().toLongLong();
    const QTime time = arriveTime();
    QString free;
    try {
        const QStringList details = venuebookings::freeDetails(connection_.open(), venue, day, time);
        if (details.isEmpty()) {
            prompts::inform(QStringLiteral("There is nothing available for the selected venue, arrive date and time."));
            return;
        }
        // Each free detail goes on its own line with a trailing newline, so {"Hall A", "Hall B"}
        // becomes "Hall A\nHall B\n".
        for (const QString& description : details) free += description + QLatin1Char('\n');
    } catch (const db::Error& e) {
        // A search that failed has found nothing out: it never says "nothing available".
        prompts::inform(e.description());
        return;
    }
    frmAvailableVenueDetails& list = frmAvailableVenueDetails::instance();
    list.loadinitialdata(free);
    prompts::showModal(list);
}
