// The program's frame for the working windows (core/frame.h): the main window's Window
// list and the windows one subsystem opens in a later one. Installed when the program
// library is loaded, before main(), so every program and test linked with it has it.
#include "domain/bookings/cascades.h"
#include "core/frame.h"
#include "frontdesk/frmCustomerDetails.h"
#include "mail/frmPrintLetters.h"
#include "platform/desktop/prompts.h"
#include "program/mdiMainForm.h"
#include "venues/frmAssignVenues.h"

namespace {

class ProgramFrame : public frame::Frame {
public:
    void childUnloaded(const QString& windowKey) override { WindowListAdd(windowKey, false); }
    void showLetters(qint64 bookingNo) override {
        frmPrintLetters& letters = frmPrintLetters::instance();
        letters.loadinitialdata(bookingNo);
        prompts::showModal(letters);
    }
    void showVenueAssignment(qint64 bookingNo) override {
        frmAssignVenues& venues = frmAssignVenues::instance();
        switch (venues.loadinitialdata(bookingNo)) {
        case Found::There: break;
        case Found::Gone:
            // Cancelled at another desk: no window for a booking that is not there.
            frmAssignVenues::unload();
            prompts::inform(bookings::goneMessage(bookingNo));
            return;
        case Found::Unread:
            // Told; a read that failed says nothing of the booking.
            frmAssignVenues::unload();
            return;
        }
        prompts::showModal(venues);
    }
    bool customerDetailsShown() override { return frmCustomerDetails::isShown(); }
    void refreshCustomerDetails() override {
        if (frmCustomerDetails::isLoaded()) frmCustomerDetails::instance().refreshData();
    }
};

ProgramFrame programFrame;
[[maybe_unused]] const bool installed = (frame::install(&programFrame), true);

}  // namespace
