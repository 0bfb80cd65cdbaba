#pragma once
#include "core/forms.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The login: lets everyone in as "Supervisor" while no user is defined, otherwise
// checks a user name and password against the Logon table.
class frmLogin : public QDialog, public DefaultInstance<frmLogin> {
    Q_OBJECT
public:
    frmLogin();

    // The login, at start-up and at Log Off. Returns when somebody is logged in; Cancel
    // in the dialog ends the program instead.
    static void loadinitialdata();

    QLabel* lblHeading = nullptr;
    QLabel* lblProduct = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lblUsername = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtUsername = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

public Q_SLOTS:
    // The closing box ends the program, as Cancel (also pressed by Escape) does.
    void reject() override;

private:
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

    bool ending_ = false;
};
