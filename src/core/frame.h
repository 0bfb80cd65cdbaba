#pragma once
// What the working windows need of the program above them: the frame they open in (its
// Window list) and the few windows of a later subsystem that an earlier one opens or
// refreshes. The program library installs it (program/programframe.cpp); the working
// windows and their libraries never name the main window or a later subsystem's
// windows, so every library builds and links on the ones below it only. Without a
// frame (a test of one subsystem) the Window list does nothing, and no other window
// opens.
#include <QString>

namespace frame {

class Frame {
public:
    virtual ~Frame() = default;
    // A child window went: its entry leaves the Window list.
    virtual void childUnloaded(const QString& windowKey) = 0;
    // The letters and invoice window for a booking, shown modally.
    virtual void showLetters(qint64 bookingNo) = 0;
    // The venue assignment dialog for a booking, shown modally.
    virtual void showVenueAssignment(qint64 bookingNo) = 0;
    // The customer details window, when it is shown: its bookings were changed elsewhere.
    virtual bool customerDetailsShown() = 0;
    virtual void refreshCustomerDetails() = 0;
};

// Installs the frame; nullptr takes it away.
void install(Frame* f);
Frame* installed();

void childUnloaded(const QString& windowKey);
void showLetters(qint64 bookingNo);
void showVenueAssignment(qint64 bookingNo);
bool customerDetailsShown();
void refreshCustomerDetails();

}  // namespace frame
