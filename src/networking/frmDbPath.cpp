#include "networking/frmDbPath.h"

#include "core/MRegistry.h"
#include "core/formparts.h"
#include "core/globals.h"
#include "platform/appstate.h"
#include "platform/databaseshare.h"
#include "platform/desktop/prompts.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Where Quorvel looks for its database file at start-up.
const QString App = QStringLiteral("BRM2");
const QString Section = QStringLiteral("Settings");
const QString Key = QStringLiteral("DBPath");

}  // namespace

frmDbPath::frmDbPath() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmDbPath"));
    setWindowTitle(QStringLiteral("Brantmoor V2 Networking"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const formparts::Heading h = formparts::heading(
        this, QStringLiteral("Image3"), QStringLiteral(":/app.png"), QStringLiteral("Label8"),
        QStringLiteral("Networking Application"), QStringLiteral("Label11"),
        QStringLiteral("Access the Brantmoor 2 Database anywhere. Follow the instructions..."), QStringLiteral("Line1"));
    Label8 = h.title;
    Image3 = h.picture;
    Label11 = h.line;
    Line1 = h.rule;

    Frame1 = new QGroupBox(QStringLiteral("Networking Application"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label4 = formparts::label(
        Frame1, QStringLiteral("Label4"),
        QStringLiteral("By default the database path is the local db folder within the program's installation "
                       "directory. To network the program, for example by linking two or more copies of it on "
                       "different computers to the same database, this application is used."));
    Label4->setWordWrap(true);
    Label2 = formparts::label(
        Frame1, QStringLiteral("Label2"),
        QStringLiteral("Set the network path to the database using the facility below. Click save when finished."));
    Label2->setWordWrap(true);
    txtNetworkPath = new QLineEdit(Frame1);
    txtNetworkPath->setObjectName(QStringLiteral("txtNetworkPath"));
    txtNetworkPath->setMinimumWidth(formparts::scaled(340));
    Label1 = formparts::label(Frame1, QStringLiteral("Label1"), QStringLiteral("Path:"));
    Label1->setBuddy(txtNetworkPath);
    cmdBrowse = formparts::button(Frame1, QStringLiteral("cmdBrowse"), QStringLiteral("Browse"));
    cmdBrowse->setAccessibleDescription(QStringLiteral("Choose the database file"));
    cmdSave = formparts::button(Frame1, QStringLiteral("cmdSave"), QStringLiteral("Save"));

    cmdOK = formparts::button(this, QStringLiteral("cmdOK"), QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdClose = formparts::button(this, QStringLiteral("cmdClose"), QStringLiteral("Cancel"));

    auto* pathRow = new QGridLayout;
    pathRow->setColumnStretch(1, 1);
    pathRow->addWidget(Label1, 0, 0);
    pathRow->addWidget(txtNetworkPath, 0, 1);
    pathRow->addWidget(cmdBrowse, 0, 2);
    pathRow->addWidget(cmdSave, 1, 2);

    auto* frame = new QVBoxLayout(Frame1);
    frame->addWidget(Label4);
    frame->addSpacing(4);
    frame->addWidget(Label2);
    frame->addSpacing(4);
    frame->addLayout(pathRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(h.layout);
    layout->addWidget(Frame1);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    setTabOrder(txtNetworkPath, cmdBrowse);
    setTabOrder(cmdBrowse, cmdSave);
    setTabOrder(cmdSave, cmdOK);
    setTabOrder(cmdOK, cmdClose);

    connect(txtNetworkPath, &QLineEdit::textChanged, this, [this] { cmdSave->setEnabled(true); });
    connect(cmdBrowse, &QPushButton::clicked, this, &frmDbPath::cmdBrowse_Click);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmDbPath::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDbPath::cmdClose_Click);

    Form_Load();
    txtNetworkPath->setFocus();
}

frmDbPath::~frmDbPath() = default;

void frmDbPath::Form_Load() {
    try {
        path_ = MRegistry::ReadRegistry(App, Section, Key, QString());
    } catch (const MRegistry::RegistryError& e) {
        // The box stays empty and Save enabled, so a good path can be stored over it.
        prompts::inform(e.description());
        return;
    }
    txtNetworkPath->setText(path_);
    // Filling the box is no change of the user's.
    cmdSave->setEnabled(false);
}

void frmDbPath::cmdBrowse_Click() {
    const QString chosen =
        prompts::openFileDialog(QString(), app::userFilesFolder(), QStringLiteral("Microsoft Access MDB Files (*.mdb)"));
    if (chosen.isEmpty()) return;  // cancelled
    txtNetworkPath->setText(QDir::toNativeSeparators(chosen));
}

bool frmDbPath::cmdSave_Click() {
    // Stored exactly as typed, unchecked but for its file system: the share may not be
    // mounted yet while a desk is set up. Empty means the default database under
    // Quorvel's installation; a path that does not open is reported by Quorvel at its start.
    const QString path = txtNetworkPath->text();
    // A file system that keeps file locks on each machine lets desks write over each
    // other: said before such a path is stored, and the user may choose again.
    const db::FileSystem fs = path.isEmpty() ? db::FileSystem() : db::fileSystemOf(path);
    if (!fs.passesLocks() &&
        !prompts::askYesNo(db::shareWarning(path, fs) +
                               QStringLiteral("\n\nFrom one machine alone the file is safe to use. To share it, keep it "
                                              "on an SMB share or an NFS export with locking on (see \"Where the shared "
                                              "database file may live\" in README.md).\n\nSave this path all the same?"),
                           prompts::Icon::Exclamation)) {
        txtNetworkPath->setFocus();
        return false;
    }
    // A file system of a type not known here is named before the path is stored.
    const QString notice = db::unknownShareNotice(path, fs);
    if (!notice.isEmpty()) prompts::inform(notice);
    try {
        MRegistry::WriteRegistry(App, Section, Key, path);
    } catch (const MRegistry::RegistryError& e) {
        prompts::inform(e.description());
        return false;
    }
    path_ = path;
    prompts::inform(QStringLiteral("The path to the database has been saved!"));
    cmdSave->setEnabled(false);
    return true;
}

void frmDbPath::cmdOK_Click() {
    if (cmdSave->isEnabled() &&
        prompts::askYesNo(QStringLiteral("Would you like to save the database path changes?"), prompts::Icon::Information) &&
        !cmdSave_Click())
        return;  // the save asked for did not happen: the typed path stays on screen
    unloadAndEnd();
}

void frmDbPath::cmdClose_Click() { unloadAndEnd(); }

void frmDbPath::reject() {
    if (ending_) {
        QDialog::reject();
        return;
    }
    unloadAndEnd();
}

void frmDbPath::unloadAndEnd() {
    ending_ = true;
    QDialog::reject();
    app::endProgram();
}
