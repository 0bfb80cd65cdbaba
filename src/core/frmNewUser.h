#pragma once
#include "core/windowconnection.h"
#include "core/forms.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "New User": adds one user (name, password, access level) to the Logon table.
class frmNewUser : public QDialog, public DefaultInstance<frmNewUser> {
    Q_OBJECT
public:
    frmNewUser();
    ~frmNewUser() override;

    // Fills the access levels. While nobody is defined only "Supervisor" is offered, so
    // the first user can look after the others.
    void loadinitialdata();

    void cmdCreate_Click();
    void cmdHelp_Click();

    QLabel* lblHeading = nullptr;
    QLabel* lblExplanation = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* lblNewName = nullptr;
    QLabel* lblPassword1 = nullptr;
    QLabel* lblPassword2 = nullptr;
    QLabel* lblAccessLevel = nullptr;
    QLineEdit* txtNewName = nullptr;
    QLineEdit* txtPassword1 = nullptr;
    QLineEdit* txtPassword2 = nullptr;
    QComboBox* cboAccessLevel = nullptr;
    QPushButton* cmdCreate = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdHelp = nullptr;

private:
    WindowConnection connection_;
};
