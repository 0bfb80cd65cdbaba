#include "core/singleroweditor.h"

#include "core/forms.h"
#include "core/globals.h"
#include "core/help.h"
#include "platform/dberror.h"
#include "platform/desktop/prompts.h"

#include "core/formparts.h"
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using formparts::button;

SingleRowEditor::SingleRowEditor(const QString& saveQuestion, const QString& helpPage, setup::SingleRow row, QWidget* parent)
    : QDialog(parent), saveQuestion_(saveQuestion), helpPage_(helpPage), row_(std::move(row)) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    cmdEdit = button(this, QStringLiteral("cmdEdit"), QStringLiteral("Edit"));
    cmdSave = button(this, QStringLiteral("cmdSave"), QStringLiteral("Save"));
    cmdHelp = button(this, QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdClose = button(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    cmdSave->setEnabled(false);
    connect(cmdEdit, &QPushButton::clicked, this, &SingleRowEditor::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, &SingleRowEditor::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &SingleRowEditor::cmdClose_Click);
    // The boxes are locked until Edit, so that is where the work starts; a window that
    // offers a choice first (which letter) names it instead.
    forms::setOpeningFocus(this, {cmdEdit});
}

SingleRowEditor::~SingleRowEditor() = default;

QString SingleRowEditor::supervisorMessage() {
    return QStringLiteral("You need supervisor access level to carry out this command.");
}

bool SingleRowEditor::hasUnsavedChanges() const { return cmdSave->isEnabled(); }

void SingleRowEditor::cmdEdit_Click() {
    if (app::UserAccessLevel != app::Supervisor) {
        prompts::inform(supervisorMessage());
        return;
    }
    // Save stays as it was until a value changes.
    SetEditable(true);
}

bool SingleRowEditor::cmdSave_Click() {
    if (app::UserAccessLevel != app::Supervisor) {
        prompts::inform(supervisorMessage());
        return false;
    }
    try {
        if (!saveRow()) return false;
    } catch (const db::Error& e) {
        // The edits stay on screen with Save enabled, so the user can try again.
        prompts::tellFailure(e, prompts::Work::Change);
        return false;
    }
    SetEditable(false);
    cmdSave->setEnabled(false);
    saved();
    return true;
}

bool SingleRowEditor::offerSave() {
    if (!hasUnsavedChanges()) return true;
    if (!prompts::askYesNo(saveQuestion_, prompts::Icon::Information)) return true;
    return cmdSave_Click();
}

void SingleRowEditor::cmdClose_Click() {
    if (closing_) return;
    closing_ = true;
    const bool mayClose = offerSave();
    closing_ = false;
    // A save the user asked for that did not happen keeps the window open with the edits.
    if (!mayClose) return;
    closing_ = true;
    QDialog::reject();
    closing_ = false;
}

void SingleRowEditor::reject() {
    if (closing_) {
        QDialog::reject();
        return;
    }
    cmdClose_Click();
}

void SingleRowEditor::cmdHelp_Click() { help::show(helpPage_); }

void SingleRowEditor::watch(QLineEdit* box) { connect(box, &QLineEdit::textChanged, this, &SingleRowEditor::changed); }

void SingleRowEditor::watch(QComboBox* list) {
    connect(list, &QComboBox::currentIndexChanged, this, &SingleRowEditor::changed);
}

void SingleRowEditor::watch(QPlainTextEdit* box) {
    connect(box, &QPlainTextEdit::textChanged, this, &SingleRowEditor::changed);
}

void SingleRowEditor::changed() { cmdSave->setEnabled(true); }

void SingleRowEditor::loadingDone() {
    cmdSave->setEnabled(false);
    // Values that could not be read are not offered for editing: the boxes would be
    // blank, not the saved details.
    cmdEdit->setEnabled(row_.wasRead());
    if (!row_.wasRead()) SetEditable(false);
}

db::Connection& SingleRowEditor::openConnection() { return connection_.open(); }

db::Connection& SingleRowEditor::connection() { return connection_.get(); }

void SingleRowEditor::showRow(setup::SingleRow row) { row_ = std::move(row); }

std::optional<setup::SingleRow::Values> SingleRowEditor::readRow(const db::Connection& c) { return row_.readFields(c); }

bool SingleRowEditor::writeRow(db::Connection& c, const setup::SingleRow::Values& values) {
    // Values that were never read cannot tell what another desk saved meanwhile. Where
    // the row still cannot be read, that error says why.
    if (!row_.wasRead()) {
        row_.readForError(c);
        prompts::inform(
            QStringLiteral("The saved details could not be read when this window opened, so they are not "
                           "overwritten.\nPlease close the window and open it again."));
        return false;
    }
    const bookings::WriteResult saved = row_.saveFields(c, values);
    switch (saved.outcome) {
    case bookings::WriteResult::Outcome::Written: return true;
    case bookings::WriteResult::Outcome::Changed:
        prompts::inform(
            QStringLiteral("These details were changed at another desk after this window read them, so "
                           "they have not been saved.\nPlease close the window and open it again to see "
                           "the changes."));
        return false;
    case bookings::WriteResult::Outcome::Gone:
    case bookings::WriteResult::Outcome::RoomTaken:
    case bookings::WriteResult::Outcome::Unpriceable: break;
    }
    prompts::inform(saved.message);
    return false;
}

QBoxLayout* SingleRowEditor::buttonRow() {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdEdit);
    row->addWidget(cmdSave);
    row->addWidget(cmdHelp);
    row->addWidget(cmdClose);
    return row;
}
