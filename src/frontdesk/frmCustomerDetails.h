#pragma once
#include "core/windowconnection.h"
#include "core/forms.h"
#include "domain/frontdesk/customers.h"

#include <QDate>
#include <QDialog>

#include <array>
#include <memory>

class ListView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// One customer: the name and address, which Read/Edit users may change, and the
// customer's bookings, each of which opens in the booking window or the invoice window.
class frmCustomerDetails : public QDialog, public DefaultInstance<frmCustomerDetails> {
    Q_OBJECT
public:
    frmCustomerDetails();
    ~frmCustomerDetails() override;

    // Shows the customer's details (disabled) and bookings.
    void loadinitialdata(qint64 customerNo);
    // Reloads the bookings list (the booking window calls it after a cancellation).
    void refreshData();

    qint64 customerNo() const { return customerNo_; }
    // What loadinitialdata found: Gone, no such customer (deleted at another desk), or
    // Unread, the file could not be read (told): its openers then show no window.
    Found found() const { return found_; }
    qint64 selectedBooking() const;
    ListView* list() const { return list_; }

    // The buttons' handlers, also callable as a click would run them.
    void cmdEdit_Click();
    // True when the details were written; a refusal or a failure has shown its message.
    bool cmdSave_Click();
    void cmdBooking_Click();
    void cmdLetters_Click();
    void cmdClose_Click();

    QTabWidget* TabStrip1 = nullptr;
    QGroupBox* fraCustomer = nullptr;
    std::array<QLabel*, 11> lblCustomerDetails{};
    std::array<QLineEdit*, 11> txtCustomerDetails{};
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QGroupBox* fraBookings = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QLabel* lblBooking = nullptr;
    QPushButton* cmdBooking = nullptr;
    QLabel* lblLetters = nullptr;
    QPushButton* cmdLetters = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

public Q_SLOTS:
    // The close box goes the same way as Close.
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void SetEditable(bool flag);
    // The box's case rule, for a box the user has changed.
    void applyCase(int index);
    void cmdHelp_Click();

    WindowConnection connection_;
    ListView* list_ = nullptr;
    qint64 customerNo_ = 0;
    Found found_ = Found::Unread;
    // The customer's record as it was read (or last saved), so that a save notices a
    // change made at another desk in the meantime.
    customers::Details record_;
    std::array<bool, 11> edited_{};
    std::array<QString, 11> lastText_{};
    // The booking window's arguments.
    int roomNo_ = 0;
    QDate arrival_, departure_;
    bool closing_ = false;
};
