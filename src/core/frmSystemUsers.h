#pragma once
#include "core/windowconnection.h"
#include "core/forms.h"

#include <QDialog>

#include <memory>

class ListView;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;

// "System Users": the list of the people who may log in, with their access levels.
// Supervisors add users (frmNewUser) and delete them here.
class frmSystemUsers : public QDialog, public DefaultInstance<frmSystemUsers> {
    Q_OBJECT
public:
    frmSystemUsers();
    ~frmSystemUsers() override;

    // Sets the list's columns the first time and fills it.
    void loadinitialdata();
    // Reloads the list (after a user is created or deleted); the selection is forgotten.
    void refreshData();

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdHelp_Click();

    // The LogonID of the row last clicked; 0 when none.
    qint64 selectedLogonID() const;

    // The text the list shows for an access level; empty for a value outside 1 to 3.
    static QString levelText(qint64 level);

    QLabel* lblHeading = nullptr;
    QLabel* lblExplanation = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* Line1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdHelp = nullptr;

    ListView* list() const { return list_; }

private:
    ListView* list_ = nullptr;
    WindowConnection connection_;
};
