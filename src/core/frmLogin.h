#pragma once
#include "core/forms.h"

#include <QDialog>

// The login: lets everyone in as "Supervisor" while no user is defined, otherwise
// checks a user name and password against the Logon table.
class frmLogin : public QDialog, public DefaultInstance<frmLogin> {
    Q_OBJECT
public:
    frmLogin();
    static void loadinitialdata();
};
