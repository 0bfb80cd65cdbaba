/*
 * Lets a supervisor pick a comma-separated file, import its customers, and then see how the import
 * ended. The constructor builds a heading, a file box with Browse, a progress label that starts
 * hidden, and the Import, Help and Close buttons in nested layouts. cmdImport_Click checks access
 * and the path, opens the window's connection, then disables the controls and sets importing_
 * while customerfile::importFrom runs; the progress callback updates the label and lets events
 * through. reject refuses to close the window while importing_ is set. Afterwards the window shows
 * any messages about earlier imports, then one message chosen by the result's kind.
 */
#include "frontdesk/frmImport.h"

#include "core/formparts.h"
#include "core/globals.h"
#include "core/help.h"
#include "domain/frontdesk/customerfile.h"
#include "platform/appstate.h"
#include "platform/desktop/prompts.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Browse and Import both refuse non-supervisors with this text.
const QString kSupervisor = QStringLiteral("You need supervisor access level to carry out this command.");

// Gives the line to restart from. For example, 42 gives "...import customers from line: 42
// onwards."
QString resumeFrom(qint64 line) {
    return QStringLiteral("Please correct the error and import customers from line: %1 onwards.").arg(line);
}

}  // namespace

frmImport::frmImport() {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import Customer Details"));
    // Removes the title bar's help button; the window's own Help button takes its place.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    using formparts::button;

    const formparts::Heading heading = formparts::heading(
        this, QStringLiteral("imgImport"), QStringLiteral(":/tb_records.png"), QStringLiteral("lblHeading"),
        QStringLiteral("Import Customer Details"), QStringLiteral("lblExplanation"),
        QStringLiteral("Browse for a file to import into the database."), QStringLiteral("linHeading"));
    imgImport = heading.picture;
    lblHeading = heading.title;
    lblExplanation = heading.line;
    linHeading = heading.rule;

    fraImport = new QGroupBox(this);
    fraImport->setObjectName(QStringLiteral("fraImport"));
    txtFileName = new QLineEdit(fraImport);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    lblFileName = formparts::label(fraImport, QStringLiteral("lblFileName"), QStringLiteral("File Name"));
    lblFileName->setBuddy(txtFileName);
    cmdBrowse = button(fraImport, QStringLiteral("cmdBrowse"), QStringLiteral("Browse"));
    lblRecordImport = formparts::label(fraImport, QStringLiteral("lblRecordImport"), QStringLiteral("Importing Record:"));
    // Hidden until the progress callback of an import makes it visible.
    lblRecordImport->setVisible(false);
    // Keeps its room while hidden, so the window does not jump when an import starts.
    QSizePolicy keep = lblRecordImport->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lblRecordImport->setSizePolicy(keep);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFileName, 1);
    fileRow->addWidget(cmdBrowse);
    auto* frame = new QVBoxLayout(fraImport);
    frame->addWidget(lblFileName);
    frame->addLayout(fileRow);
    frame->addWidget(lblRecordImport);

    cmdImport = button(this, QStringLiteral("cmdImport"), QStringLiteral("Import"));
    cmdHelp = button(this, QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdClose = button(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdClose);

    auto* all = new QVBoxLayout(this);
    all->addLayout(heading.layout);
    all->addWidget(fraImport);
    all->addStretch();
    all->addLayout(buttons);

    setTabOrder(txtFileName, cmdBrowse);
    setTabOrder(cmdBrowse, cmdImport);
    setTabOrder(cmdImport, cmdHelp);
    setTabOrder(cmdHelp, cmdClose);

    connect(cmdBrowse, &QPushButton::clicked, this, &frmImport::cmdBrowse_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmImport::cmdImport_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmImport::cmdHelp_Click);
    // Close goes through reject, which frmImport overrides, so it is also refused while importing_
    // is set.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // The width is fixed at 460, while the height follows the layout's hint.
    resize(460, sizeHint().height());
}

frmImport::~frmImport() = default;

void frmImport::cmdBrowse_Click() {
    // Access is checked here as well as in Import.
    if (app::UserAccessLevel != app::Supervisor) {
        prompts::inform(kSupervisor);
        return;
    }
    // The dialog opens in the user files folder and offers only .csv files.
    const QString path =
        prompts::openFileDialog(QString(), app::userFilesFolder(), QStringLiteral("Comma Separated File (*.csv)"));
    // A cancelled dialog leaves the box as it was.
    if (!path.isEmpty()) txtFileName->setText(path);
}

void frmImport::cmdImport_Click() {
    if (app::UserAccessLevel != app::Supervisor) {
        prompts::inform(kSupervisor);
        return;
    }
    // Spaces around the path are trimmed, so a box holding only spaces counts as empty.
    const QString path = txtFileName->text().trimmed();
    if (path.isEmpty()) {
        prompts::inform(QStringLiteral("Please select a file to import!"));
        txtFileName->setFocus();
        return;
    }
    // The connection is opened before any control is disabled.
    db::Connection& c = connection_.open();
    // The window keeps drawing between batches; meanwhile its controls are off and it
    // cannot be closed, so nothing can start a second import or pull the window away.
    importing_ = true;
    // Close is disabled along with the others; reject covers Escape and the closing box through
    // importing_.
    const QList<QWidget*> controls = {txtFileName, cmdBrowse, cmdImport, cmdHelp, cmdClose};
    for (QWidget* w : controls) w->setEnabled(false);
    // The callback receives a line number. repaint draws the label at once, and processEvents
    // keeps the window answering between batches.
    const customerfile::ImportResult r = customerfile::importFrom(c, path, [this](qint64 line) {
        lblRecordImport->setVisible(true);
        lblRecordImport->setText(QStringLiteral("Importing Record: %1").arg(line));
        lblRecordImport->repaint();
        QCoreApplication::processEvents();
    });
    for (QWidget* w : controls) w->setEnabled(true);
    importing_ = false;
    // The label is hidden and redrawn at once, so the last line number does not linger.
    lblRecordImport->setVisible(false);
    lblRecordImport->repaint();

    // An earlier import of this desk's that had not ended was settled first.
    for (const QString& earlier : r.earlier) prompts::inform(earlier);
    using R = customerfile::ImportResult;
    // Exactly one message for the result's kind follows the messages about earlier imports.
    switch (r.kind) {
    case R::NoData: prompts::inform(QStringLiteral("The selected file contains no data!")); break;
    case R::Imported:
        prompts::inform(
            QStringLiteral("The selected file has been imported successfully!\nImported records: %1").arg(r.imported));
        break;
    // Names the failing line and the eleven fields the file must hold, then the line to resume
    // from.
    case R::BadLine:
        prompts::inform(QStringLiteral("Customer import failed at line: %1, due to incorrect importing specification. "
                                       "The correct specification is:\n\n"
                                       "Title, Firstname, Surname, House Number, Address1, Address2, Town, County, "
                                       "Postcode, Telephone, Email Address\n\n")
                            .arg(r.line) +
                        resumeFrom(r.line));
        break;
    case R::Failed: {
        // Covers a failure where the file could not be reached part-way through the import.
        if (r.unreachable) {
            // Nothing to correct: the file went away part-way.
            QString text = r.description + QStringLiteral("\n\n") +
                           (r.imported > 0 ? QStringLiteral("The customers before line %1 have been saved (%2); import "
                                                            "the customers from line %1 onwards once the file can be "
                                                            "reached.")
                                                 .arg(r.line)
                                                 .arg(r.imported)
                                           : QStringLiteral("No customer has been saved; import the file again once "
                                                            "the database file can be reached."));
            // Saved out of the file's order: taken out by this desk, not by the user.
            if (r.laterSaved > 0)
                text += QStringLiteral(
                            " The %1 customers of later lines that were saved will be taken out again as "
                            "soon as this desk can reach the file: at its next import, or when the program "
                            "next starts here. Import the rest from this desk, so that it takes them out "
                            "first.")
                            .arg(r.laterSaved);
            prompts::inform(text);
            break;
        }
        // Any other failure shows its description as an unexpected error.
        QString text = QStringLiteral("An unexpected error has occurred.\n") + r.description;
        // The customers before the failing line are saved; importing them again would
        // add them twice.
        if (r.line > 0) text += QStringLiteral("\n\n") + resumeFrom(r.line);
        prompts::inform(text);
        break;
    }
    }
}

void frmImport::reject() {
    // Returning without calling QDialog::reject keeps the window open. importing_ is true only
    // between the disabling and re-enabling of the controls in cmdImport_Click.
    if (importing_) return;
    QDialog::reject();
}

void frmImport::cmdHelp_Click() { help::show(QStringLiteral("import")); }
