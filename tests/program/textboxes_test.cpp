// Every text box of every window keeps the rule for text from a user (core/textrules.h),
// whatever other rules it has: no window may build a box that lets a control character
// or, in a one-line box, a line break through.
#include "bookings/frmAssignRoom.h"
#include "bookings/frmAssignRooms.h"
#include "bookings/frmAvailableLeaveDate.h"
#include "bookings/frmAvailableRooms.h"
#include "bookings/frmBookingFromDate.h"
#include "bookings/frmBookingLeaveDate.h"
#include "bookings/frmExistingCustomer.h"
#include "bookings/frmGraphicalBookings.h"
#include "bookings/frmGraphicalGoToDate.h"
#include "bookings/frmRoomAvailability.h"
#include "bookings/frmServices.h"
#include "core/frmNewUser.h"
#include "core/frmSystemUsers.h"
#include "core/globals.h"
#include "core/textrules.h"
#include "frontdesk/frmCheckInOut.h"
#include "frontdesk/frmCustomerDetails.h"
#include "frontdesk/frmCustomerProfiles.h"
#include "frontdesk/frmImport.h"
#include "frontdesk/frmRoomCleaning.h"
#include "frontdesk/frmSearch.h"
#include "mail/frmEditLetters.h"
#include "mail/frmEmailSettings.h"
#include "mail/frmPrintLetters.h"
#include "program/frmAbout.h"
#include "program/frmLogin.h"
#include "reports/frmReportFromDate.h"
#include "reports/frmReportToDate.h"
#include "reports/frmReports.h"
#include "setup/frmAddRemoveRooms.h"
#include "setup/frmHotelDetails.h"
#include "setup/frmRoomRates.h"
#include "setup/frmRoomTypes.h"
#include "setup/frmSeasons.h"
#include "setup/frmSettings.h"
#include "support/fixture.h"
#include "venues/frmAssignVenue.h"
#include "venues/frmAssignVenues.h"
#include "venues/frmAvailableVenueDetails.h"
#include "venues/frmVenueBookings.h"
#include "venues/frmVenueDateSelection.h"
#include "venues/frmVenueDetails.h"
#include "venues/frmVenues.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

namespace {

using TextBoxes = QuorvelTest;

template <class W>
std::pair<const char*, std::function<QWidget*()>> window(const char* name) {
    return {name, [] { return static_cast<QWidget*>(&W::instance()); }};
}

TEST_F(TextBoxes, EveryTextBoxOfEveryWindowKeepsTheRuleForTextFromAUser) {
    app::UserAccessLevel = app::Supervisor;
    const std::pair<const char*, std::function<QWidget*()>> windows[] = {
        window<frmAssignRoom>("frmAssignRoom"),
        window<frmAssignRooms>("frmAssignRooms"),
        window<frmAvailableLeaveDate>("frmAvailableLeaveDate"),
        window<frmAvailableRooms>("frmAvailableRooms"),
        window<frmBookingFromDate>("frmBookingFromDate"),
        window<frmBookingLeaveDate>("frmBookingLeaveDate"),
        window<frmExistingCustomer>("frmExistingCustomer"),
        window<frmGraphicalBookings>("frmGraphicalBookings"),
        window<frmGraphicalGoToDate>("frmGraphicalGoToDate"),
        window<frmRoomAvailability>("frmRoomAvailability"),
        window<frmServices>("frmServices"),
        window<frmNewUser>("frmNewUser"),
        window<frmSystemUsers>("frmSystemUsers"),
        window<frmCheckInOut>("frmCheckInOut"),
        window<frmCustomerDetails>("frmCustomerDetails"),
        window<frmCustomerProfiles>("frmCustomerProfiles"),
        window<frmImport>("frmImport"),
        window<frmRoomCleaning>("frmRoomCleaning"),
        window<frmSearch>("frmSearch"),
        window<frmEditLetters>("frmEditLetters"),
        window<frmEmailSettings>("frmEmailSettings"),
        window<frmEmailTest>("frmEmailTest"),
        window<frmPrintLetters>("frmPrintLetters"),
        window<frmAbout>("frmAbout"),
        window<frmLogin>("frmLogin"),
        window<frmReportFromDate>("frmReportFromDate"),
        window<frmReportToDate>("frmReportToDate"),
        window<frmReports>("frmReports"),
        window<frmAddRemoveRooms>("frmAddRemoveRooms"),
        window<frmHotelDetails>("frmHotelDetails"),
        window<frmRoomRates>("frmRoomRates"),
        window<frmRoomTypes>("frmRoomTypes"),
        window<frmSeasons>("frmSeasons"),
        window<frmSettings>("frmSettings"),
        window<frmAssignVenue>("frmAssignVenue"),
        window<frmAssignVenues>("frmAssignVenues"),
        window<frmAvailableVenueDetails>("frmAvailableVenueDetails"),
        window<frmVenueBookings>("frmVenueBookings"),
        window<frmVenueDateSelection>("frmVenueDateSelection"),
        window<frmVenueDetails>("frmVenueDetails"),
        window<frmVenues>("frmVenues"),
    };
    int lines = 0, notes = 0;
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        QWidget* w = make();
        for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
            QWidget* owner = box->parentWidget();
            if (qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner)) continue;
            EXPECT_TRUE(textrules::guarded(box)) << box->objectName().toStdString();
            ++lines;
        }
        for (QPlainTextEdit* box : w->findChildren<QPlainTextEdit*>()) {
            EXPECT_TRUE(textrules::guarded(box)) << box->objectName().toStdString();
            ++notes;
        }
        forms::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The boxes were there to be checked.
    EXPECT_GT(lines, 80);
    EXPECT_GE(notes, 7);
}

}  // namespace
