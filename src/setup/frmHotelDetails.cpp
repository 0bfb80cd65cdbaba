/*
 * Edits the hotel's single row of details in ten line edits, one per hotel field, in field order.
 * The constructor builds the heading, the labelled grid and the base's button row, then leaves the
 * boxes read-only. loadinitialdata fills the boxes from the row, and SetEditable turns the boxes
 * and Browse on or off. saveRow checks the required boxes before writing all ten trimmed values
 * back. Browse only puts a picture file's path into the last box.
 */
#include "setup/frmHotelDetails.h"

#include "core/modCommonFunctions.h"
#include "platform/appstate.h"
#include "platform/desktop/prompts.h"

#include "core/formparts.h"
#include "platform/dberror.h"
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The boxes show the hotel's fields in their order: txtHotel_i is field i.
static_assert(setup::HotelField::Count == 10);

namespace {

// Label texts by box index; the ones starting with "*" (boxes 0, 1, 3, 4 and 5) are exactly the
// boxes listed in kRequired.
const char* const kLabels[10] = {
    "* Name:",     "* Address1:", "Address2:",      "* City:",          "* County:",
    "* Postcode:", "Tel no:",     "Email address:", "Website address:", "Invoice Logo:",
};
const char* const kLabelNames[10] = {
    "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9", "Label10", "Label13",
};

// The required boxes in the order they are checked, with their messages.
const struct {
    // Index into txtHotel, and so also the hotel field number.
    int box;
    const char* message;
} kRequired[] = {
    {0, "Please enter your hotel name."}, {1, "Please enter the first line of your address."},
    {3, "Please enter your city name."},  {4, "Please enter your county."},
    {5, "Please enter your postcode."},
};

}  // namespace

frmHotelDetails::frmHotelDetails()
    : SingleRowEditor(QStringLiteral("Would you like to save the hotel address?"), QStringLiteral("hoteldetails"),
                      setup::SingleRow::hotel()) {
    setObjectName(QStringLiteral("frmHotelDetails"));
    setWindowTitle(QStringLiteral("Hotel Address"));

    const formparts::Heading h =
        formparts::heading(this, QStringLiteral("Image1"), QStringLiteral(":/tb_rooms.png"), QStringLiteral("Label1"),
                           QStringLiteral("Hotel Address Details"), QStringLiteral("Label11"),
                           QStringLiteral("Specify the hotel, motel or guest house address for invoices and reports."),
                           QStringLiteral("Line1"));
    Label1 = h.title;
    Label11 = h.line;
    Image1 = h.picture;
    Line1 = h.rule;

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    // Row i of the grid holds label i and box i, and watch hands each box to the base editor.
    for (int i = 0; i < 10; ++i) {
        txtHotel[i] = new QLineEdit(this);
        txtHotel[i]->setObjectName(QStringLiteral("txtHotel_%1").arg(i));
        txtHotel[i]->setMinimumWidth(formparts::scaled(300));
        Labels[i] = new QLabel(QString::fromLatin1(kLabels[i]), this);
        Labels[i]->setObjectName(QString::fromLatin1(kLabelNames[i]));
        Labels[i]->setBuddy(txtHotel[i]);
        grid->addWidget(Labels[i], i, 0);
        grid->addWidget(txtHotel[i], i, 1);
        watch(txtHotel[i]);
    }
    cmdBrowse = new QPushButton(QStringLiteral("Browse"), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    // Keeps Browse from becoming the button that Enter presses while typing in a box.
    cmdBrowse->setAutoDefault(false);
    cmdBrowse->setAccessibleDescription(QStringLiteral("Choose the invoice logo picture"));
    // Column 2 of row 9 puts Browse beside the logo box, and the size note goes under that box in
    // row 10.
    grid->addWidget(cmdBrowse, 9, 2);
    Label14 = new QLabel(QStringLiteral("Max Size: 250 x 150 Pixels"), this);
    Label14->setObjectName(QStringLiteral("Label14"));
    grid->addWidget(Label14, 10, 1);
    Label12 = new QLabel(QStringLiteral("* Required Details."), this);
    Label12->setObjectName(QStringLiteral("Label12"));

    QBoxLayout* buttons = buttonRow();
    // Index 0 puts the required-details note ahead of the base's buttons.
    buttons->insertWidget(0, Label12);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(h.layout);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // Tab runs down the boxes in field order, then to Browse, then through the base's buttons.
    for (int i = 1; i < 10; ++i) setTabOrder(txtHotel[i - 1], txtHotel[i]);
    setTabOrder(txtHotel[9], cmdBrowse);
    setTabOrder(cmdBrowse, cmdEdit);
    setTabOrder(cmdEdit, cmdSave);
    setTabOrder(cmdSave, cmdHelp);
    setTabOrder(cmdHelp, cmdClose);

    connect(cmdBrowse, &QPushButton::clicked, this, &frmHotelDetails::cmdBrowse_Click);

    // Read-only until a supervisor presses Edit.
    SetEditable(false);
}

frmHotelDetails::~frmHotelDetails() = default;

void frmHotelDetails::SetEditable(bool editable) {
    // Touches only the ten boxes and Browse.
    for (QLineEdit* box : txtHotel) box->setEnabled(editable);
    cmdBrowse->setEnabled(editable);
}

void frmHotelDetails::loadinitialdata() {
    forgetRow();
    try {
        // Field i goes into box i, with a null field turned into text by NullToString; when no row
        // comes back, the boxes keep the text they had.
        if (const auto row = readRow(openConnection()))
            for (int i = 0; i < 10; ++i) txtHotel[i]->setText(NullToString(row->at(i)));
    } catch (const db::Error& e) {
        // A database error is shown and loading ends with whatever boxes were already filled.
        prompts::inform(e.description());
    }
    // The filling is no change of the user's, also when the loading stopped half-way.
    loadingDone();
}

bool frmHotelDetails::saveRow() {
    // Boxes are checked in kRequired's order, and the first empty one stops the save with its
    // message and nothing written; for example, an empty name and city gives only the name
    // message.
    for (const auto& r : kRequired) {
        if (txtHotel[r.box]->text().trimmed().isEmpty()) {
            prompts::inform(QString::fromLatin1(r.message));
            return false;
        }
    }
    setup::SingleRow::Values values;
    // All ten values are trimmed and kept in field order; for example, " Sea Inn " is written as
    // "Sea Inn".
    for (int i = 0; i < 10; ++i) values.append(txtHotel[i]->text().trimmed());
    return writeRow(openConnection(), values);
}

void frmHotelDetails::cmdBrowse_Click() {
    const QString path =
        prompts::openFileDialog(QString(), app::userFilesFolder(), QStringLiteral("Picture Files (*.gif *.jpg *.bmp)"));
    if (path.isEmpty()) return;  // cancelled
    // Only the path is stored, in the platform's separators (on Windows C:/x/logo.jpg becomes
    // C:\x\logo.jpg); the picture itself is not read here.
    txtHotel[9]->setText(QDir::toNativeSeparators(path));
}
