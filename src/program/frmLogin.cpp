#include "program/frmLogin.h"

#include "core/globals.h"
#include "program/mdiMainForm.h"
#include "core/textrules.h"
#include "core/clsDBConnection.h"
#include "domain/setup/users.h"
#include "platform/desktop/prompts.h"
#include "platform/dberror.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

void enableMainWindow(bool flag) {
    if (mdiMainForm::isLoaded()) mdiMainForm::instance().enableDisableButtons(flag);
}

}  // namespace

frmLogin::frmLogin() {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/login.png")));
    Image1->setAccessibleName(QStringLiteral("Brantmoor 2"));

    lblHeading = new QLabel(QStringLiteral("Please Login..."), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont heading = lblHeading->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblHeading->setFont(heading);

    lblProduct = new QLabel(QStringLiteral("Brantmoor V2"), this);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));

    txtUsername = new QLineEdit(this);
    txtUsername->setObjectName(QStringLiteral("txtUsername"));
    lblUsername = new QLabel(QStringLiteral("&User name:"), this);
    lblUsername->setObjectName(QStringLiteral("lblUsername"));
    lblUsername->setBuddy(txtUsername);

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // Each typed character shows as "*", whatever the style's own mask character is.
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    lblPassword = new QLabel(QStringLiteral("&Password:"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblPassword->setBuddy(txtPassword);

    // Names and passwords are kept in upper case and never hold a quote, typed or pasted.
    textrules::apply(txtUsername, textrules::Quotes, textrules::Case::Upper);
    textrules::apply(txtPassword, textrules::Quotes, textrules::Case::Upper);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    auto* titles = new QVBoxLayout;
    titles->addWidget(lblHeading);
    titles->addWidget(lblProduct);
    titles->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(titles, 1);

    auto* boxes = new QGridLayout;
    boxes->addWidget(lblUsername, 0, 0);
    boxes->addWidget(txtUsername, 0, 1);
    boxes->addWidget(lblPassword, 1, 0);
    boxes->addWidget(txtPassword, 1, 1);
    boxes->setColumnMinimumWidth(1, 200);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtUsername, txtPassword);
    setTabOrder(txtPassword, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    setTabOrder(cmdCancel, cmdHelp);
    txtUsername->setFocus();

    connect(cmdOk, &QPushButton::clicked, this, &frmLogin::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    forms::setCancelButton(this, cmdCancel);
    connect(cmdHelp, &QPushButton::clicked, this, &frmLogin::cmdHelp_Click);

    // Nothing may be used while nobody is logged in.
    enableMainWindow(false);
}

void frmLogin::loadinitialdata() {
    if (isShown()) return;  // the dialog is already asking
    try {
        clsDBConnection c;
        if (users::noneDefined(c.rConnection())) {
            app::LoggedIn = true;
            app::PasswordLogin = false;
            app::UserName = QStringLiteral("Supervisor");
            app::UserAccessLevel = 3;
            app::NoUsersDefined = true;
        } else {
            // The previous user's name, password and level stay until a login succeeds.
            app::LoggedIn = false;
            app::PasswordLogin = false;
            app::NoUsersDefined = false;
        }
    } catch (const db::Error& e) {
        // Nobody could be confirmed, so the commands stay off (also at Log Off: the
        // previous user's session must not carry on unnoticed).
        enableMainWindow(false);
        prompts::inform(e.description());
        return;
    }
    if (app::LoggedIn) {
        enableMainWindow(true);
        unload();
        return;
    }
    prompts::showModal(instance());
    unload();
}

void frmLogin::cmdOk_Click() {
    const QString name = txtUsername->text().trimmed();
    const QString password = txtPassword->text().trimmed();
    if (name.isEmpty() || password.isEmpty()) {
        prompts::inform(QStringLiteral("To access this system, a valid username and password is required."));
        txtUsername->setFocus();
        return;
    }
    std::optional<users::LoggedIn> user;
    try {
        clsDBConnection c;
        user = users::logIn(c.rConnection(), name, password);
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        return;
    }
    if (!user) {
        prompts::inform(QStringLiteral("Your login details are incorrect. Please try again."));
        txtUsername->clear();
        txtPassword->clear();
        txtUsername->setFocus();
        return;
    }
    app::LoggedIn = true;
    app::PasswordLogin = true;
    app::UserName = user->name;
    // What the row holds: the hash, never the password as typed.
    app::UserPassword = user->storedPassword;
    app::UserAccessLevel = user->accessLevel;
    enableMainWindow(true);
    accept();
}

void frmLogin::cmdCancel_Click() {
    if (ending_) return;
    ending_ = true;
    if (mdiMainForm::isLoaded()) {
        // The main window's closing offers the backup, unloads every window and ends.
        mdiMainForm::instance().close();
    } else {
        forms::unloadAll();
        app::endProgram();
    }
    if (isVisible()) QDialog::reject();
}

void frmLogin::reject() {
    if (ending_) {
        QDialog::reject();
        return;
    }
    cmdCancel_Click();
}

void frmLogin::cmdHelp_Click() {
    if (mdiMainForm::isLoaded()) mdiMainForm::instance().displayHelp(QStringLiteral("login"));
}
