#pragma once
#include "core/windowconnection.h"
#include "core/forms.h"

#include <QDialog>

#include <memory>

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Finds customers by the beginning of one of their details and opens the one picked
// in the customer record.
class frmSearch : public QDialog, public DefaultInstance<frmSearch> {
    Q_OBJECT
public:
    frmSearch();
    ~frmSearch() override;

    // Sets up the result list and the search areas, "First name" chosen.
    void loadinitialdata();

    // The Customers column a search area's caption searches; empty when there is none.
    static QString columnOf(const QString& area);

    // The customer of the row last clicked (0 = none), kept across searches.
    qint64 selectedCustomer() const;
    ListView* list() const { return list_; }

    // The buttons' handlers, also callable as a click would run them.
    void cmdSearch_Click();
    void cmdSelect_Click();

    QLabel* lblSearchArea = nullptr;
    QComboBox* cboSearchArea = nullptr;
    QLabel* lblSearchText = nullptr;
    QLineEdit* txtSearchText = nullptr;
    QPushButton* cmdSearch = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void setColumns();
    void cmdHelp_Click();

    WindowConnection connection_;
    ListView* list_ = nullptr;
    qint64 selectedCustomer_ = 0;  // CustomerNo of the row last clicked, 0 = none
    bool ascending_ = true;        // the result list's direction, kept across fresh helpers
};
