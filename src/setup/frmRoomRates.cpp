/*
 * Edits the room rate table through TableEditor: each rate ties a room type and a season to an
 * adult rate and a child rate. Both lists, and the currency symbol in the rate labels, come from
 * loadLookups each time the form opens. checkInsert validates the choices and amounts before
 * insertRow parses and adds them, and it reports addRoomRate's refusal of a repeated type and
 * season. Edit asks for the two new rates in turn through askEdit and hands them over through
 * editValues. Deleting removes only the rate row.
 */
#include "setup/frmRoomRates.h"
#include "core/formparts.h"

#include "core/globals.h"
#include "domain/setup/setuptables.h"
#include "platform/money.h"
#include "platform/desktop/prompts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Each item shows the choice's text and carries its key as item data, read back later with
// currentData; an empty choice list leaves the box with no current item, which checkInsert
// refuses.
void fill(QComboBox* list, const QList<setup::Choice>& choices) {
    list->clear();
    for (const setup::Choice& choice : choices) list->addItem(choice.text, choice.key);
    if (list->count() > 0) list->setCurrentIndex(0);
}

// An absent or null rate shows as empty text; any other value shows as the hotel's currency symbol
// followed by money::plain of the number.
QString amount(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    return app::HotelSettings.currencySymbol + money::plain(db::toDouble(v));
}

}  // namespace

// Shown by insertRow when addRoomRate refuses the room type and season pair.
const QString frmRoomRates::AlreadyEntered = QStringLiteral(
    "This room type and season have already been entered.\n"
    "Please try again with rates that do not currently exist in the database.");
// Shown for any rate text that money::parse rejects, both when adding and when editing.
const QString frmRoomRates::NotNumeric = QStringLiteral("Rate must be in numerals!");

frmRoomRates::frmRoomRates()
    : TableEditor(
          {
              QStringLiteral("Room Rates"),
              QStringLiteral("Add / Remove Room Rates"),
              QStringLiteral("Add or Remove the room rates used by the hotel, motel or guest house."),
              QStringLiteral("New Room Rate"),
              QStringLiteral("Current Room Rates in Database"),
              QStringLiteral("Please select a room rate to be edited."),
              QStringLiteral("Please select a room rate to be removed."),
              QStringLiteral("Are you sure you want to remove this room rate?."),
              QString(),  // Edit asks two answers of its own
              QStringLiteral("addremoveroomrates"),
              QStringLiteral("room rate"),
          },
          setup::roomRatesTable(), QStringLiteral(":/tb_settings.png")) {
    setObjectName(QStringLiteral("frmRoomRates"));

    cboRoomType = new QComboBox(Frame1);
    cboRoomType->setObjectName(QStringLiteral("cboRoomType"));
    Label2 = new QLabel(QStringLiteral("Room Type:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    addEntry(Label2, cboRoomType);

    cboSeasons = new QComboBox(Frame1);
    cboSeasons->setObjectName(QStringLiteral("cboSeasons"));
    Label1 = new QLabel(QStringLiteral("Season:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    addEntry(Label1, cboSeasons);

    txtAdultRate = new QLineEdit(Frame1);
    txtAdultRate->setObjectName(QStringLiteral("txtAdultRate"));
    // The rate labels start with no text; loadLookups gives them their text, including the
    // currency symbol.
    lblAdultRate = new QLabel(Frame1);
    lblAdultRate->setObjectName(QStringLiteral("lblAdultRate"));
    addEntry(lblAdultRate, txtAdultRate);

    txtChildRate = new QLineEdit(Frame1);
    txtChildRate->setObjectName(QStringLiteral("txtChildRate"));
    lblChildRate = new QLabel(Frame1);
    lblChildRate->setObjectName(QStringLiteral("lblChildRate"));
    addEntry(lblChildRate, txtChildRate);

    // The Room Rate No column is given 0, and each rate column 0.19.
    setColumns({QStringLiteral("Room Rate No"), QStringLiteral("Room Type"), QStringLiteral("Season"),
                QStringLiteral("Adult Rate"), QStringLiteral("Child Rate")},
               {0, 0.27, 0.27, 0.19, 0.19});
    // The rate labels are long and the list has four columns to read.
    resize(formparts::scaled(900), formparts::scaled(420));
}

void frmRoomRates::loadLookups(db::Connection& c) {
    // Filled once per opening: a type or season added elsewhere shows the next time.
    fill(cboRoomType, setup::roomTypeChoices(c));
    fill(cboSeasons, setup::seasonChoices(c));
    // The same labels whatever the pricing method.
    lblAdultRate->setText(QStringLiteral("Adult Rate / Room Rate (") + app::HotelSettings.currencySymbol +
                          QStringLiteral(")"));
    lblChildRate->setText(QStringLiteral("Child Rate (") + app::HotelSettings.currencySymbol + QStringLiteral(")"));
}

QStringList frmRoomRates::rowTexts(const QVariantList& row) const {
    // Row fields are read by position: key, type and season as text, then the two rates passed
    // through amount.
    return {db::toText(row[0]), db::toText(row[1]), db::toText(row[2]), amount(row[3]), amount(row[4])};
}

bool frmRoomRates::checkRate(QLineEdit* box, const QString& emptyMessage) {
    // Checked in order: empty text gives the caller's message, then text that money::parse cannot
    // read gives NotNumeric, and either way focus goes back to the box; passing nullptr only tests
    // the text.
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        prompts::inform(emptyMessage);
        box->setFocus();
        return false;
    }
    if (!money::parse(text, nullptr)) {
        prompts::inform(NotNumeric);
        box->setFocus();
        return false;
    }
    return true;
}

bool frmRoomRates::checkInsert() {
    if (cboRoomType->currentIndex() < 0) {
        prompts::inform(QStringLiteral("Please select a room type!"));
        return false;
    }
    if (cboSeasons->currentIndex() < 0) {
        prompts::inform(QStringLiteral("Please select a season!"));
        return false;
    }
    // The && stops at the first refused rate, so only one message shows; while the adult box is
    // wrong, the child box is not checked.
    return checkRate(txtAdultRate, QStringLiteral("Please enter an adult rate!")) &&
           checkRate(txtChildRate, QStringLiteral("Please enter a child rate!"));
}

bool frmRoomRates::insertRow(db::Connection& c) {
    const qint64 type = cboRoomType->currentData().toLongLong();
    const qint64 season = cboSeasons->currentData().toLongLong();
    // Both start at zero until parse fills them; the parse results are not tested here, and the
    // texts are the same boxes that checkInsert checks.
    double adult = 0, child = 0;
    money::parse(txtAdultRate->text(), &adult);
    money::parse(txtChildRate->text(), &child);
    // Refused also when another desk entered the same rate a moment ago.
    if (!setup::addRoomRate(c, type, season, adult, child)) {
        prompts::inform(AlreadyEntered);
        return false;
    }
    return true;
}

bool frmRoomRates::askEdit() {
    // Each answer is checked as soon as it is given; a refused one writes nothing.
    QString adult, child;
    // A false from askText ends the edit without a message; a rate that does not parse shows
    // NotNumeric, and focusHome moves focus back before the edit is refused.
    if (!askText(QStringLiteral("Please enter the new adult rate."), &adult)) return false;
    if (!money::parse(adult, &newAdult_)) {
        prompts::inform(NotNumeric);
        focusHome();
        return false;
    }
    // The child rate is asked for only after the adult rate has parsed; for example, "abc" for the
    // adult rate never brings up the second question.
    if (!askText(QStringLiteral("Please enter the new child rate."), &child)) return false;
    if (!money::parse(child, &newChild_)) {
        prompts::inform(NotNumeric);
        focusHome();
        return false;
    }
    return true;
}

// Adult rate first, then child rate, as askEdit parsed them into the members.
QVariantList frmRoomRates::editValues() const { return {newAdult_, newChild_}; }

bookings::WriteResult frmRoomRates::deleteRows(db::Connection& c, qint64 key) {
    // Only the rate row is removed and a default WriteResult is returned; unlike deleting a room,
    // no booking is priced again here.
    setup::deleteRoomRate(c, key);
    return {};
}
