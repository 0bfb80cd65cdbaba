#pragma once
#include "core/windowconnection.h"
#include "core/forms.h"

#include <QDialog>
#include <QString>

#include <memory>

class ListView;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The customers whose surname begins with what was typed into the booking window, so
// that the booking can be given a customer who already exists. The choice goes to the
// booking window (returnExistingCustomer); the picker itself writes nothing.
class frmExistingCustomer : public QDialog, public DefaultInstance<frmExistingCustomer> {
    Q_OBJECT
public:
    frmExistingCustomer();
    ~frmExistingCustomer() override;

    // Lists the customers whose surname begins with surname, whatever its case (in any
    // alphabet); % and _ typed in a name are letters, not wildcards.
    void loadinitialdata(const QString& surname);

    // CustomerNo of the last clicked row; 0 for none.
    qint64 selectedCustomer() const;
    ListView* customerList() const { return list_; }

    QLabel* lblExplanation = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdSelect_Click();
    void ListView1_DblClick(QTreeWidgetItem* item);

    WindowConnection connection_;
    ListView* list_ = nullptr;
};
