#include "core/frmNewUser.h"

#include "core/frmSystemUsers.h"
#include "core/globals.h"
#include "core/help.h"
#include "core/singleroweditor.h"
#include "core/textrules.h"
#include "domain/setup/users.h"
#include "platform/desktop/prompts.h"

#include "core/formparts.h"
#include "platform/dberror.h"
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using formparts::button;

namespace {

QLineEdit* box(QWidget* parent, const QString& name) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    // Names and passwords are kept in upper case and never hold a quote, typed or pasted.
    textrules::apply(b, textrules::Quotes, textrules::Case::Upper);
    return b;
}

QLineEdit* passwordBox(QWidget* parent, const QString& name) {
    QLineEdit* b = box(parent, name);
    b->setEchoMode(QLineEdit::Password);
    // Each typed character shows as "*", whatever the style's own mask character is.
    b->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return b;
}

int levelOf(const QString& text) {
    if (text == QLatin1String("Read Only")) return 1;
    if (text == QLatin1String("Read/Edit")) return 2;
    if (text == QLatin1String("Supervisor")) return 3;
    return 0;
}

}  // namespace

frmNewUser::frmNewUser() {
    setObjectName(QStringLiteral("frmNewUser"));
    setWindowTitle(QStringLiteral("New User"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const formparts::Heading h = formparts::heading(
        this, QStringLiteral("Image1"), QStringLiteral(":/users.png"), QStringLiteral("lblHeading"),
        QStringLiteral("Create New User"), QStringLiteral("lblExplanation"),
        QStringLiteral("Give the user a name and a password, and choose what the user may do."), QStringLiteral("Line1"));
    lblHeading = h.title;
    lblExplanation = h.line;
    Image1 = h.picture;
    Line1 = h.rule;

    txtNewName = box(this, QStringLiteral("txtNewName"));
    txtPassword1 = passwordBox(this, QStringLiteral("txtPassword1"));
    txtPassword2 = passwordBox(this, QStringLiteral("txtPassword2"));
    cboAccessLevel = new QComboBox(this);
    cboAccessLevel->setObjectName(QStringLiteral("cboAccessLevel"));

    lblNewName = new QLabel(QStringLiteral("Enter the users name:"), this);
    lblNewName->setObjectName(QStringLiteral("lblNewName"));
    lblNewName->setBuddy(txtNewName);
    lblPassword1 = new QLabel(QStringLiteral("Enter users password:"), this);
    lblPassword1->setObjectName(QStringLiteral("lblPassword1"));
    lblPassword1->setBuddy(txtPassword1);
    lblPassword2 = new QLabel(QStringLiteral("Re-enter users password:"), this);
    lblPassword2->setObjectName(QStringLiteral("lblPassword2"));
    lblPassword2->setBuddy(txtPassword2);
    lblAccessLevel = new QLabel(QStringLiteral("Select access level:"), this);
    lblAccessLevel->setObjectName(QStringLiteral("lblAccessLevel"));
    lblAccessLevel->setBuddy(cboAccessLevel);

    cmdCreate = button(this, QStringLiteral("cmdCreate"), QStringLiteral("Create"));
    cmdClose = button(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    cmdHelp = button(this, QStringLiteral("cmdHelp"), QStringLiteral("Help"));

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->addWidget(lblNewName, 0, 0);
    grid->addWidget(txtNewName, 0, 1);
    grid->addWidget(lblPassword1, 1, 0);
    grid->addWidget(txtPassword1, 1, 1);
    grid->addWidget(lblPassword2, 2, 0);
    grid->addWidget(txtPassword2, 2, 1);
    grid->addWidget(lblAccessLevel, 3, 0);
    grid->addWidget(cboAccessLevel, 3, 1);
    grid->setColumnMinimumWidth(1, 220);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCreate);
    buttons->addWidget(cmdClose);
    buttons->addWidget(cmdHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(h.layout);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtNewName, txtPassword1);
    setTabOrder(txtPassword1, txtPassword2);
    setTabOrder(txtPassword2, cboAccessLevel);
    setTabOrder(cboAccessLevel, cmdCreate);
    setTabOrder(cmdCreate, cmdClose);
    setTabOrder(cmdClose, cmdHelp);
    txtNewName->setFocus();

    connect(cmdCreate, &QPushButton::clicked, this, &frmNewUser::cmdCreate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdHelp, &QPushButton::clicked, this, &frmNewUser::cmdHelp_Click);
}

frmNewUser::~frmNewUser() = default;

void frmNewUser::loadinitialdata() {
    // With nobody defined (also after the last user was deleted in this session) the
    // first user must be a supervisor, or nobody could look after the set-up again.
    bool onlySupervisor = app::NoUsersDefined;
    try {
        if (users::noneDefined(connection_.open())) onlySupervisor = true;
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
    cboAccessLevel->clear();
    if (!onlySupervisor) {
        cboAccessLevel->addItem(QStringLiteral("Read Only"), 1);
        cboAccessLevel->addItem(QStringLiteral("Read/Edit"), 2);
    }
    cboAccessLevel->addItem(QStringLiteral("Supervisor"), 3);
    cboAccessLevel->setCurrentIndex(0);
}

void frmNewUser::cmdCreate_Click() {
    if (app::UserAccessLevel != app::Supervisor) {
        prompts::inform(SingleRowEditor::supervisorMessage());
        return;
    }
    const QString name = txtNewName->text().trimmed();
    if (name.isEmpty()) {
        prompts::inform(QStringLiteral("Please enter users name."));
        txtNewName->setFocus();
        return;
    }
    if (txtPassword1->text().trimmed().isEmpty() || txtPassword2->text().trimmed().isEmpty()) {
        prompts::inform(QStringLiteral("Both password fields must be filled in."));
        txtPassword1->setFocus();
        return;
    }
    if (txtPassword1->text() != txtPassword2->text()) {
        prompts::inform(QStringLiteral("Passwords must be the same!"));
        txtPassword1->setFocus();
        return;
    }
    try {
        users::addUser(connection_.open(), name, txtPassword1->text().trimmed(), levelOf(cboAccessLevel->currentText()));
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        return;
    }
    prompts::inform(QStringLiteral("New user created successfully."));
    txtNewName->clear();
    txtPassword1->clear();
    txtPassword2->clear();
    close();
    if (frmSystemUsers::isLoaded()) frmSystemUsers::instance().refreshData();
    app::NoUsersDefined = false;
}

void frmNewUser::cmdHelp_Click() { help::show(QStringLiteral("newuser")); }
