#include "core/frame.h"

namespace frame {

namespace {
Frame* current = nullptr;
}

void install(Frame* f) { current = f; }
Frame* installed() { return current; }

void childUnloaded(const QString& windowKey) {
    if (current) current->childUnloaded(windowKey);
}
void showLetters(qint64 bookingNo) {
    if (current) current->showLetters(bookingNo);
}
void showVenueAssignment(qint64 bookingNo) {
    if (current) current->showVenueAssignment(bookingNo);
}
bool customerDetailsShown() { return current && current->customerDetailsShown(); }
void refreshCustomerDetails() {
    if (current) current->refreshCustomerDetails();
}

}  // namespace frame
