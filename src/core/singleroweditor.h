#pragma once
// The windows that edit one fixed row (the general settings, the hotel's address, the
// e-mail settings, the letter texts) all behave alike: the values open disabled, Edit
// (supervisors only) enables them, any change enables Save, Save writes the row and
// disables them again, and Close offers to save while there are unsaved changes.
// Whether there are unsaved changes is held only by cmdSave's enabled state.
//
// A window derives from SingleRowEditor, creates its value controls, calls watch() on
// each, and gives SetEditable (which controls Edit opens) and saveRow (its checks and
// its write). Everything else is here, written once; the row itself, read and saved
// with its check against what was read, is a setup::SingleRow.
#include "core/windowconnection.h"
#include "domain/setup/singlerow.h"
#include <QDialog>

#include <memory>
#include <optional>

class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class SingleRowEditor : public QDialog {
    Q_OBJECT
public:
    ~SingleRowEditor() override;

    // Created here; the window places them in its layout.
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

    // The buttons' handlers, also callable as a click would run them.
    void cmdEdit_Click();
    // True when the row was written; a refusal or a failure has shown its message.
    bool cmdSave_Click();
    void cmdClose_Click();
    void cmdHelp_Click();

    // While there are unsaved changes, asks the window's save question (Yes/No) and runs
    // the save on Yes. True when the caller may go on: nothing unsaved, the answer No,
    // or the row saved. False when a save the user asked for was refused or failed, so
    // the caller must keep the edits on screen (closing would lose them).
    bool offerSave();
    bool hasUnsavedChanges() const;

    static QString supervisorMessage();

public Q_SLOTS:
    // The window's close box goes the same way as Close.
    void reject() override;

protected:
    // saveQuestion: asked at Close while Save is enabled; helpPage: the Help button's page;
    // row: the row the window shows.
    SingleRowEditor(const QString& saveQuestion, const QString& helpPage, setup::SingleRow row, QWidget* parent = nullptr);

    // The window's controls that Edit enables and a successful save disables.
    virtual void SetEditable(bool editable) = 0;
    // The window's own checks and its write (writeRow), on the window's connection
    // (openConnection). Returns false after showing a refusal; a db::Error is shown here
    // and counts as a failure. The access level has been checked already.
    virtual bool saveRow() = 0;
    // After a successful save, once the controls are disabled again.
    virtual void saved() {}

    // A change of the control's value enables Save (also a change the program makes, so
    // loading ends with loadingDone()).
    void watch(QLineEdit* box);
    void watch(QComboBox* list);
    void watch(QPlainTextEdit* box);
    void changed();
    // The end of a loading: the filling is no change of the user's.
    void loadingDone();

    // A fresh connection, replacing (and so closing) the one held before.
    db::Connection& openConnection();
    db::Connection& connection();

    // A loading begins: nothing of the row has been read yet.
    void forgetRow() { row_.forget(); }
    // The window shows another row (nothing of it read yet).
    void showRow(setup::SingleRow row);
    // Reads the row the window shows on c: its fields' values in the order of the row's
    // fields (setup::SettingsField, HotelField, ...), none when there is no row. Saves
    // compare with it.
    std::optional<setup::SingleRow::Values> readRow(const db::Connection& c);
    // Writes the row's fields (one value a field, in their order) provided they still
    // hold what readRow saw (or the last save wrote). False, after saying so, when a
    // change made at another desk since, a missing row, or a row that could not be read
    // when the window opened refused it: nothing is overwritten then, never a silent
    // success. A failure of the file is a db::Error (saveRow's).
    bool writeRow(db::Connection& c, const setup::SingleRow::Values& values);

    // Edit, Save, Help and Close in a row at the right.
    QBoxLayout* buttonRow();

private:
    QString saveQuestion_;
    QString helpPage_;
    WindowConnection connection_;
    setup::SingleRow row_;
    bool closing_ = false;
};
