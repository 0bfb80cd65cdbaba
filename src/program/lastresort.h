#pragma once
// The program's last-resort handler: a failure or a programming error that escapes an
// event handler is shown to the user (its description) and the program goes on,
// instead of Qt ending it. Windows handle their own failures; this is only the net.
#include <QApplication>

#include <functional>

namespace lastresort {
// Runs one event's handling. What escapes it is shown in a message box and written to
// the log; one that escapes while that message box is up (its own event handling) is
// only written to the log, so failures never pile up boxes. False after a failure.
bool guard(const std::function<bool()>& handle);
}  // namespace lastresort

class QuorvelApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
