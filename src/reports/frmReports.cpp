#include "reports/frmReports.h"

#include "bookings/bookingicons.h"
#include "domain/bookings/occupancy.h"
#include "platform/dates.h"
#include "core/formparts.h"
#include "core/globals.h"
#include "core/help.h"
#include "platform/money.h"
#include "domain/frontdesk/csv.h"
#include "domain/reports/reportqueries.h"
#include "platform/desktop/prompts.h"
#include "platform/desktop/report.h"
#include "platform/sysclock.h"
#include "reports/frmReportFromDate.h"
#include "reports/frmReportToDate.h"
#include "reports/hotelreports.h"
#include "platform/dberror.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace {

struct Report {
    const char* name;
    int code;
    bool usesPeriod;
    const char* description;
};

// In the order the list shows them; the code picks the description, the builder and the export.
constexpr std::array<Report, 15> kReports{{
    {"Bookings Car Count Report", 1, true, "Displays a count of the number of cars expected over the specified period."},
    {"Bookings Guest Count Report", 2, true, "Displays a count of the number of guests expected over the specified period."},
    {"Bookings Room Count Report", 3, true, "Displays a room occupancy count over the specified period."},
    {"Bookings Notes Report", 12, true, "Displays booking notes that have been added to a booking over the specified period."},
    {"Checked In Guests Report", 8, false, "Displays checked in guests."},
    {"Customer Loyalty Report", 4, false, "Displays customers details with a booking count over the specified period."},
    {"Customer Payments Report", 5, true, "Displays customer payments that have been made over the specified period."},
    {"Guest Arrivals Report", 6, true, "Displays details about guests arriving and assigned rooms over the specified period."},
    {"Hotel Accounting Report", 7, true, "Displays hotel accounting information for payments made over the specified period."},
    {"Hotel Services Report", 9, true, "Displays a count of the hotel services required per booking."},
    {"Room History Report", 10, false, "Displays room booking history."},
    {"Room Status Report", 11, false, "Displays the status of all rooms."},
    {"Room Allocation Report", 13, true, "Displays room allocation counts on adults and children over the specified period."},
    {"Room Financial Report", 14, true, "Displays room financial information over the specified period."},
    {"Venue Bookings Report", 15, true, "Displays venue bookings information over the specified period."},
}};

const Report* reportOf(int code) {
    for (const Report& r : kReports)
        if (r.code == code) return &r;
    return nullptr;
}

const QString kCalendarTip = QStringLiteral("Click to display calendar");

QLineEdit* dateBox(QWidget* parent, const QString& name) {
    // Set through the calendar only, so the text is always a date.
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 14);
    return b;
}

QToolButton* calendarButton(QWidget* parent, const QString& name, const QString& accessible) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(bookingicons::calendar());
    b->setToolTip(kCalendarTip);
    b->setAccessibleName(accessible);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

frmReports::frmReports() {
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Hotel Reports"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Frame1 = new QGroupBox(QStringLiteral("Options"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    QWidget* f = Frame1;

    cboReports = new QComboBox(f);
    cboReports->setObjectName(QStringLiteral("cboReports"));
    cboReports->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Label2 = formparts::label(f, QStringLiteral("Label2"), QStringLiteral("Report:"));
    Label2->setBuddy(cboReports);

    txtDescription = new QPlainTextEdit(f);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setReadOnly(true);
    txtDescription->setTabChangesFocus(true);
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtDescription->setMinimumWidth(txtDescription->fontMetrics().averageCharWidth() * 52);
    txtDescription->setFixedHeight(txtDescription->fontMetrics().lineSpacing() * 4 + 12);
    Label5 = formparts::label(f, QStringLiteral("Label5"), QStringLiteral("Selected report description"));
    Label5->setBuddy(txtDescription);

    Label1 = formparts::boldLabel(f, QStringLiteral("Label1"), QStringLiteral("Report Dates"));
    txtBookFrom = dateBox(f, QStringLiteral("txtBookFrom"));
    imgBookingFrom = calendarButton(f, QStringLiteral("imgBookingFrom"), QStringLiteral("Date From calendar"));
    Label3 = formparts::label(f, QStringLiteral("Label3"), QStringLiteral("Date From:"));
    Label3->setBuddy(txtBookFrom);
    txtBookTo = dateBox(f, QStringLiteral("txtBookTo"));
    imgBookingTo = calendarButton(f, QStringLiteral("imgBookingTo"), QStringLiteral("Date To calendar"));
    Label4 = formparts::label(f, QStringLiteral("Label4"), QStringLiteral("Date To:"));
    Label4->setBuddy(txtBookTo);

    Label6 = formparts::boldLabel(f, QStringLiteral("Label6"), QStringLiteral("Report creation type"));
    cmdPreview = formparts::button(f, QStringLiteral("cmdPreview"), QStringLiteral("Preview"));
    Label7 = formparts::label(f, QStringLiteral("Label7"), QStringLiteral("Preview / Print Report"));
    Label7->setBuddy(cmdPreview);
    cmdPreview->setAccessibleDescription(Label7->text());
    cmdExport = formparts::button(f, QStringLiteral("cmdExport"), QStringLiteral("Export"));
    Label9 = formparts::label(f, QStringLiteral("Label9"), QStringLiteral("Export Report as CSV"));
    Label9->setBuddy(cmdExport);
    cmdExport->setAccessibleDescription(Label9->text());

    cmdHelp = formparts::button(this, QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdClose = formparts::button(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    cmdClose->setDefault(true);

    // Options: the report, then its period, then what to make of it.
    auto* grid = new QGridLayout(Frame1);
    grid->setColumnStretch(2, 1);
    int row = 0;
    grid->addWidget(Label2, row, 0);
    grid->addWidget(cboReports, row++, 1, 1, 2);
    grid->addWidget(Label5, row++, 0, 1, 3);
    grid->addWidget(txtDescription, row++, 0, 1, 3);
    grid->setRowMinimumHeight(row++, 6);
    grid->addWidget(Label1, row++, 0, 1, 3);
    auto datePair = [](QLineEdit* box, QToolButton* button) {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(box);
        h->addWidget(button);
        h->addStretch();
        return h;
    };
    grid->addWidget(Label3, row, 0);
    grid->addLayout(datePair(txtBookFrom, imgBookingFrom), row++, 1, 1, 2);
    grid->addWidget(Label4, row, 0);
    grid->addLayout(datePair(txtBookTo, imgBookingTo), row++, 1, 1, 2);
    grid->setRowMinimumHeight(row++, 6);
    grid->addWidget(Label6, row++, 0, 1, 3);
    grid->addWidget(cmdPreview, row, 0);
    grid->addWidget(Label7, row++, 1, 1, 2);
    grid->addWidget(cmdExport, row, 0);
    grid->addWidget(Label9, row++, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(cboReports, txtDescription);
    setTabOrder(txtDescription, imgBookingFrom);
    setTabOrder(imgBookingFrom, imgBookingTo);
    setTabOrder(imgBookingTo, cmdPreview);
    setTabOrder(cmdPreview, cmdExport);
    setTabOrder(cmdExport, cmdHelp);
    setTabOrder(cmdHelp, cmdClose);
    cboReports->setFocus();

    connect(cboReports, &QComboBox::currentIndexChanged, this, [this](int) { cboReports_Click(); });
    connect(imgBookingFrom, &QToolButton::clicked, this, &frmReports::imgBookingFrom_Click);
    connect(imgBookingTo, &QToolButton::clicked, this, &frmReports::imgBookingTo_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &frmReports::cmdPreview_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmReports::cmdExport_Click);
    connect(cmdHelp, &QPushButton::clicked, this, [] { help::show(QStringLiteral("reports")); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

frmReports::~frmReports() {
    // The report rows go with the window; the layouts stay for the next preview.
    hotelreports::releaseReportData();
#ifdef __GLIBC__
    // The rows of long reports were freed in many small pieces that the heap keeps for
    // the process's later use, hundreds of MB at ten years; they go back to the system
    // (mend 93).
    malloc_trim(0);
#endif
}

void frmReports::loadinitialdata() {
    const QDate today = sysclock::today();
    txtBookFrom->setText(dates::toShort(today));
    txtBookTo->setText(dates::toShort(today.addDays(1)));
    {
        const QSignalBlocker quiet(cboReports);
        cboReports->clear();
        for (const Report& r : kReports) cboReports->addItem(QString::fromLatin1(r.name), r.code);
        cboReports->setCurrentIndex(-1);
    }
    cboReports->setCurrentIndex(0);
}

int frmReports::selectedReportCode() const {
    return cboReports->currentIndex() < 0 ? 0 : cboReports->currentData().toInt();
}

bool frmReports::reportUsesPeriod(int code) {
    const Report* r = reportOf(code);
    return r && r->usesPeriod;
}

void frmReports::cboReports_Click() {
    if (cboReports->currentText().isEmpty()) {
        txtDescription->clear();
        return;
    }
    const int code = selectedReportCode();
    EnableReportDates(reportUsesPeriod(code));
    const Report* r = reportOf(code);
    txtDescription->setPlainText(r ? QString::fromLatin1(r->description) : QString());
}

void frmReports::EnableReportDates(bool enable) {
    // The calendar buttons stay usable: the period is kept for the next report.
    txtBookFrom->setEnabled(enable);
    txtBookTo->setEnabled(enable);
}

QString frmReports::GetPeriodBookingNumbers() {
    const QDate from = dates::fromShort(txtBookFrom->text());
    const QDate to = dates::fromShort(txtBookTo->text());
    connection_.open();
    return occupancy::busyList(connection_.get(), from, to, occupancy::Key::BookingNo);
}

void frmReports::LoadHotelHeader() {
    const std::optional<reportqueries::HotelDetails> hotel = reportqueries::hotelDetails(connection_.get());
    if (!hotel) return;
    const QString crlf = QStringLiteral("\r\n");
    HotelName = hotel->name;
    QString address = hotel->address1 + crlf;
    if (!hotel->address2.isEmpty()) address += hotel->address2 + crlf;
    address += hotel->town + crlf;
    address += hotel->county + crlf;
    address += hotel->postcode + crlf;
    for (const QString* optional : {&hotel->telNo, &hotel->emailAddress, &hotel->websiteAddress})
        if (!optional->isEmpty()) address += *optional + crlf;
    HotelAddress = address + crlf + crlf;
}

QString frmReports::GetReportPeriodText() const {
    return QStringLiteral("Report Period: ") + txtBookFrom->text() + QStringLiteral("-") + txtBookTo->text();
}

void frmReports::cmdPreview_Click() {
    if (cboReports->currentText().isEmpty()) {
        prompts::inform(QStringLiteral("Please select a report!"));
        return;
    }
    try {
        switch (selectedReportCode()) {
        case 1: ShowBookingCarCountReport(); break;
        case 2: ShowBookingGuestCountReport(); break;
        case 3: ShowBookingRoomCountReport(); break;
        case 4: ShowCustomerLoyaltyReport(); break;
        case 5: ShowCustomerPaymentsReport(); break;
        case 6: ShowGuestArrivalsReport(); break;
        case 7: ShowHotelAccountingReport(); break;
        case 8: ShowCheckedInGuestsReport(); break;
        case 9: ShowHotelServicesReport(); break;
        case 10: ShowRoomHistoryReport(); break;
        case 11: ShowRoomStatusReport(); break;
        case 12: ShowBookingNotesReport(); break;
        case 13: ShowRoomAllocationReport(); break;
        case 14: ShowRoomFinancialReport(); break;
        case 15: ShowVenueBookingsReport(); break;
        default: break;
        }
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
}

void frmReports::ShowBookingCarCountReport() { showReport(1); }
void frmReports::ShowBookingGuestCountReport() { showReport(2); }
void frmReports::ShowBookingRoomCountReport() { showReport(3); }
void frmReports::ShowCustomerLoyaltyReport() { showReport(4); }
void frmReports::ShowCustomerPaymentsReport() { showReport(5); }
void frmReports::ShowGuestArrivalsReport() { showReport(6); }
void frmReports::ShowHotelAccountingReport() { showReport(7); }
void frmReports::ShowCheckedInGuestsReport() { showReport(8); }
void frmReports::ShowHotelServicesReport() { showReport(9); }
void frmReports::ShowRoomHistoryReport() { showReport(10); }
void frmReports::ShowRoomStatusReport() { showReport(11); }
void frmReports::ShowBookingNotesReport() { showReport(12); }
void frmReports::ShowRoomAllocationReport() { showReport(13); }
void frmReports::ShowRoomFinancialReport() { showReport(14); }
void frmReports::ShowVenueBookingsReport() { showReport(15); }

// The steps every builder takes, with its own query, bindings and captions.
void frmReports::showReport(int code) {
    const hotelreports::Definition& def = hotelreports::definition(code);
    // A period of years takes seconds to read and lay out: the desk shows it is at work
    // (the preview keeps it up while it lays the report out).
    std::optional<prompts::BusyCursor> busy(std::in_place);
    connection_.open();
    LoadHotelHeader();
    const reportqueries::Selection rows = reportqueries::reportRows(
        connection_.get(), def, dates::fromShort(txtBookFrom->text()), dates::fromShort(txtBookTo->text()));
    report::Layout& rpt = def.layout();
    rpt.clearDataSource();  // the previous preview's rows go before this one's are held
    rpt.setDataSource(hotelreports::rows(rows, connection_.get()), QString());
    const int rowCount = rpt.dataSource()->count();
    report::Section& header = rpt.section(QStringLiteral("Section4"));
    header.control(QStringLiteral("lblHotelName")).setCaption(HotelName);
    header.control(QStringLiteral("lblAddress")).setCaption(HotelAddress);
    report::Section& pageHeader = rpt.section(QStringLiteral("Section2"));
    for (const hotelreports::Heading& h : def.headings)
        pageHeader.control(h.control).setCaption(hotelreports::headingText(h, app::HotelSettings.currencySymbol));
    report::Section& detail = rpt.section(QStringLiteral("Section1"));
    for (const hotelreports::Binding& b : def.detail) detail.control(b.control).setDataField(b.field);
    if (def.period)
        rpt.section(QStringLiteral("Section3")).control(QStringLiteral("lblPeriod")).setCaption(GetReportPeriodText());
    report::Section& footer = rpt.section(QStringLiteral("Section5"));
    footer.control(QStringLiteral("lblRecCount")).setCaption(QString::number(rowCount) + def.countSuffix);
    for (const hotelreports::Binding& b : def.sums) footer.control(b.control).setDataField(b.field);
    if (def.taxCell)
        footer.control(QStringLiteral("lblSumTax")).setCaption(money::plain(app::HotelSettings.taxRate) + QStringLiteral("%"));
    busy.reset();
    rpt.show(this);
}

void frmReports::cmdExport_Click() {
    if (cboReports->currentText().isEmpty()) {
        prompts::inform(QStringLiteral("Please select a report!"));
        return;
    }
    try {
        const hotelreports::Definition& def = hotelreports::definition(selectedReportCode());
        connection_.open();
        const reportqueries::Selection rows = reportqueries::exportRows(
            connection_.get(), def, dates::fromShort(txtBookFrom->text()), dates::fromShort(txtBookTo->text()));
        const QString path =
            prompts::saveFileDialog(QString(), app::userFilesFolder(), QStringLiteral("Comma Separated File (*.csv)"));
        if (path.isEmpty()) return;
        ExtractRecordsetData(rows, def.exportHeader, path);
    } catch (const db::Error& e) {
        // The export file is replaced only once every line is written.
        prompts::inform(db::failureText(e, false) + QStringLiteral("\nNothing has been exported."));
    }
}

void frmReports::ExtractRecordsetData(const reportqueries::Selection& selection, const QString& header,
                                      const QString& fileName) {
    // Rows go to the file as they are read, so memory does not grow with the export;
    // the file replaces the old one only once every line is on disk. The wait cursor
    // shows while it writes and goes before any message.
    csv::Writer file(fileName);
    int count = 0;
    bool ok = true;
    try {
        // The windows repaint while it writes; meanwhile this one starts nothing else
        // and stays open.
        const prompts::BusyCursor busy;
        struct Exporting {
            frmReports& w;
            explicit Exporting(frmReports& window) : w(window) { set(true); }
            ~Exporting() { set(false); }
            void set(bool on) {
                w.exporting_ = on;
                for (QWidget* b : {w.cmdPreview, w.cmdExport, w.cmdClose}) b->setEnabled(!on);
            }
        } exporting(*this);
        connection_.open();
        count = selection.exportEach(connection_.get(), [&](const QStringList& record) {
            if (count++ == 0) ok = file.open() && file.writeRecord(header.split(QLatin1Char(',')));
            ok = ok && file.writeRecord(record);
            prompts::breathe();
            return ok;
        });
    } catch (const db::Error& e) {
        prompts::inform(db::failureText(e, false) + QStringLiteral("\nNothing has been exported."));
        return;
    }
    if (count == 0) {
        prompts::inform(QStringLiteral("No data is available for export!"));
        return;
    }
    if (!ok || !file.commit()) {
        prompts::inform(QStringLiteral("The report could not be exported to %1.\n%2")
                            .arg(QDir::toNativeSeparators(fileName), file.reason()));
        return;
    }
    prompts::inform(QStringLiteral("Report exported successfully!"));
}

void frmReports::reject() {
    if (exporting_) return;
    QDialog::reject();
}

void frmReports::imgBookingFrom_Click() {
    frmReportFromDate& picker = frmReportFromDate::instance();
    picker.loadinitialdata(txtBookFrom, txtBookTo);
    prompts::showModal(picker);
}

void frmReports::imgBookingTo_Click() {
    frmReportToDate& picker = frmReportToDate::instance();
    picker.loadinitialdata(txtBookFrom, txtBookTo);
    prompts::showModal(picker);
}
