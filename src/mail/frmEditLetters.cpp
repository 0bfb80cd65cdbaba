/*
 * Edits the four texts (salutation, introduction, ending, close) of three customer letters, one
 * letter at a time, chosen by a tab strip. LetterTextBox is a plain text box that turns CR LF and
 * lone CR into "\n", both when the program sets text and when text is pasted or dropped.
 * frmEditLetters builds the boxes and keeps letterId_ (1 to 3) equal to the tab index plus one. It
 * loads that letter's row through the SingleRowEditor base and writes the four trimmed texts back
 * from saveRow. A tab change first calls offerSave, and when that returns false the tab goes back
 * to the letter on screen.
 */
#include "mail/frmEditLetters.h"

#include "core/forms.h"
#include "core/formparts.h"
#include "core/modCommonFunctions.h"
#include "core/textrules.h"
#include "platform/desktop/prompts.h"
#include "platform/dberror.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QLabel>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The boxes hold line breaks as "\n"; a row written elsewhere may carry CR LF.
QString asBoxText(QString text) {
    // CR LF is replaced before lone CR, so "a\r\nb\rc" becomes "a\nb\nc"; in the other order each
    // CR LF would turn into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The four boxes show the letter's fields in their order.
static_assert(setup::LetterField::Count == 4);

}  // namespace

LetterTextBox::LetterTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    // Tab moves focus to the next widget instead of typing a tab into the letter, so the tab order
    // set up by frmEditLetters works from inside the boxes.
    setTabChangesFocus(true);
    textrules::limit(this, MaxLength);
}

// Goes through asBoxText, so a row stored with CR LF line ends shows its lines as the box's own
// breaks.
void LetterTextBox::setText(const QString& text) { setPlainText(asBoxText(text)); }

void LetterTextBox::insertFromMimeData(const QMimeData* source) {
    // Null sources and sources without text insert nothing. Only the plain text is taken, so the
    // formatting of a rich-text source is dropped, and insertText replaces any selection.
    if (!source || !source->hasText()) return;
    // Pasted line ends become the box's own; the limit keeps what fits.
    textCursor().insertText(asBoxText(source->text()));
    ensureCursorVisible();
}

frmEditLetters::frmEditLetters()
    : SingleRowEditor(QStringLiteral("Would you like to save the letter settings?"), QStringLiteral("lettersettings"),
                      setup::SingleRow::letter(1)) {
    setObjectName(QStringLiteral("frmEditLetters"));
    setWindowTitle(QStringLiteral("Invoice Settings"));

    const formparts::Heading h =
        formparts::heading(this, QStringLiteral("Image1"), QStringLiteral(":/tb_reports.png"), QStringLiteral("Label8"),
                           QStringLiteral("Invoice Settings"), QStringLiteral("Label11"),
                           QStringLiteral("Specify the content used in customer invoices."), QStringLiteral("Line1"));
    Label8 = h.title;
    Label11 = h.line;
    Image1 = h.picture;
    Line1 = h.rule;

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setAccessibleName(QStringLiteral("Letter"));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(false);
    TabStrip1->addTab(QIcon(QStringLiteral(":/tb_bookings.png")), QStringLiteral("Request Deposit"));
    TabStrip1->addTab(QIcon(QStringLiteral(":/tb_records.png")), QStringLiteral("Booking Confirmation"));
    TabStrip1->addTab(QIcon(QStringLiteral(":/tb_reports.png")), QStringLiteral("Final Invoice"));
    TabStrip1->setIconSize(QSize(16, 16));

    fraInvoice = new QGroupBox(this);
    fraInvoice->setObjectName(QStringLiteral("fraInvoice"));

    // Each box is a child of fraInvoice and is sized from its own font. Its height is lineSpacing
    // times lines, plus both frame borders, plus 8: with a 16 px line spacing and a 1 px frame, a
    // four-line box is 16*4 + 2 + 8 = 74 px. Its width is at least 64 'x' widths.
    const auto box = [this](const char* name, int lines) {
        auto* b = new LetterTextBox(fraInvoice);
        b->setObjectName(QString::fromLatin1(name));
        const QFontMetrics fm(b->font());
        b->setFixedHeight(fm.lineSpacing() * lines + 2 * b->frameWidth() + 8);
        b->setMinimumWidth(fm.horizontalAdvance(QLatin1Char('x')) * 64);
        watch(b);
        return b;
    };
    txtSalutation = box("txtSalutation", 1);
    txtIntro = box("txtIntro", 4);
    txtFooter = box("txtFooter", 4);
    txtEnd = box("txtEnd", 1);
    // One line high boxes need no scroll bar to show the one line they are made for.
    for (LetterTextBox* b : {txtSalutation, txtEnd}) b->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Label1 = formparts::label(fraInvoice, QStringLiteral("Label1"), QStringLiteral("Salutation:"));
    Label2 = formparts::label(fraInvoice, QStringLiteral("Label2"), QStringLiteral("Introduction:"));
    Label3 = formparts::label(fraInvoice, QStringLiteral("Label3"), QStringLiteral("Ending:"));
    Label4 = formparts::label(fraInvoice, QStringLiteral("Label4"), QStringLiteral("Close:"));
    Label5 = formparts::label(fraInvoice, QStringLiteral("Label5"), QStringLiteral("(Each text area max 255 characters)"));
    Label1->setBuddy(txtSalutation);
    Label2->setBuddy(txtIntro);
    Label3->setBuddy(txtFooter);
    Label4->setBuddy(txtEnd);

    auto* grid = new QGridLayout(fraInvoice);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Rows 0 to 3 pair each label with its box in the letter's field order. Column 1 stretches,
    // and Label5 goes under the boxes in that column.
    for (auto [label, text] : {std::pair{Label1, txtSalutation}, {Label2, txtIntro}, {Label3, txtFooter}, {Label4, txtEnd}}) {
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(text, row, 1);
        ++row;
    }
    grid->addWidget(Label5, row, 1);

    // The tabs sit on the frame that shows the chosen letter.
    auto* letters = new QVBoxLayout;
    letters->setSpacing(0);
    letters->addWidget(TabStrip1);
    letters->addWidget(fraInvoice);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(h.layout);
    layout->addLayout(letters);
    layout->addSpacing(6);
    layout->addLayout(buttonRow());
    // SetFixedSize gives the window its layout's size hint and stops the user resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QWidget* order[] = {TabStrip1, txtSalutation, txtIntro, txtFooter, txtEnd, cmdEdit, cmdSave, cmdHelp, cmdClose};
    // Links the widgets pairwise, each to the next, so Tab follows the order of the array.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    forms::setOpeningFocus(this, {TabStrip1, cmdEdit});

    // The index the signal passes is ignored; TabStrip1_Click reads currentIndex itself.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int) { TabStrip1_Click(); });

    // Read-only until a supervisor presses Edit.
    SetEditable(false);
}

frmEditLetters::~frmEditLetters() = default;

void frmEditLetters::SetEditable(bool editable) {
    // Only the four boxes change; the tab strip stays usable, so letters can be read while locked.
    for (LetterTextBox* b : {txtSalutation, txtIntro, txtFooter, txtEnd}) b->setEnabled(editable);
}

void frmEditLetters::loadinitialdata() {
    letterId_ = 1;
    {
        // Blocking the strip's signals keeps setCurrentIndex from calling TabStrip1_Click, which
        // would offer a save and load a letter by itself; loadLetter below loads letter 1 once.
        const QSignalBlocker block(TabStrip1);
        TabStrip1->setCurrentIndex(0);
    }
    loadLetter();
}

void frmEditLetters::loadLetter() {
    // A letter that cannot be read shows empty boxes, never the texts of the one before.
    QString texts[4];
    // showRow gets the row of letterId_ before readRow runs, so the read is of the letter now
    // chosen.
    showRow(setup::SingleRow::letter(letterId_));
    try {
        // texts stays empty when readRow yields nothing or throws; fields 0 to 3 feed the
        // salutation, introduction, ending and close in that order.
        if (const auto row = readRow(openConnection()))
            for (int i = 0; i < 4; ++i) texts[i] = NullToString(row->at(i));
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
    txtSalutation->setText(texts[0]);
    txtIntro->setText(texts[1]);
    txtFooter->setText(texts[2]);
    txtEnd->setText(texts[3]);
    // The filling is no change of the user's; the boxes keep their enabled state.
    loadingDone();
}

bool frmEditLetters::saveRow() {
    // Each text is trimmed of blanks before the check, so a box holding only blanks counts as
    // empty.
    const QString texts[4] = {
        textrules::trimBlanks(txtSalutation->toPlainText()), textrules::trimBlanks(txtIntro->toPlainText()),
        textrules::trimBlanks(txtFooter->toPlainText()), textrules::trimBlanks(txtEnd->toPlainText())};
    for (const QString& t : texts) {
        // A single empty box stops the save before anything is written, and false goes back to the
        // base.
        if (t.isEmpty()) {
            prompts::inform(QStringLiteral("Please enter text into all boxes."));
            return false;
        }
    }
    setup::SingleRow::Values values;
    // Values are appended in field order: salutation, introduction, ending, close.
    for (const QString& t : texts) values.append(t);
    return writeRow(connection(), values);
}

void frmEditLetters::TabStrip1_Click() {
    const int index = TabStrip1->currentIndex();
    // Tab index 0 to 2 maps to LetterID 1 to 3; any other index, such as -1 with no current tab,
    // falls back to letter 1.
    const int wanted = index >= 0 && index <= 2 ? index + 1 : 1;
    // Choosing the letter already shown does nothing, with no save offer.
    if (wanted == letterId_) return;
    // A save the user asked for that was refused or failed keeps the letter and its
    // edits on screen: switching would throw them away.
    if (!offerSave()) {
        // Signals are blocked so that putting the tab back does not run this method again.
        const QSignalBlocker block(TabStrip1);
        TabStrip1->setCurrentIndex(letterId_ - 1);
        return;
    }
    letterId_ = wanted;
    loadLetter();
}
