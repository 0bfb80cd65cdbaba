/*
 * Turns one booking's customer letter into a preview, an e-mail to the customer, or a document
 * opened in Open Office. loadinitialdata stores the booking number and refills the two option
 * lists. Each action then calls prepareInvoice, which uses clsInvoice to build the letter for the
 * chosen type and tax option into member fields that the action reads. E-mail goes through a
 * clsSendMail held in poSendMail only while Send runs; meanwhile sending() makes all four actions
 * refuse with a beep, and closeEvent cancels the sending and reports how far it got. The Open
 * Office path writes the text as a flat OpenDocument file, one paragraph per line, and starts the
 * word processor on it.
 */
#include "mail/frmPrintLetters.h"

#include "domain/bookings/cascades.h"
#include "core/formparts.h"
#include "core/help.h"
#include "core/modCommonFunctions.h"
#include "frontdesk/clsInvoice.h"
#include "frontdesk/rptCustomerInvoice.h"
#include "domain/mail/clsSendMail.h"
#include "domain/frontdesk/invoice.h"
#include "domain/mail/letterdata.h"
#include "mail/frmEmailSettings.h"
#include "platform/desktop/launcher.h"
#include "platform/desktop/prompts.h"
#include "platform/safefile.h"
#include "platform/scratch.h"
#include "platform/dberror.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// All action buttons share one minimum size of 90 by 25, passed through formparts::scaled.
QPushButton* button(const QString& text, QWidget* parent, const char* name) {
    QPushButton* b = formparts::button(parent, QString::fromLatin1(name), text);
    b->setMinimumSize(formparts::scaled(90), formparts::scaled(25));
    return b;
}

QLabel* text(const QString& caption, QWidget* parent, const char* name) {
    return formparts::label(parent, QString::fromLatin1(name), caption);
}

QLabel* sectionHeading(const QString& caption, QWidget* parent, const char* name) {
    return formparts::boldLabel(parent, QString::fromLatin1(name), caption);
}

// Hides the progress bar when the action ends, however it ends.
struct HideAtEnd {
    // Owns nothing, it only hides the bar. Because the hiding is in a destructor, an early return,
    // such as after prepareInvoice refuses, still hides the bar.
    QProgressBar* bar;
    ~HideAtEnd() { bar->hide(); }
};

// OpenDocument namespace URIs; writeTextDocument and its helpers qualify every element and
// attribute with them.
const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kFoNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");

// Writes an empty style:text-properties element that sets 12pt for western, asian and complex
// fonts. It must be called while a style element is open, because it becomes that element's child.
void twelvePoint(QXmlStreamWriter& xml) {
    xml.writeEmptyElement(kStyleNs, QStringLiteral("text-properties"));
    xml.writeAttribute(kFoNs, QStringLiteral("font-size"), QStringLiteral("12pt"));
    xml.writeAttribute(kStyleNs, QStringLiteral("font-size-asian"), QStringLiteral("12pt"));
    xml.writeAttribute(kStyleNs, QStringLiteral("font-size-complex"), QStringLiteral("12pt"));
}

// One line as a paragraph. A word processor collapses runs of blanks in the file and
// drops them at a paragraph's start, so blanks that would be lost are written as
// <text:s/>; tabs separate the letter's labels from its amounts.
void writeParagraph(QXmlStreamWriter& xml, const QString& line) {
    // The Standard paragraph style used here is defined in writeTextDocument's styles section.
    xml.writeStartElement(kTextNs, QStringLiteral("p"));
    xml.writeAttribute(kTextNs, QStringLiteral("style-name"), QStringLiteral("Standard"));
    QString run;
    // Worked example, "ab   c": "ab" collects in run, and the three blanks give n = 3. One blank
    // goes into run as plain text after 'b', so "ab " is written, then <text:s text:c="2"/> stands
    // for the other two. A single blank after a letter stays plain text with no element, and
    // blanks at the line's start all go into text:s.
    bool afterLetter = false;  // the last thing written is a character other than a blank
    const auto flush = [&] {
        if (!run.isEmpty()) xml.writeCharacters(run);
        run.clear();
    };
    for (qsizetype i = 0; i < line.size();) {
        const QChar c = line[i];
        if (c == QLatin1Char(' ')) {
            qsizetype n = 0;
            while (i + n < line.size() && line[i + n] == QLatin1Char(' ')) ++n;
            i += n;
            if (afterLetter) {
                run += QLatin1Char(' ');
                --n;
            }
            // Flushing before the element keeps the text gathered so far ahead of the spacing in
            // the file.
            flush();
            if (n > 0) {
                xml.writeEmptyElement(kTextNs, QStringLiteral("s"));
                // text:c is written only when n exceeds 1, because a bare text:s means one blank.
                if (n > 1) xml.writeAttribute(kTextNs, QStringLiteral("c"), QString::number(n));
            }
            afterLetter = false;
            continue;
        }
        ++i;
        // A tab clears afterLetter, so blanks right after a tab are all written as text:s.
        if (c == QLatin1Char('\t')) {
            flush();
            xml.writeEmptyElement(kTextNs, QStringLiteral("tab"));
            afterLetter = false;
        } else if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF) {
            run += c;  // control characters have no place in a document
            afterLetter = true;
        }
    }
    // The last run is written before the paragraph closes; an empty line yields an empty text:p,
    // which still shows as a blank line.
    flush();
    xml.writeEndElement();
}

}  // namespace

frmPrintLetters::frmPrintLetters() {
    setObjectName(QStringLiteral("frmPrintLetters"));
    setWindowTitle(QStringLiteral("Customers Invoice"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    // The tab widget has one page, fraPrintInvoice, which holds the options, the actions and the
    // progress bar.
    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fraPrintInvoice"));
    TabStrip1->addTab(page, QStringLiteral("Print Invoice"));

    fraOptions = new QGroupBox(QStringLiteral("Options"), page);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    cboInvoiceType = new QComboBox(fraOptions);
    cboInvoiceType->setObjectName(QStringLiteral("cboInvoiceType"));
    cboTaxContent = new QComboBox(fraOptions);
    cboTaxContent->setObjectName(QStringLiteral("cboTaxContent"));
    Label1 = text(QStringLiteral("Invoice Type:"), fraOptions, "Label1");
    Label1->setBuddy(cboInvoiceType);
    Label6 = text(QStringLiteral("Tax Content:"), fraOptions, "Label6");
    Label6->setBuddy(cboTaxContent);
    auto* og = new QGridLayout(fraOptions);
    og->addWidget(Label1, 0, 0);
    og->addWidget(cboInvoiceType, 0, 1);
    og->addWidget(Label6, 1, 0);
    og->addWidget(cboTaxContent, 1, 1);
    og->setColumnStretch(1, 1);

    Label7 = sectionHeading(QStringLiteral("Preview / Print"), page, "Label7");
    cmdPreview = button(QStringLiteral("Preview"), page, "cmdPreview");
    Label2 = text(QStringLiteral("Preview / Print Invoice letter"), page, "Label2");
    Label23 = sectionHeading(QStringLiteral("Send Emails"), page, "Label23");
    cmdSendEmail = button(QStringLiteral("Send Email"), page, "cmdSendEmail");
    Label3 = text(QStringLiteral("Send Invoice by Email"), page, "Label3");
    cmdWord = button(QStringLiteral("MS Word"), page, "cmdWord");
    Label4 = text(QStringLiteral("Send Invoice to Microsoft Word"), page, "Label4");
    cmdOpenOffice = button(QStringLiteral("Open Office"), page, "cmdOpenOffice");
    Label5 = text(QStringLiteral("Send Invoice to Open Office"), page, "Label5");

    PrintProgressBar = new QProgressBar(page);
    PrintProgressBar->setObjectName(QStringLiteral("PrintProgressBar"));
    PrintProgressBar->setAccessibleName(QStringLiteral("Progress"));
    PrintProgressBar->setRange(0, 100);
    PrintProgressBar->setValue(0);
    PrintProgressBar->hide();

    // Each button sits in column 0 with its description in column 1; row 2 is an 8 px gap between
    // the print and e-mail sections.
    auto* actions = new QGridLayout;
    actions->setHorizontalSpacing(10);
    int row = 0;
    actions->addWidget(Label7, row++, 0, 1, 2);
    actions->addWidget(cmdPreview, row, 0);
    actions->addWidget(Label2, row++, 1);
    actions->setRowMinimumHeight(row++, 8);
    actions->addWidget(Label23, row++, 0, 1, 2);
    actions->addWidget(cmdSendEmail, row, 0);
    actions->addWidget(Label3, row++, 1);
    actions->addWidget(cmdWord, row, 0);
    actions->addWidget(Label4, row++, 1);
    actions->addWidget(cmdOpenOffice, row, 0);
    actions->addWidget(Label5, row++, 1);
    actions->setColumnStretch(1, 1);

    auto* pv = new QVBoxLayout(page);
    pv->addWidget(fraOptions);
    pv->addSpacing(4);
    pv->addLayout(actions);
    pv->addStretch();
    // The bar sits hidden under the actions until an action shows it.
    pv->addWidget(PrintProgressBar);

    cmdClose = button(QStringLiteral("Close"), this, "cmdClose");
    cmdHelp = button(QStringLiteral("Help"), this, "cmdHelp");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1, 1);
    layout->addLayout(buttons);
    resize(formparts::scaled(400), formparts::scaled(360));

    const QList<QWidget*> chain = {cboInvoiceType, cboTaxContent, cmdPreview, cmdSendEmail,
                                   cmdWord,        cmdOpenOffice, cmdHelp,    cmdClose};
    // Links the widgets pairwise so Tab follows the list from the invoice type to Close.
    for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
    cboInvoiceType->setFocus();

    // Preview checks sending() here before its handler runs; the other three handlers check it
    // themselves.
    connect(cmdPreview, &QPushButton::clicked, this, [this] {
        if (!sending()) cmdPreview_Click();
    });
    connect(cmdSendEmail, &QPushButton::clicked, this, &frmPrintLetters::cmdSendEmail_Click);
    connect(cmdWord, &QPushButton::clicked, this, &frmPrintLetters::cmdWord_Click);
    connect(cmdOpenOffice, &QPushButton::clicked, this, &frmPrintLetters::cmdOpenOffice_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmPrintLetters::close);
    connect(cmdHelp, &QPushButton::clicked, this, [] { help::show(QStringLiteral("customerinvoices")); });
}

frmPrintLetters::~frmPrintLetters() = default;

void frmPrintLetters::loadinitialdata(qint64 bookingNo) {
    bookingNo_ = bookingNo;
    // A window still closing from an earlier use keeps its entries; each use starts afresh.
    cboInvoiceType->clear();
    cboTaxContent->clear();
    // prepareInvoice turns the item data 0 to 2 into LetterID 1 to 3. For the tax list, data 0 is
    // "Hide Tax Content" and 1 is "Show Tax Content".
    cboInvoiceType->addItem(QStringLiteral("Request Deposit"), 0);
    cboInvoiceType->addItem(QStringLiteral("Booking Confirmation"), 1);
    cboInvoiceType->addItem(QStringLiteral("Final Invoice"), 2);
    cboInvoiceType->setCurrentIndex(0);
    cboTaxContent->addItem(QStringLiteral("Hide Tax Content"), 0);
    cboTaxContent->addItem(QStringLiteral("Show Tax Content"), 1);
    cboTaxContent->setCurrentIndex(0);
    // Replaces the constructor's title with the booking number, so the title shows which booking
    // the letters are for.
    setWindowTitle(QStringLiteral("Booking No: %1").arg(bookingNo));
}

// Returns true, with a beep, only while poSendMail exists, that is while a Send started by
// cmdSendEmail_Click is still running; callers then do nothing.
bool frmPrintLetters::sending() {
    if (!poSendMail) return false;
    prompts::beep();
    return true;
}

// Resets the bar to 0 of 100 each time, so a value left by an earlier action does not show.
void frmPrintLetters::showProgress() {
    PrintProgressBar->setRange(0, 100);
    PrintProgressBar->setValue(0);
    PrintProgressBar->show();
}

bool frmPrintLetters::prepareInvoice() {
    // Data 0 becomes letter 1 ("Request Deposit") and 2 becomes 3 ("Final Invoice"), the same
    // LetterIDs as the tabs of frmEditLetters.
    const int letterType = cboInvoiceType->currentData().toInt() + 1;
    const int taxFlag = cboTaxContent->currentData().toInt();
    try {
        // A booking cancelled at another desk while this window is open is said to be gone.
        if (!bookings::bookingExists(connection_.open(), bookingNo_)) {
            prompts::inform(bookings::goneMessage(bookingNo_));
            return false;
        }
        clsInvoice invoice;
        // Refused, it has said why: going on with an earlier letter (or none) would
        // deliver the wrong text.
        if (!invoice.PrepareCustomerInvoice(letterType, taxFlag, bookingNo_)) return false;
        // These fields are copied only after PrepareCustomerInvoice succeeded; every action reads
        // them after this method returns true.
        noInvoice_ = invoice.ReturnNoInvoice();
        completeInvoice_ = invoice.ReturnCompleteInvoice();
        completeInvoiceReport_ = invoice.ReturnCompleteInvoiceReport();
        customerEmail_ = invoice.ReturnInvoiceCustomerEmail();
        customerName_ = invoice.ReturnInvoiceCustomerName();
    } catch (const db::Error& e) {
        // Going on with an earlier letter (or none) would deliver the wrong text.
        prompts::inform(e.description());
        return false;
    }
    // Even after a successful preparation, a set noInvoice_ makes the caller stop.
    return !noInvoice_;
}

void frmPrintLetters::loadInvoiceLogo(const QString& path) { rptCustomerInvoice::instance().loadInvoiceLogo(path); }

void frmPrintLetters::cmdPreview_Click() {
    // Preview uses no progress bar, so it prepares the letter straight away.
    if (!prepareInvoice()) return;
    try {
        // The letterhead is read afresh for every preview.
        const invoice::Letterhead head = invoice::letterhead(connection_.open());
        hotelAddress_ = head.address;
        rptCustomerInvoice& report = rptCustomerInvoice::instance();
        // The letter prints once, with or without the hotel's row: the detail repeats
        // over no rows.
        report.clearDataSource();
        loadInvoiceLogo(head.logo);
        // Section4's lblAddress receives the hotel address and Section1's lblInvoice the prepared
        // report text.
        report.section(QStringLiteral("Section4")).control(QStringLiteral("lblAddress")).setCaption(hotelAddress_);
        report.section(QStringLiteral("Section1")).control(QStringLiteral("lblInvoice")).setCaption(completeInvoiceReport_);
        report.show(this);
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
}

void frmPrintLetters::cmdWord_Click() {
    if (sending()) return;
    // Here the bar is shown before prepareInvoice, unlike the e-mail path; HideAtEnd hides it on
    // every return below.
    showProgress();
    const HideAtEnd hide{PrintProgressBar};
    if (!prepareInvoice()) return;
    PrintProgressBar->setValue(20);
    // Word's automation server exists only on Windows machines with Word installed;
    // this version of the program reaches none.
    prompts::inform(QStringLiteral("This functionality requires Microsoft Word to be installed on the machine!"));
}

void frmPrintLetters::cmdOpenOffice_Click() {
    if (sending()) return;
    showProgress();
    const HideAtEnd hide{PrintProgressBar};
    if (!prepareInvoice()) return;
    PrintProgressBar->setValue(20);
    // soffice is tried before libreoffice; the first name that launcher::programExists finds is
    // used.
    QString program;
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        if (launcher::programExists(name)) {
            program = name;
            break;
        }
    }
    if (program.isEmpty()) {
        prompts::inform(QStringLiteral("This functionality requires Open Office to be installed on the machine!"));
        return;
    }
    PrintProgressBar->setValue(50);
    QString error;
    const QString path =
        writeTextDocument(completeInvoice_ + QLatin1Char('\n'), QStringLiteral("Booking %1").arg(bookingNo_), &error);
    if (path.isEmpty()) {
        prompts::inform(error);
        return;
    }
    PrintProgressBar->setValue(70);
    // Opened as a template: Writer shows a new, untitled document holding the letter,
    // which the user saves wherever they choose.
    if (!launcher::startProgram(program, {QStringLiteral("-n"), path}, &error)) {
        // Removes the scratch folder that writeTextDocument made, together with the file in it.
        QDir(QFileInfo(path).path()).removeRecursively();  // nobody will read it
        prompts::inform(error);
        return;
    }
    // 100 shows only after the launch; HideAtEnd then hides the bar as the method returns.
    PrintProgressBar->setValue(100);
}

QString frmPrintLetters::writeTextDocument(const QString& text, const QString& baseName, QString* error) {
    // fail stores the reason when error is non-null and returns the empty path, which callers take
    // as failure.
    const auto fail = [error](const QString& reason) {
        if (error) *error = reason;
        return QString();
    };
    QString why;
    // Each call gets its own new scratch folder, so two letters for the same booking never share a
    // path.
    const QString folder = scratch::newFolder(&why);
    if (folder.isEmpty())
        return fail(QStringLiteral("The letter could not be written to the temporary folder %1").arg(why));
    const QString path = QDir(folder).filePath(baseName + QStringLiteral(".fodt"));
    // The document is built in memory, and the disk is touched only once, by safefile::writeWhole,
    // after the XML is complete.
    QBuffer file;
    file.open(QIODevice::WriteOnly);

    QXmlStreamWriter xml(&file);
    xml.writeStartDocument();
    // Declaring the four namespaces up front lets the writer use the office, style, text and fo
    // prefixes instead of generated ones.
    xml.writeNamespace(kOfficeNs, QStringLiteral("office"));
    xml.writeNamespace(kStyleNs, QStringLiteral("style"));
    xml.writeNamespace(kTextNs, QStringLiteral("text"));
    xml.writeNamespace(kFoNs, QStringLiteral("fo"));
    xml.writeStartElement(kOfficeNs, QStringLiteral("document"));
    xml.writeAttribute(kOfficeNs, QStringLiteral("version"), QStringLiteral("1.2"));
    // office:mimetype on the root marks the single-file document as a text document.
    xml.writeAttribute(kOfficeNs, QStringLiteral("mimetype"), QStringLiteral("application/vnd.oasis.opendocument.text"));
    xml.writeStartElement(kOfficeNs, QStringLiteral("styles"));
    // The default style and Standard both carry 12pt text properties; writeParagraph refers to
    // Standard.
    xml.writeStartElement(kStyleNs, QStringLiteral("default-style"));
    xml.writeAttribute(kStyleNs, QStringLiteral("family"), QStringLiteral("paragraph"));
    twelvePoint(xml);
    xml.writeEndElement();
    xml.writeStartElement(kStyleNs, QStringLiteral("style"));
    xml.writeAttribute(kStyleNs, QStringLiteral("name"), QStringLiteral("Standard"));
    xml.writeAttribute(kStyleNs, QStringLiteral("family"), QStringLiteral("paragraph"));
    xml.writeAttribute(kStyleNs, QStringLiteral("class"), QStringLiteral("text"));
    twelvePoint(xml);
    xml.writeEndElement();
    xml.writeEndElement();  // styles
    xml.writeStartElement(kOfficeNs, QStringLiteral("body"));
    xml.writeStartElement(kOfficeNs, QStringLiteral("text"));
    // CR LF is tried first so it counts as one break: "a\r\nb" gives "a" and "b", not an empty
    // line between them.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(lineBreak)) writeParagraph(xml, line);
    // writeEndDocument also closes the office:text, office:body and office:document elements still
    // open.
    xml.writeEndDocument();

    // The word processor reads the file after this window has moved on; the folder goes
    // when the program ends (platform/scratch.h).
    QString written;
    // On an XML error or a failed write the whole folder is removed, and the message names what
    // writeWhole reported in written.
    if (xml.hasError() || !safefile::writeWhole(path, file.data(), safefile::dataMode(), &written)) {
        QDir(folder).removeRecursively();
        return fail(QStringLiteral("The letter could not be written to %1").arg(written));
    }
    return path;
}

void frmPrintLetters::cmdSendEmail_Click() {
    if (sending()) return;
    if (!prepareInvoice()) return;  // the bar is not shown for a letter that is not there
    showProgress();
    const HideAtEnd hide{PrintProgressBar};
    try {
        // The settings are read before the client is made, so a db::Error here leaves poSendMail
        // unset and sending() false.
        const EmailSettings settings = letterdata::senderSettings(connection_.open());

        // Both flags are reset for each sending, so an earlier failure or stop does not silence
        // this one's outcome.
        sendFailed_ = false;
        sendStopped_ = false;
        poSendMail = std::make_unique<clsSendMail>();
        clsSendMail* mail = poSendMail.get();
        connect(mail, &clsSendMail::Progress, this, &frmPrintLetters::poSendMail_Progress);
        connect(mail, &clsSendMail::SendFailed, this, &frmPrintLetters::poSendMail_SendFailed);
        connect(mail, &clsSendMail::SendSuccesful, this, &frmPrintLetters::poSendMail_SendSuccesful);
        connect(mail, &clsSendMail::Status, this, &frmPrintLetters::poSendMail_Status);
        // Released however the sending ends.
        struct Release {
            // Release is declared after poSendMail is set, so its destructor clears it whether
            // Send returns or throws, and sending() becomes false again.
            frmPrintLetters* w;
            ~Release() { w->poSendMail.reset(); }
        } release{this};

        // The recipient is the customer's address and name from prepareInvoice. With fromName
        // "Example Hotel" and booking 42, the subject is "Example Hotel Invoice. Booking Ref: 42";
        // the body is the plain letter text.
        emailsending::prepare(*mail, settings, customerEmail_, customerName_,
                              settings.fromName + QStringLiteral(" Invoice. Booking Ref: ") + QString::number(bookingNo_),
                              completeInvoice_);
        // Runs the hook set through emailsending::setBeforeSend, if any, on the fully prepared
        // client.
        emailsending::beforeSend(*mail);
        mail->Send();
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
}

void frmPrintLetters::closeEvent(QCloseEvent* event) {
    // poSendMail is set only while Send runs, so this branch is a close during a sending;
    // sendStopped_ keeps a second close from handling it twice.
    if (poSendMail && !sendStopped_) {
        // What the sending still raises now is part of its stop, which this tells.
        sendStopped_ = true;
        // sendStopped_ is set before Cancel, so failure or success events raised during the cancel
        // are dropped by their handlers, and the outcome message below is the only one the user
        // gets.
        const clsSendMail::Stop outcome = poSendMail->Cancel();
        PrintProgressBar->hide();
        switch (outcome) {
        case clsSendMail::Stop::Stopped:
            prompts::inform(QStringLiteral(
                "Sending was stopped before the mail server had all of the invoice, so it has not been e-mailed "
                "to the customer."));
            break;
        case clsSendMail::Stop::Unconfirmed:
            prompts::inform(QStringLiteral(
                "Sending was stopped after the mail server had received all of the invoice, but before it "
                "confirmed that it accepted it, so the invoice may or may not reach the customer.\nPlease ask the "
                "customer before sending it again."));
            break;
        case clsSendMail::Stop::Sent: prompts::inform(QStringLiteral("Customer invoice sent successfully!")); break;
        case clsSendMail::Stop::Ended: break;  // its outcome has been told already
        }
    }
    QDialog::closeEvent(event);
}

void frmPrintLetters::poSendMail_Progress(int PercentComplete) {
    // Out-of-range reports are pinned to the bar's range: 120 shows as 100 and -3 as 0.
    PrintProgressBar->setValue(std::clamp(PercentComplete, 0, 100));
}

void frmPrintLetters::poSendMail_SendFailed(const QString& Explanation) {
    // During a stop, closeEvent reports the outcome, so no failure message is added to it.
    if (sendStopped_) return;
    sendFailed_ = true;
    prompts::inform(emailsending::failureMessage(Explanation));
    // The bar goes at once; HideAtEnd hides it again when Send returns, which does no harm.
    PrintProgressBar->hide();
}

void frmPrintLetters::poSendMail_SendSuccesful() {
    // A sending that has reported a failure is never announced as a success, and one
    // that was stopped has been told of at its stop.
    if (sendFailed_ || sendStopped_) return;
    prompts::inform(QStringLiteral("Customer invoice sent successfully!"));
}

// Status lines from the client are not shown in this window.
void frmPrintLetters::poSendMail_Status(const QString&) {}
