#pragma once
#include "core/forms.h"

#include <QDialog>
#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Brantmoor V2 Networking": the one window of the Networking program. It keeps the
// machine's "DBPath" setting, the database file that Quorvel opens at its next start.
class frmDbPath : public QDialog, public DefaultInstance<frmDbPath> {
    Q_OBJECT
public:
    frmDbPath();
    ~frmDbPath() override;

    // Reads the stored path into the box; Save starts disabled. A store that cannot be
    // read is reported and leaves the box empty with Save enabled.
    void Form_Load();

    void cmdBrowse_Click();
    // True when the path was stored; a failure of the store has shown its message and
    // leaves Save enabled.
    bool cmdSave_Click();
    void cmdOK_Click();
    void cmdClose_Click();

    // The path as last read or saved.
    QString path() const { return path_; }

    QLabel* Label8 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Label11 = nullptr;
    QFrame* Line1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtNetworkPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

public Q_SLOTS:
    // The close box ends the program like Cancel: no question, nothing saved.
    void reject() override;

private:
    void unloadAndEnd();

    QString path_;
    bool ending_ = false;
};
