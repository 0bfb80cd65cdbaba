#pragma once
#include "core/forms.h"
#include "core/singleroweditor.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "System Configuration": the hub of the hotel's set-up. Its buttons open the set-up
// editors in the order a new hotel fills them in; beside them it shows the general
// settings of the one Settings row, lets a supervisor change them and backs the
// database up on demand.
class frmSettings : public SingleRowEditor, public DefaultInstance<frmSettings> {
    Q_OBJECT
public:
    frmSettings();
    ~frmSettings() override;

    // Fills the two lists and loads the Settings row, read-only.
    void loadinitialdata();

    void cmdBrowse_Click();
    void cmdBackupNow_Click();

    // The heading.
    QLabel* Label8 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* Line1 = nullptr;

    QGroupBox* fraBilling = nullptr;
    QLabel* Label6 = nullptr;

    // The set-up editors, top to bottom.
    QPushButton* cmdRoomTypes = nullptr;
    QPushButton* cmdRoomNames = nullptr;
    QPushButton* cmdSeasons = nullptr;
    QPushButton* cmdRoomRates = nullptr;
    QPushButton* cmdEmailSettings = nullptr;
    QPushButton* cmdLetterSettings = nullptr;
    QPushButton* cmdSystemUsers = nullptr;
    QPushButton* cmdHotelAddress = nullptr;
    QPushButton* cmdVenues = nullptr;
    QPushButton* cmdVenueDetails = nullptr;

    QLabel* Label7 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtCurrency = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboCalculation = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cboTaxable = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtTaxRate = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtBackupPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdBackupNow = nullptr;

protected:
    void SetEditable(bool editable) override;
    bool saveRow() override;
    void saved() override;

private:
    void connectEditors();
};
