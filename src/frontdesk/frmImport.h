#pragma once
#include "core/windowconnection.h"
#include "core/forms.h"

#include <QDialog>

#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Reads customers from a comma-separated file into the database (supervisors only).
class frmImport : public QDialog, public DefaultInstance<frmImport> {
    Q_OBJECT
public:
    frmImport();
    ~frmImport() override;

    // The buttons' handlers, also callable as a click would run them.
    void cmdBrowse_Click();
    void cmdImport_Click();

    QLabel* imgImport = nullptr;
    QLabel* lblHeading = nullptr;
    QLabel* lblExplanation = nullptr;
    QFrame* linHeading = nullptr;
    QGroupBox* fraImport = nullptr;
    QLabel* lblFileName = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLabel* lblRecordImport = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

public Q_SLOTS:
    // Close, Escape and the closing box wait until an import has ended.
    void reject() override;

private:
    void cmdHelp_Click();

    WindowConnection connection_;
    bool importing_ = false;
};
