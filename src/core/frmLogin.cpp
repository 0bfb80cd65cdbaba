#include "core/frmLogin.h"

#include "core/globals.h"
#include "core/mdiMainForm.h"
#include "platform/clsDBConnection.h"
#include "platform/prompts.h"

frmLogin::frmLogin() { setObjectName(QStringLiteral("frmLogin")); }

void frmLogin::loadinitialdata() {
    try {
        clsDBConnection c;
        db::Recordset rs = c.rConnection().open(QStringLiteral("Select * from Logon"));
        if (rs.eof()) {
            app::LoggedIn = true;
            app::PasswordLogin = false;
            app::UserName = QStringLiteral("Supervisor");
            app::UserAccessLevel = 3;
            app::NoUsersDefined = true;
        } else {
            app::LoggedIn = false;
            app::PasswordLogin = false;
            app::NoUsersDefined = false;
        }
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        return;
    }
    if (app::LoggedIn && mdiMainForm::isLoaded()) mdiMainForm::instance().enableDisableButtons(true);
}
