#pragma once
#include "core/windowconnection.h"
#include "core/childform.h"
#include "core/forms.h"
#include "domain/frontdesk/customers.h"

#include <QMap>
#include <QVariantMap>

#include <memory>

class ListView;
class QGroupBox;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The customer list: every customer, thirty to a page in surname order, with the dates
// of their first and last bookings. Opens a customer's record and deletes a customer
// with everything that hangs on it.
class frmCustomerProfiles : public ChildForm, public DefaultInstance<frmCustomerProfiles> {
    Q_OBJECT
public:
    static constexpr const char* WindowKey = "CustomerRecords";

    frmCustomerProfiles();
    ~frmCustomerProfiles() override;

    // Sets up the list and shows the first page.
    void loadinitialdata();
    // Reloads the current page (app::CustomerPage), kept within the pages that exist.
    void refreshData();

    qint64 selectedCustomer() const;
    ListView* list() const { return list_; }

    // The buttons' handlers, also callable as a click would run them.
    void cmdSelect_Click();
    void cmdDelete_Click();
    void cmdNextPage_Click();
    void cmdNextTenPages_Click();
    void cmdPreviousPage_Click();
    void cmdPreviousTenPages_Click();

    QTabWidget* tabCustomer = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QGroupBox* fraOptions = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdPreviousTenPages = nullptr;
    QPushButton* cmdPreviousPage = nullptr;
    QPushButton* cmdNextPage = nullptr;
    QPushButton* cmdNextTenPages = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void movePage(int by);
    void layoutControls();
    void cmdHelp_Click();
    void cmdClose_Click();

    WindowConnection connection_;
    customers::PageMark mark_;  // the page shown
    // The rows of the page shown as the list read them, by customer number: what Delete
    // must still find.
    QMap<qint64, QVariantMap> listed_;
    ListView* list_ = nullptr;
};
