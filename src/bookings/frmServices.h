#pragma once
#include "core/windowconnection.h"
#include "core/forms.h"

#include <QDialog>

#include <memory>

class ListView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The extras of a booking: services charged on top of its rooms. Each insertion and
// deletion is written at once; the booking window's extras list follows it and its
// total is emptied, because the stay must be priced again. An extra is never changed:
// it is deleted and added again.
class frmServices : public QDialog, public DefaultInstance<frmServices> {
    Q_OBJECT
public:
    frmServices();
    ~frmServices() override;

    // Lists the booking's extras. Gone when the booking is gone (cancelled at another
    // desk): the opener says so and shows no window; Unread when the file could not be
    // read: this has said so, and the opener shows no window.
    Found loadinitialdata(qint64 bookingNo);
    // Lists the booking's extras again (in service-name order) and refreshes the
    // booking window while it is shown. A list that could not be read says so and keeps
    // what it showed.
    void refreshList();

    qint64 bookingNo() const { return bookingNo_; }
    // ExtraNo of the last clicked row; 0 for none.
    qint64 selectedExtra() const;
    ListView* extrasList() const { return list_; }

    QGroupBox* fraNewExtra = nullptr;
    QLabel* lblServiceName = nullptr;
    QLineEdit* txtServiceName = nullptr;
    QLabel* lblRate = nullptr;
    QLineEdit* txtRate = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdDelete = nullptr;
    QGroupBox* fraBookingExtras = nullptr;
    QTreeWidget* ListView2 = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void cmdInsert_Click();
    void cmdDelete_Click();
    void txtServiceName_LostFocus();
    static void clearBookingTotal();

    WindowConnection connection_;
    qint64 bookingNo_ = 0;
    ListView* list_ = nullptr;
};
