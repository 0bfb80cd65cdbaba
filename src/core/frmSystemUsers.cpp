/*
 * Builds the System Users dialog: a heading, a three-column user list driven by a ListView helper,
 * and New, Delete, Help and Close buttons. loadinitialdata sets the columns once and calls
 * refreshData, which reads the users through connection_ and refills the list in name order. New
 * and Delete are refused unless the logged-in user is a Supervisor. Delete acts on the key that
 * ListView remembered from the last picked row, then reloads, which forgets that key.
 */
#include "core/frmSystemUsers.h"

#include "core/frmNewUser.h"
#include "core/globals.h"
#include "core/listview.h"
#include "core/help.h"
#include "core/singleroweditor.h"
#include "domain/setup/users.h"
#include "platform/desktop/prompts.h"

#include "core/formparts.h"
#include "platform/dberror.h"
#include <QFrame>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using formparts::button;

frmSystemUsers::frmSystemUsers() {
    setObjectName(QStringLiteral("frmSystemUsers"));
    setWindowTitle(QStringLiteral("System Users"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const formparts::Heading h = formparts::heading(
        this, QStringLiteral("Image1"), QStringLiteral(":/users.png"), QStringLiteral("lblHeading"),
        QStringLiteral("System Users"), QStringLiteral("lblExplanation"),
        QStringLiteral("Add or remove users who will have access to the system."), QStringLiteral("Line1"));
    lblHeading = h.title;
    lblExplanation = h.line;
    Image1 = h.picture;
    Line1 = h.rule;

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("System Users"));
    ListView1->setMinimumSize(formparts::scaled(420), formparts::scaled(220));
    // list_ is a QObject child of the tree, so it goes when the tree does; it handles sorting,
    // column widths and the picked row's key.
    list_ = new ListView(ListView1);
    // The columns keep their share of the width (60 % and 32 %).

    cmdAdd = button(this, QStringLiteral("cmdAdd"), QStringLiteral("New"));
    cmdDelete = button(this, QStringLiteral("cmdDelete"), QStringLiteral("Delete"));
    cmdClose = button(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    cmdHelp = button(this, QStringLiteral("cmdHelp"), QStringLiteral("Help"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(h.layout);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);

    setTabOrder(ListView1, cmdAdd);
    setTabOrder(cmdAdd, cmdDelete);
    setTabOrder(cmdDelete, cmdHelp);
    setTabOrder(cmdHelp, cmdClose);

    connect(cmdAdd, &QPushButton::clicked, this, &frmSystemUsers::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmSystemUsers::cmdDelete_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmSystemUsers::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    resize(formparts::scaled(520), formparts::scaled(400));
}

frmSystemUsers::~frmSystemUsers() = default;

// Turns the stored level numbers into the app::AccessLevel names: 3 gives "Supervisor", while 0 or
// 4 gives an empty string, so such a user shows a blank level.
QString frmSystemUsers::levelText(qint64 level) {
    switch (level) {
    case 1: return QStringLiteral("Read only");
    case 2: return QStringLiteral("Read/Edit");
    case 3: return QStringLiteral("Supervisor");
    default: return {};
    }
}

// ListView parses column 0 of the picked row, which holds the LogonID, so 0 means no row has been
// picked since the last reload.
qint64 frmSystemUsers::selectedLogonID() const { return list_->selectedKey(); }

void frmSystemUsers::loadinitialdata() {
    // A width of 0 hides the Logon ID column, which still carries each row's key; the count check
    // keeps a second call from setting the columns again.
    if (list_->columnCount() != 3)
        list_->setColumns({QStringLiteral("Logon ID"), QStringLiteral("User Name"), QStringLiteral("User Access Level")},
                          {0, 0.60, 0.32});
    refreshData();
}

void frmSystemUsers::refreshData() {
    try {
        // Read first, so that a failure leaves the list as it was.
        const std::vector<users::User> rows = users::listUsers(connection_.open());
        list_->clear();
        // Column 0 gets the LogonID as plain digits, which is the text selectedLogonID turns back
        // into a number.
        for (const users::User& u : rows) list_->addRow({QString::number(u.logonId), u.name, levelText(u.accessLevel)});
        // On the first load no sort column is set yet, so addRow put each row at the top; this
        // puts every reload back into ascending name order, whatever the user chose with the
        // headers.
        list_->sortBy(1, true);
        list_->forgetSelection();
    } catch (const db::Error& e) {
        // The list keeps the rows it had before the failed read.
        prompts::inform(e.description());
    }
}

void frmSystemUsers::cmdAdd_Click() {
    if (app::UserAccessLevel != app::Supervisor) {
        prompts::inform(SingleRowEditor::supervisorMessage());
        return;
    }
    frmNewUser& w = frmNewUser::instance();
    QPointer<frmNewUser> p(&w);
    w.loadinitialdata();
    prompts::showModal(w);
    // The QPointer turns null if the dialog was destroyed while it was shown, so unload is only
    // asked for while the instance still exists.
    if (p) frmNewUser::unload();
}

void frmSystemUsers::cmdDelete_Click() {
    if (app::UserAccessLevel != app::Supervisor) {
        prompts::inform(SingleRowEditor::supervisorMessage());
        return;
    }
    const qint64 id = selectedLogonID();
    // Nothing picked, for example right after a reload.
    if (id == 0) {
        prompts::inform(QStringLiteral("Select a user to be deleted."));
        return;
    }
    if (!prompts::askYesNo(QStringLiteral("Are you sure you want to delete this user?"), prompts::Icon::Exclamation))
        return;
    try {
        users::deleteUser(connection_.open(), id);
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        // Returning here skips the reload, so the list and the picked key stay as they were.
        return;
    }
    // The reload forgets the picked key, so another Delete needs a new pick.
    refreshData();
}

void frmSystemUsers::cmdHelp_Click() { help::show(QStringLiteral("systemusers")); }
