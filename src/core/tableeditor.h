#pragma once
// What every set-up table editor shares: a frame with the boxes of a new row and the
// "Insert >" and "< Delete" buttons, a list of the table's rows with "Edit", and "Help"
// and "Close". The editor itself gives only what differs: its boxes, its table (the list
// query, the key, what Edit writes: a setup::Table), its columns, its checks, and how a
// row is added and removed.
//
// Every write needs the supervisor; every refill and every write works on a freshly
// opened connection; after every write the list is refilled, which forgets the clicked
// row. Deletions run in one transaction, asked for before it begins.
//
// Edit and Delete act on the row as the list showed it: the list keeps each row's
// columns of the editor's table as read (setup::TableRows), and a row changed at another
// desk since is neither overwritten nor removed (the user is told, and the list is read
// again).
#include "core/windowconnection.h"
#include "core/listview.h"
#include "domain/setup/tablerows.h"
#include "platform/dberror.h"
#include "platform/storedvalues.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>

namespace db {
class Connection;
}

class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TableEditor : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString caption;         // the window's title
        QString heading;         // Label8
        QString description;     // Label11
        QString newFrame;        // "New Room Type"
        QString listFrame;       // "Current Room Types in Database"
        QString selectToEdit;    // Edit without a clicked row
        QString selectToRemove;  // Delete without a clicked row
        QString removeQuestion;  // Delete's Yes/No question
        QString editPrompt;      // Edit's input box (editors that ask one answer)
        QString helpPage;        // the help page's name, without ".html"
        QString what;            // the row in messages: "room type"
    };

    TableEditor(const Texts& texts, const setup::Table& table, const QString& picture, QWidget* parent = nullptr);
    ~TableEditor() override;

    // Prepares the list's columns, fills the editor's drop-down lists and the list.
    // Called before the window is shown.
    void loadinitialdata();

    ListView& list() { return *list_; }
    // The key of the row last clicked; 0 when none.
    qint64 selectedKey() const { return list_->selectedKey(); }

    QLabel* Label8 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* Line1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdDelete = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

    static const QString SupervisorOnly;

protected:
    // ---- set-up, from the editor's constructor ----
    // Adds a labelled box to the new-row frame; the label becomes its buddy. Line edits
    // added here are emptied after every insert.
    void addEntry(QLabel* label, QWidget* box);
    // A line of text under the boxes (a hint).
    void addNote(QLabel* note);
    void setColumns(const QStringList& headers, const QList<double>& widths);
    // Where the focus goes after a message and after every write (default: the first box).
    void setHomeBox(QWidget* box) { home_ = box; }
    // Enter presses this button wherever the focus is; without one Enter presses only a
    // focused button, so a half-typed row is never added by accident.
    void setEnterButton(QPushButton* b);
    // The box keeps its text in proper case once the user leaves it.
    static void properCaseOnLeave(QLineEdit* box);

    // ---- what each editor gives ----
    // Fills the drop-down lists (once per opening); the connection is fresh.
    virtual void loadLookups(db::Connection&) {}
    // The texts of one listed row, key first, from the values of the table's listed
    // columns (setup::Table::listed, in its order).
    virtual QStringList rowTexts(const QVariantList& row) const = 0;
    // The column the list is sorted on after every refill (the name).
    virtual int sortColumn() const { return 1; }

    // Checks the boxes before an insert, showing the editor's message; false stops.
    virtual bool checkInsert() = 0;
    // Adds the row; false when the editor refused it (and said why).
    virtual bool insertRow(db::Connection& c) = 0;
    // Shows a failed insert; by default the failure's description.
    virtual void insertFailed(const db::Error& e);

    // Asks for the new value(s); false changes nothing. The default asks editPrompt once
    // (an empty or blank answer, or Cancel, is false) and keeps the answer in editAnswer.
    virtual bool askEdit();
    // The new values askEdit kept, one for each column the table's Edit writes.
    virtual QVariantList editValues() const = 0;
    // Removes the row and what hangs on it (the table's cascade); runs inside one
    // transaction, once the row is found as the list showed it. Written, or what refused
    // it with what the user is told (the whole removal is rolled back then).
    virtual bookings::WriteResult deleteRows(db::Connection& c, qint64 key) = 0;

    // An input box with the program's title and an empty default; false (and nothing
    // kept) for an empty or blank answer, which is also what Cancel gives.
    static bool askText(const QString& prompt, QString* answer);

    QString editAnswer;

    // Ends a command unless the user is a supervisor (saying so).
    static bool supervisorOnly();
    void focusHome();
    void refreshList();
    void openConnection();
    db::Connection& connection();

    void keyPressEvent(QKeyEvent* e) override;

private:
    void cmdInsert_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdHelp_Click();
    void chainTabOrder();
    // An error when the list did not read the row of key.
    void requireShown(qint64 key) const;
    // Reads the list again, then says why the row was not changed or removed.
    void changedElsewhere(const QString& message);
    // Fills the list from the file; a failure goes to the caller (the list is left empty).
    void readList();
    // A command's first step: what could not be read before (the file could not be
    // reached) is read again. False when it still cannot be (said, with that nothing
    // was changed) or when the drop-down lists were filled just now, so the user has not
    // chosen from them yet (said).
    bool readAgainIfUnread();

    Texts texts_;
    ListView* list_ = nullptr;
    QGridLayout* entries_ = nullptr;
    QList<QWidget*> boxes_;
    QWidget* home_ = nullptr;
    QPushButton* enterButton_ = nullptr;
    QStringList headers_;
    QList<double> widths_;
    WindowConnection connection_;
    // The listed rows as the list read them.
    setup::TableRows rows_;
    // The drop-down lists, or the list, could not be read when last filled.
    bool lookupsUnread_ = false;
    bool listUnread_ = false;
};
