#pragma once
#include "core/forms.h"
#include "core/singleroweditor.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "Hotel Address": the hotel's own name, address, contact details and the picture
// printed as the logo on invoices (the one Hotels row).
class frmHotelDetails : public SingleRowEditor, public DefaultInstance<frmHotelDetails> {
    Q_OBJECT
public:
    frmHotelDetails();
    ~frmHotelDetails() override;

    // Loads the Hotels row, read-only.
    void loadinitialdata();

    void cmdBrowse_Click();

    QLabel* Label1 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* Line1 = nullptr;

    // txtHotel_i has the objectName "txtHotel_i"; its label is Labels[i]
    // (Label2 to Label10, then Label13 for the logo).
    std::array<QLineEdit*, 10> txtHotel{};
    std::array<QLabel*, 10> Labels{};
    QPushButton* cmdBrowse = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label12 = nullptr;

protected:
    void SetEditable(bool editable) override;
    bool saveRow() override;
};
