/*
 * Shows the hotel's general settings next to a column of buttons that each open a set-up editor
 * modally. Those settings are the currency symbol, the per-room or per-person calculation, whether
 * rooms are taxed, the tax rate and the backup path, all read from the single Settings row. The
 * SingleRowEditor base supplies the Edit, Save, Help and Close buttons and calls the overrides
 * here. loadinitialdata fills the lists and fields from the row, SetEditable switches the fields
 * and backup buttons on or off, saveRow checks and writes the row, and saved warns that a restart
 * is needed. The backup path is also copied into app::HotelSettings on save or when a backup runs.
 */
#include "setup/frmSettings.h"

#include "core/frmSystemUsers.h"
#include "core/globals.h"
#include "core/modBackupDatabase.h"
#include "core/modCommonFunctions.h"
#include "core/textrules.h"
#include "mail/frmEmailSettings.h"
#include "mail/frmEditLetters.h"
#include "platform/money.h"
#include "platform/appstate.h"
#include "platform/desktop/prompts.h"
#include "setup/frmAddRemoveRooms.h"
#include "setup/frmHotelDetails.h"
#include "setup/frmRoomRates.h"
#include "setup/frmRoomTypes.h"
#include "setup/frmSeasons.h"
#include "venues/frmVenueDetails.h"
#include "venues/frmVenues.h"

#include "core/formparts.h"
#include "platform/dberror.h"
#include "platform/storedvalues.h"
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using formparts::button;
using formparts::label;

namespace {

// Loads the editor's data, shows it modally over this window and unloads it.
template <class W>
void openEditor() {
    // Each editor is a shared default instance, so it is loaded fresh on each press and unloaded
    // afterwards. The QPointer turns null if the window is destroyed while loading or while shown,
    // and the later steps are then skipped instead of touching a deleted object.
    W& w = W::instance();
    QPointer<W> p(&w);
    w.loadinitialdata();
    if (p) prompts::showModal(w);
    if (p) W::unload();
}

}  // namespace

// The base receives the save question, the help topic and the Settings row it reads and writes.
frmSettings::frmSettings()
    : SingleRowEditor(QStringLiteral("Would you like to save the settings?"), QStringLiteral("generalsettings"),
                      setup::SingleRow::settings()) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("System Configuration"));

    const formparts::Heading h = formparts::heading(
        this, QStringLiteral("Image1"), QStringLiteral(":/tb_settings.png"), QStringLiteral("Label8"),
        QStringLiteral("System Configuration"), QStringLiteral("Label11"),
        QStringLiteral("Configure this system with rooms and costs associated with the hotel, motel or guest house."),
        QStringLiteral("Line1"));
    Label8 = h.title;
    Label11 = h.line;
    Image1 = h.picture;
    Line1 = h.rule;

    fraBilling = new QGroupBox(QStringLiteral("System Configuration"), this);
    fraBilling->setObjectName(QStringLiteral("fraBilling"));
    Label6 = label(fraBilling, QStringLiteral("Label6"),
                   QStringLiteral("Enter your specific information by following the order of the buttons on the "
                                  "left, i.e. top to bottom."));
    Label6->setWordWrap(true);

    cmdRoomTypes = button(fraBilling, QStringLiteral("cmdRoomTypes"), QStringLiteral("Room Types"));
    cmdRoomNames = button(fraBilling, QStringLiteral("cmdRoomNames"), QStringLiteral("Room Names"));
    cmdSeasons = button(fraBilling, QStringLiteral("cmdSeasons"), QStringLiteral("Seasons"));
    cmdRoomRates = button(fraBilling, QStringLiteral("cmdRoomRates"), QStringLiteral("Room Rates"));
    cmdEmailSettings = button(fraBilling, QStringLiteral("cmdEmailSettings"), QStringLiteral("Email Settings"));
    cmdLetterSettings = button(fraBilling, QStringLiteral("cmdLetterSettings"), QStringLiteral("Invoice Settings"));
    cmdSystemUsers = button(fraBilling, QStringLiteral("cmdSystemUsers"), QStringLiteral("System Users"));
    cmdHotelAddress = button(fraBilling, QStringLiteral("cmdHotelAddress"), QStringLiteral("Hotel Address"));
    cmdVenues = button(fraBilling, QStringLiteral("cmdVenues"), QStringLiteral("Venues"));
    cmdVenueDetails = button(fraBilling, QStringLiteral("cmdVenueDetails"), QStringLiteral("Venue Details"));
    // The list fixes the order in which the buttons are stacked in the left column, top to bottom.
    const QList<QPushButton*> editors = {cmdRoomTypes,     cmdRoomNames,      cmdSeasons,     cmdRoomRates,
                                         cmdEmailSettings, cmdLetterSettings, cmdSystemUsers, cmdHotelAddress,
                                         cmdVenues,        cmdVenueDetails};

    Label7 = formparts::boldLabel(fraBilling, QStringLiteral("Label7"), QStringLiteral("Room Booking Calculation"));
    txtCurrency = new QLineEdit(fraBilling);
    txtCurrency->setObjectName(QStringLiteral("txtCurrency"));
    // The currency symbol is capped at 4 characters, the tax rate at 5 and the backup path at 250.
    textrules::limit(txtCurrency, 4);
    Label1 = label(fraBilling, QStringLiteral("Label1"), QStringLiteral("Currency Symbol:"));
    Label1->setBuddy(txtCurrency);
    cboCalculation = new QComboBox(fraBilling);
    cboCalculation->setObjectName(QStringLiteral("cboCalculation"));
    Label2 = label(fraBilling, QStringLiteral("Label2"), QStringLiteral("Booking Calculation:"));
    Label2->setBuddy(cboCalculation);
    cboTaxable = new QComboBox(fraBilling);
    cboTaxable->setObjectName(QStringLiteral("cboTaxable"));
    Label3 = label(fraBilling, QStringLiteral("Label3"), QStringLiteral("Taxable Rooms:"));
    Label3->setBuddy(cboTaxable);
    txtTaxRate = new QLineEdit(fraBilling);
    txtTaxRate->setObjectName(QStringLiteral("txtTaxRate"));
    textrules::limit(txtTaxRate, 5);
    Label4 = label(fraBilling, QStringLiteral("Label4"), QStringLiteral("Tax Rate (%)"));
    Label4->setBuddy(txtTaxRate);

    Label5 = formparts::boldLabel(fraBilling, QStringLiteral("Label5"), QStringLiteral("Database Backup"));
    txtBackupPath = new QLineEdit(fraBilling);
    txtBackupPath->setObjectName(QStringLiteral("txtBackupPath"));
    textrules::limit(txtBackupPath, 250);
    Label9 = label(fraBilling, QStringLiteral("Label9"), QStringLiteral("Path:"));
    Label9->setBuddy(txtBackupPath);
    cmdBrowse = button(fraBilling, QStringLiteral("cmdBrowse"), QStringLiteral("Browse"));
    cmdBrowse->setAccessibleDescription(QStringLiteral("Choose the backup path"));
    cmdBackupNow = button(fraBilling, QStringLiteral("cmdBackupNow"), QStringLiteral("Backup"));

    // The editors' column and the settings' column, side by side in the frame.
    auto* editorColumn = new QVBoxLayout;
    // Every editor button gets the same scaled minimum width, so the column stays even whatever
    // the captions.
    for (QPushButton* b : editors) {
        b->setMinimumWidth(formparts::scaled(140));
        editorColumn->addWidget(b);
    }
    editorColumn->addStretch();

    auto* values = new QGridLayout;
    values->setColumnStretch(1, 1);
    values->addWidget(Label7, 0, 0, 1, 3);
    values->addWidget(Label1, 1, 0);
    values->addWidget(txtCurrency, 1, 1, Qt::AlignLeft);
    values->addWidget(Label2, 2, 0);
    values->addWidget(cboCalculation, 2, 1, Qt::AlignLeft);
    values->addWidget(Label3, 3, 0);
    values->addWidget(cboTaxable, 3, 1, Qt::AlignLeft);
    values->addWidget(Label4, 4, 0);
    values->addWidget(txtTaxRate, 4, 1, Qt::AlignLeft);
    values->setRowMinimumHeight(5, 16);
    values->addWidget(Label5, 6, 0, 1, 3);
    values->addWidget(Label9, 7, 0);
    values->addWidget(txtBackupPath, 7, 1);
    values->addWidget(cmdBrowse, 7, 2);
    values->addWidget(cmdBackupNow, 8, 2);
    values->setRowStretch(9, 1);
    // The currency box is as wide as six "M" glyphs in its own font plus 12 pixels, and the
    // tax-rate box copies that width so the two line up.
    txtCurrency->setFixedWidth(txtCurrency->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMM")) + 12);
    txtTaxRate->setFixedWidth(txtCurrency->width());
    // The calculation list fits its longer caption, "Per Person", plus 48 pixels, and the taxable
    // list takes the same minimum so both lists share one width.
    cboCalculation->setMinimumWidth(cboCalculation->fontMetrics().horizontalAdvance(QStringLiteral("Per Person")) + 48);
    cboTaxable->setMinimumWidth(cboCalculation->minimumWidth());
    txtBackupPath->setMinimumWidth(formparts::scaled(260));

    auto* columns = new QHBoxLayout;
    columns->addLayout(editorColumn);
    columns->addSpacing(12);
    auto* divider = new QFrame(fraBilling);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    columns->addWidget(divider);
    columns->addSpacing(12);
    columns->addLayout(values, 1);

    auto* frame = new QVBoxLayout(fraBilling);
    frame->addWidget(Label6);
    frame->addSpacing(6);
    frame->addLayout(columns, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(h.layout);
    layout->addWidget(fraBilling, 1);
    layout->addLayout(buttonRow());

    QWidget* order[] = {cmdRoomTypes,      cmdRoomNames,   cmdSeasons,      cmdRoomRates, cmdEmailSettings,
                        cmdLetterSettings, cmdSystemUsers, cmdHotelAddress, cmdVenues,    cmdVenueDetails,
                        txtCurrency,       cboCalculation, cboTaxable,      txtTaxRate,   txtBackupPath,
                        cmdBrowse,         cmdBackupNow,   cmdEdit,         cmdSave,      cmdHelp,
                        cmdClose};
    // Each widget is linked to the next, so 21 entries give 20 links, running from the editor
    // buttons through the settings to the base's buttons.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    watch(txtCurrency);
    watch(cboCalculation);
    watch(cboTaxable);
    watch(txtTaxRate);
    watch(txtBackupPath);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmSettings::cmdBrowse_Click);
    connect(cmdBackupNow, &QPushButton::clicked, this, &frmSettings::cmdBackupNow_Click);
    connectEditors();

    // Read-only until a supervisor presses Edit.
    SetEditable(false);
}

frmSettings::~frmSettings() = default;

// The lambdas capture nothing, so an editor opens through its own default instance and never reads
// this form's fields.
void frmSettings::connectEditors() {
    connect(cmdRoomTypes, &QPushButton::clicked, this, [] { openEditor<frmRoomTypes>(); });
    connect(cmdRoomNames, &QPushButton::clicked, this, [] { openEditor<frmAddRemoveRooms>(); });
    connect(cmdSeasons, &QPushButton::clicked, this, [] { openEditor<frmSeasons>(); });
    connect(cmdRoomRates, &QPushButton::clicked, this, [] { openEditor<frmRoomRates>(); });
    connect(cmdSystemUsers, &QPushButton::clicked, this, [] { openEditor<frmSystemUsers>(); });
    connect(cmdHotelAddress, &QPushButton::clicked, this, [] { openEditor<frmHotelDetails>(); });
    connect(cmdLetterSettings, &QPushButton::clicked, this, [] { openEditor<frmEditLetters>(); });
    connect(cmdVenues, &QPushButton::clicked, this, [] { openEditor<frmVenues>(); });
    connect(cmdVenueDetails, &QPushButton::clicked, this, [] { openEditor<frmVenueDetails>(); });
    connect(cmdEmailSettings, &QPushButton::clicked, this, [] { openEditor<frmEmailSettings>(); });
}

// Only the five settings fields and the two backup buttons are switched here; the editor buttons
// on the left stay usable in both states.
void frmSettings::SetEditable(bool editable) {
    txtCurrency->setEnabled(editable);
    cboCalculation->setEnabled(editable);
    cboTaxable->setEnabled(editable);
    txtTaxRate->setEnabled(editable);
    txtBackupPath->setEnabled(editable);
    // Browsing and the backup go with editing: Edit opens them, a save closes them.
    cmdBrowse->setEnabled(editable);
    cmdBackupNow->setEnabled(editable);
}

void frmSettings::loadinitialdata() {
    // Both lists are cleared and refilled on every load, so repeated loads never duplicate
    // entries, and codes 0 and 1 are kept as item data for saving.
    cboCalculation->clear();
    cboCalculation->addItem(QStringLiteral("Per Room"), 0);
    cboCalculation->addItem(QStringLiteral("Per Person"), 1);
    cboCalculation->setCurrentIndex(0);
    cboTaxable->clear();
    cboTaxable->addItem(QStringLiteral("No"), 0);
    cboTaxable->addItem(QStringLiteral("Yes"), 1);
    cboTaxable->setCurrentIndex(0);
    forgetRow();
    try {
        using F = setup::SettingsField;
        // When there is no Settings row, the controls keep the defaults set just above: an empty
        // currency, Per Room, No and empty text fields.
        if (const auto row = readRow(openConnection())) {
            // A Null column leaves its control as the lists' filling left it.
            const auto has = [&row](int field) {
                const QVariant& v = row->at(field);
                return v.isValid() && !v.isNull();
            };
            if (has(F::CurrencySymbol)) txtCurrency->setText(NullToString(row->at(F::CurrencySymbol)));
            // Values outside the code set show the first entry.
            if (has(F::RoomCalculation)) SelectListItemByData(cboCalculation, db::toLong(row->at(F::RoomCalculation)));
            if (has(F::Taxable)) SelectListItemByData(cboTaxable, db::toLong(row->at(F::Taxable)));
            if (has(F::TaxRate)) {
                const QVariant& v = row->at(F::TaxRate);
                // A stored number is formatted through money::plain, while a stored text is shown
                // as it is; a Double of 7.5, for example, goes through money::plain rather than
                // QVariant's own text.
                const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
                txtTaxRate->setText(number ? money::plain(db::toDouble(v)) : NullToString(v));
            }
            if (has(F::BackupPath)) txtBackupPath->setText(NullToString(row->at(F::BackupPath)));
        }
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
    // The filling is no change of the user's, also when the loading stopped half-way.
    cmdBrowse->setEnabled(false);
    cmdBackupNow->setEnabled(false);
    // This runs after the catch as well, so a failed read still ends the loading state.
    loadingDone();
}

bool frmSettings::saveRow() {
    const QString taxText = txtTaxRate->text().trimmed();
    double taxRate = 0;
    // An empty rate is written back into the field as "0" and saved as 0, because taxRate keeps
    // its initial value.
    if (taxText.isEmpty()) {
        txtTaxRate->setText(QStringLiteral("0"));
    } else if (!money::parse(taxText, &taxRate)) {
        // Stored as 0, a mistyped rate would price every booking without tax.
        prompts::inform(QStringLiteral("Tax rate must be in numerals!"));
        txtTaxRate->setFocus();
        return false;
    }
    // The tax rate is checked first, so a bad rate is reported even when the currency is also
    // blank.
    if (txtCurrency->text().trimmed().isEmpty()) {
        prompts::inform(QStringLiteral("Please enter a currency symbol."));
        txtCurrency->setFocus();
        return false;
    }
    // The backup path takes effect at once: the backup offer at exit uses it.
    app::HotelSettings.backupPath = txtBackupPath->text().trimmed();

    // In the order of setup::SettingsField.
    return writeRow(openConnection(), {txtCurrency->text().trimmed(), cboCalculation->currentData().toInt(),
                                       cboTaxable->currentData().toInt(), taxRate, app::HotelSettings.backupPath});
}

void frmSettings::saved() {
    // The other settings are read once at start-up.
    prompts::inform(QStringLiteral("The changes you have made will be reflected the next time this program is re-started."));
}

void frmSettings::cmdBrowse_Click() {
    // The dialog starts in the user files folder and filters on the backup file type; no starting
    // file name is given.
    const QString path =
        prompts::saveFileDialog(QString(), app::userFilesFolder(), QStringLiteral("Microsoft Access MDB Files (*.mdb)"));
    if (path.isEmpty()) return;  // cancelled
    // The chosen path is stored with the platform's separators, so on Windows "C:/Backups/a.mdb"
    // becomes "C:\Backups\a.mdb".
    txtBackupPath->setText(QDir::toNativeSeparators(path));
}

void frmSettings::cmdBackupNow_Click() {
    // The path is taken from the field as it is now, so it can be unsaved text typed in while
    // editing.
    const QString path = txtBackupPath->text().trimmed();
    if (path.isEmpty()) {
        prompts::inform(QStringLiteral("The database cannot be backed up until a path has been specified!"));
        return;
    }
    if (!prompts::askYesNo(QStringLiteral("You are about to backup the database. Do you want to proceed?"),
                           prompts::Icon::Information))
        return;
    // For the rest of the session, whether or not the settings are saved.
    app::HotelSettings.backupPath = path;
    try {
        // BackupDatabase is called with no arguments and is handed the path only through
        // app::HotelSettings, which is why the assignment above must come first.
        BackupDatabase();
    } catch (const app::Failure& e) {
        prompts::tellFailure(e, prompts::Work::Change, QStringLiteral("this backup"));
        return;
    }
    prompts::inform(QStringLiteral("Backup has completed successfully!"));
}
