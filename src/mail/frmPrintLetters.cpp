#include "mail/frmPrintLetters.h"

#include "core/mdiMainForm.h"
#include "core/modCommonFunctions.h"
#include "frontdesk/clsInvoice.h"
#include "frontdesk/rptCustomerInvoice.h"
#include "platform/clsDBConnection.h"
#include "platform/prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& text, QWidget* parent, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumSize(90, 25);
    return b;
}

QLabel* text(const QString& caption, QWidget* parent, const char* name) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLabel* sectionHeading(const QString& caption, QWidget* parent, const char* name) {
    QLabel* l = text(caption, parent, name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

frmPrintLetters::frmPrintLetters() {
    setObjectName(QStringLiteral("frmPrintLetters"));
    setWindowTitle(QStringLiteral("Customers Invoice"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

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
    resize(400, 360);

    const QList<QWidget*> chain = {cboInvoiceType, cboTaxContent, cmdPreview, cmdSendEmail, cmdWord, cmdOpenOffice,
                                   cmdHelp,        cmdClose};
    for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
    cboInvoiceType->setFocus();

    connect(cmdPreview, &QPushButton::clicked, this, &frmPrintLetters::cmdPreview_Click);
    for (QPushButton* b : {cmdSendEmail, cmdWord, cmdOpenOffice})
        connect(b, &QPushButton::clicked, this, &frmPrintLetters::notAvailable);
    connect(cmdClose, &QPushButton::clicked, this, &frmPrintLetters::close);
    connect(cmdHelp, &QPushButton::clicked, this,
            [] { mdiMainForm::instance().displayHelp(QStringLiteral("customerinvoices")); });
}

frmPrintLetters::~frmPrintLetters() = default;

void frmPrintLetters::loadinitialdata(qint64 bookingNo) {
    bookingNo_ = bookingNo;
    // A window still closing from an earlier use keeps its entries; each use starts afresh.
    cboInvoiceType->clear();
    cboTaxContent->clear();
    cboInvoiceType->addItem(QStringLiteral("Request Deposit"), 0);
    cboInvoiceType->addItem(QStringLiteral("Booking Confirmation"), 1);
    cboInvoiceType->addItem(QStringLiteral("Final Invoice"), 2);
    cboInvoiceType->setCurrentIndex(0);
    cboTaxContent->addItem(QStringLiteral("Hide Tax Content"), 0);
    cboTaxContent->addItem(QStringLiteral("Show Tax Content"), 1);
    cboTaxContent->setCurrentIndex(0);
    setWindowTitle(QStringLiteral("Booking No: %1").arg(bookingNo));
}

void frmPrintLetters::notAvailable() {
    prompts::inform(QStringLiteral("This action is not available in this version of the program."));
}

void frmPrintLetters::openConnection() {
    auto fresh = std::make_unique<clsDBConnection>();
    connection_ = &fresh->rConnection();
    dbConnection_ = std::move(fresh);
}

bool frmPrintLetters::prepareInvoice() {
    const int letterType = cboInvoiceType->currentData().toInt() + 1;
    const int taxFlag = cboTaxContent->currentData().toInt();
    try {
        clsInvoice invoice;
        invoice.PrepareCustomerInvoice(letterType, taxFlag, bookingNo_);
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
    return !noInvoice_;
}

void frmPrintLetters::loadInvoiceLogo(const QString& path) { rptCustomerInvoice::instance().loadInvoiceLogo(path); }

void frmPrintLetters::cmdPreview_Click() {
    if (!prepareInvoice()) return;
    try {
        openConnection();
        hotels_ = connection_->open(QStringLiteral("Select * From Hotels Where HotelNo = 1"));
        QString logo;
        hotelAddress_.clear();
        if (!hotels_.eof()) {
            hotelAddress_ = rptCustomerInvoice::addressBlock(hotels_);
            logo = NullToString(hotels_.value(QStringLiteral("InvoiceLogo")));
        }
        rptCustomerInvoice& report = rptCustomerInvoice::instance();
        report.setDataSource(hotels_, QString());
        // The letter prints once per Hotels row; without the row it still prints once.
        if (hotels_.eof()) report.clearDataSource();
        loadInvoiceLogo(logo);
        report.section(QStringLiteral("Section4")).control(QStringLiteral("lblAddress")).setCaption(hotelAddress_);
        report.section(QStringLiteral("Section1")).control(QStringLiteral("lblInvoice")).setCaption(completeInvoiceReport_);
        report.show(this);
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
}
