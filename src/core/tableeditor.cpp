#include "core/tableeditor.h"

#include "core/globals.h"
#include "core/help.h"
#include "core/textrules.h"
#include "platform/desktop/prompts.h"

#include "core/formparts.h"
#include "platform/dberror.h"
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Turns a box's text to proper case when the focus leaves it (clicking Insert moves
// the focus first, so the row is added in proper case).
class ProperCaseOnLeave : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) {
            if (auto* box = qobject_cast<QLineEdit*>(o)) {
                const QString proper = textrules::properCase(box->text());
                if (proper != box->text()) box->setText(proper);
            }
        }
        return false;
    }
};

// Enter is handled by the window (keyPressEvent), not by a guessed default button.
QPushButton* makeButton(const QString& caption, const char* name, QWidget* parent) {
    return formparts::button(parent, QString::fromLatin1(name), caption);
}

}  // namespace

const QString TableEditor::SupervisorOnly = QStringLiteral("You need supervisor access level to carry out this command.");

TableEditor::TableEditor(const Texts& texts, const setup::Table& table, const QString& picture, QWidget* parent)
    : QDialog(parent), texts_(texts), rows_(table) {
    setWindowTitle(texts.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const formparts::Heading head =
        formparts::heading(this, QStringLiteral("Image1"), picture, QStringLiteral("Label8"), texts.heading,
                           QStringLiteral("Label11"), texts.description, QStringLiteral("Line1"));
    Image1 = head.picture;
    Label8 = head.title;
    Label11 = head.line;
    Line1 = head.rule;

    Frame1 = new QGroupBox(texts.newFrame, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    cmdInsert = makeButton(QStringLiteral("Insert >"), "cmdInsert", Frame1);
    cmdDelete = makeButton(QStringLiteral("< Delete"), "cmdDelete", Frame1);

    Frame2 = new QGroupBox(texts.listFrame, this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    ListView1 = new QTreeWidget(Frame2);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(texts.listFrame);
    list_ = new ListView(ListView1);
    cmdEdit = makeButton(QStringLiteral("Edit"), "cmdEdit", Frame2);

    cmdHelp = makeButton(QStringLiteral("Help"), "cmdHelp", this);
    cmdClose = makeButton(QStringLiteral("Close"), "cmdClose", this);

    // Layout: heading with picture, a rule, the new-row frame beside the list, and the
    // window's own buttons at the bottom right.
    entries_ = new QGridLayout;
    entries_->setColumnStretch(1, 1);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addStretch();
    rowButtons->addWidget(cmdInsert);
    rowButtons->addWidget(cmdDelete);
    auto* frame1 = new QVBoxLayout(Frame1);
    frame1->addLayout(entries_);
    frame1->addStretch();
    frame1->addLayout(rowButtons);

    auto* editRow = new QHBoxLayout;
    editRow->addStretch();
    editRow->addWidget(cmdEdit);
    auto* frame2 = new QVBoxLayout(Frame2);
    frame2->addWidget(ListView1, 1);
    frame2->addLayout(editRow);

    auto* middle = new QHBoxLayout;
    middle->addWidget(Frame1, 0);
    middle->addWidget(Frame2, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdHelp);
    bottom->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head.layout);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    Frame1->setMinimumWidth(formparts::scaled(280));
    ListView1->setMinimumSize(formparts::scaled(320), formparts::scaled(200));
    resize(formparts::scaled(760), formparts::scaled(420));

    connect(cmdInsert, &QPushButton::clicked, this, &TableEditor::cmdInsert_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &TableEditor::cmdDelete_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &TableEditor::cmdEdit_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &TableEditor::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    chainTabOrder();
}

TableEditor::~TableEditor() = default;

// ---- set-up ----------------------------------------------------------------------

void TableEditor::addEntry(QLabel* label, QWidget* box) {
    const int row = entries_->rowCount();
    label->setBuddy(box);
    entries_->addWidget(label, row, 0);
    entries_->addWidget(box, row, 1);
    boxes_ << box;
    if (!home_) home_ = box;
    chainTabOrder();
}

void TableEditor::addNote(QLabel* note) {
    note->setWordWrap(true);
    entries_->addWidget(note, entries_->rowCount(), 0, 1, 2);
}

void TableEditor::setColumns(const QStringList& headers, const QList<double>& widths) {
    headers_ = headers;
    widths_ = widths;
}

void TableEditor::setEnterButton(QPushButton* b) {
    enterButton_ = b;
    if (b) b->setDefault(true);
}

void TableEditor::properCaseOnLeave(QLineEdit* box) { box->installEventFilter(new ProperCaseOnLeave(box)); }

void TableEditor::chainTabOrder() {
    QList<QWidget*> chain = boxes_;
    chain << cmdInsert << cmdDelete << ListView1 << cmdEdit << cmdHelp << cmdClose;
    for (int i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
}

void TableEditor::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled()) {
            focused->click();
        } else if (enterButton_ && enterButton_->isEnabled()) {
            enterButton_->click();
        }
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- connection and list ---------------------------------------------------------

void TableEditor::openConnection() { connection_.open(); }

db::Connection& TableEditor::connection() { return connection_.get(); }

void TableEditor::loadinitialdata() {
    list_->setColumns(headers_, widths_);
    try {
        openConnection();
        loadLookups(connection());
        lookupsUnread_ = false;
    } catch (const db::Error& e) {
        // Neither the drop-down lists nor the list: both are read at the next command.
        lookupsUnread_ = listUnread_ = true;
        prompts::inform(e.description());
        return;
    }
    refreshList();
    focusHome();
}

void TableEditor::refreshList() {
    try {
        readList();
    } catch (const db::Error& e) {
        prompts::tellListUnread(e, false);
    }
    list_->forgetSelection();
}

void TableEditor::readList() {
    list_->clear();
    rows_.forget();
    listUnread_ = true;
    openConnection();
    // Edit and Delete compare with the rows as read here: as the user saw them.
    const QList<QVariantList> rows = rows_.read(connection());
    if (!rows.isEmpty()) {
        for (const QVariantList& row : rows) list_->addRow(rowTexts(row));
        // An empty table leaves the sort settings as they were.
        list_->sortBy(sortColumn(), list_->sortAscending());
    }
    listUnread_ = false;
}

bool TableEditor::readAgainIfUnread() {
    if (!lookupsUnread_ && !listUnread_) return true;
    const bool lookups = lookupsUnread_;
    try {
        if (lookups) {
            openConnection();
            loadLookups(connection());
            lookupsUnread_ = false;
        }
        readList();
    } catch (const db::Error& e) {
        list_->forgetSelection();
        prompts::tellFailure(e, prompts::Work::Change);
        return false;
    }
    list_->forgetSelection();
    if (!lookups) return true;
    // The boxes were empty lists until now: nothing is added from a choice not made.
    prompts::inform(
        QStringLiteral("The lists of this window could be read now, and nothing has been changed.\n"
                       "Please check your entries and try again."));
    focusHome();
    return false;
}

void TableEditor::focusHome() {
    if (home_) home_->setFocus();
}

// ---- commands --------------------------------------------------------------------

bool TableEditor::supervisorOnly() {
    if (app::UserAccessLevel == app::Supervisor) return true;
    prompts::inform(SupervisorOnly);
    return false;
}

bool TableEditor::askText(const QString& prompt, QString* answer) {
    // The input box is a one-line box: its answer keeps the rule for text from a user.
    const QString typed = textrules::userText(prompts::inputBox(prompt), textrules::Lines::One);
    if (typed.trimmed().isEmpty()) return false;
    *answer = typed;
    return true;
}

bool TableEditor::askEdit() { return askText(texts_.editPrompt, &editAnswer); }

void TableEditor::insertFailed(const db::Error& e) { prompts::tellFailure(e, prompts::Work::Change); }

void TableEditor::cmdInsert_Click() {
    if (!supervisorOnly()) return;
    if (!readAgainIfUnread()) return;
    if (!checkInsert()) return;
    try {
        openConnection();
        if (!insertRow(connection())) return;
    } catch (const db::Error& e) {
        // The boxes keep what was typed, so the user can put it right.
        insertFailed(e);
        return;
    }
    for (QWidget* box : boxes_)
        if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->clear();
    focusHome();
    refreshList();
}

void TableEditor::cmdEdit_Click() {
    if (!supervisorOnly()) return;
    if (!readAgainIfUnread()) return;
    const qint64 key = selectedKey();
    if (key == 0) {
        prompts::inform(texts_.selectToEdit);
        focusHome();
        return;
    }
    editAnswer.clear();
    if (!askEdit()) return;
    bookings::WriteResult written;
    try {
        // Written only while the columns written still hold what the list showed.
        const QVariantList values = editValues();
        requireShown(key);
        openConnection();
        written = rows_.update(connection(), key, values);
    } catch (const db::Error& e) {
        prompts::tellFailure(e, prompts::Work::Change);
        return;
    }
    // Changed or gone at another desk since the list was read: nothing was written.
    if (!written.written()) {
        const bool gone = written.outcome == bookings::WriteResult::Outcome::Gone;
        changedElsewhere(QStringLiteral("This %1 was %2 at another desk after this window read it, so the change has "
                                        "not been saved.\n%3")
                             .arg(texts_.what, gone ? QStringLiteral("removed") : QStringLiteral("changed"),
                                  gone ? QStringLiteral("The list now shows what is left.")
                                       : QStringLiteral("The list now shows it as it is; please select it and "
                                                        "edit it again if it still needs changing.")));
        return;
    }
    focusHome();
    refreshList();
}

void TableEditor::requireShown(qint64 key) const {
    if (!rows_.isShown(key))
        throw db::Error(QStringLiteral("This %1 was not read when the list was filled, so nothing has been done.\n"
                                       "Please close the window and open it again.")
                            .arg(texts_.what));
}

void TableEditor::changedElsewhere(const QString& message) {
    focusHome();
    refreshList();
    prompts::inform(message);
}

void TableEditor::cmdDelete_Click() {
    if (!supervisorOnly()) return;
    if (!readAgainIfUnread()) return;
    const qint64 key = selectedKey();
    if (key == 0) {
        prompts::inform(texts_.selectToRemove);
        focusHome();
        return;
    }
    // Asked before the transaction begins: no question waits while the database is locked.
    if (!prompts::askYesNo(texts_.removeQuestion, prompts::Icon::Exclamation)) return;
    bookings::WriteResult removed;
    try {
        requireShown(key);
        openConnection();
        // The user confirmed the removal of the row as listed: one changed at another desk
        // since is kept. One removed there already is as good as removed here; the
        // cascade still clears whatever might hang on its key.
        removed = rows_.remove(connection(), key, [this](db::Connection& c, qint64 k) { return deleteRows(c, k); });
    } catch (const db::Error& e) {
        // Rolled back: the row and everything hanging on it are still there.
        prompts::tellFailure(e, prompts::Work::Change);
        return;
    }
    switch (removed.outcome) {
    case bookings::WriteResult::Outcome::Written: break;
    case bookings::WriteResult::Outcome::Changed:
        changedElsewhere(QStringLiteral("This %1 was changed at another desk after this window read it, so it has not "
                                        "been removed.\nThe list now shows it as it is; please select it and remove it "
                                        "again if it should still go.")
                             .arg(texts_.what));
        return;
    // The cascade refused (a booking that could not be priced without a room): rolled
    // back, and the list still shows the row as it is.
    case bookings::WriteResult::Outcome::Gone:
    case bookings::WriteResult::Outcome::RoomTaken:
    case bookings::WriteResult::Outcome::Unpriceable: prompts::inform(removed.message); return;
    }
    focusHome();
    refreshList();
}

void TableEditor::cmdHelp_Click() { help::show(texts_.helpPage); }
