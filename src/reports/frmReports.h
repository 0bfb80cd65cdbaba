#pragma once
#include "core/windowconnection.h"
#include "core/forms.h"

#include <QDialog>
#include <QString>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
namespace reportqueries {
class Selection;
}

// "Hotel Reports": the user picks one of the hotel's reports and its period, then
// previews or exports it. The period is the text of the two date boxes, set only
// through the calendar pickers; its end is exclusive (the night of To is not in it).
class frmReports : public QDialog, public DefaultInstance<frmReports> {
    Q_OBJECT
public:
    frmReports();
    ~frmReports() override;

    // Period today..tomorrow, the report list filled, the first report selected.
    void loadinitialdata();

    // The ReportCode of the selected entry; 0 when none is selected.
    int selectedReportCode() const;
    // Whether a report restricts its rows to the bookings of the period.
    static bool reportUsesPeriod(int code);

    // What the report builders read. Each period scan works on a fresh connection.
    // The numbers of the bookings with a night in the period, one per Guests row,
    // joined by ","; "0" when there is none (the report queries choose the same bookings
    // inside SQL, occupancy::periodBookingsSql, instead of carrying this list). Throws
    // db::Error.
    QString GetPeriodBookingNumbers();
    // Fills HotelName and HotelAddress from the Hotels row; without a row they keep
    // what they held. Throws db::Error.
    void LoadHotelHeader();
    // "Report Period: " + From + "-" + To, as the boxes show them.
    QString GetReportPeriodText() const;
    void EnableReportDates(bool enable);

    // Writes the rows of selection to fileName as comma-separated text: the header line,
    // then one line per row. Reports the outcome itself; success only once the file is in
    // place, and a selection without rows touches no file.
    void ExtractRecordsetData(const reportqueries::Selection& selection, const QString& header, const QString& fileName);

    QString HotelName;
    QString HotelAddress;  // lines ending in CR LF, the block closed by two more

    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboReports = nullptr;
    QLabel* Label5 = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtBookFrom = nullptr;
    QToolButton* imgBookingFrom = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtBookTo = nullptr;
    QToolButton* imgBookingTo = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* cmdPreview = nullptr;
    QLabel* Label9 = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    // Not while an export is being written (Escape and the close box included).
    void reject() override;

private:
    void cboReports_Click();
    void cmdPreview_Click();
    void cmdExport_Click();
    void imgBookingFrom_Click();
    void imgBookingTo_Click();

    // The report builders, one per ReportCode: each reads its rows afresh, fills its
    // layout and shows the preview modally. Errors reach the Preview command.
    void ShowBookingCarCountReport();
    void ShowBookingGuestCountReport();
    void ShowBookingRoomCountReport();
    void ShowCustomerLoyaltyReport();
    void ShowCustomerPaymentsReport();
    void ShowGuestArrivalsReport();
    void ShowHotelAccountingReport();
    void ShowCheckedInGuestsReport();
    void ShowHotelServicesReport();
    void ShowRoomHistoryReport();
    void ShowRoomStatusReport();
    void ShowBookingNotesReport();
    void ShowRoomAllocationReport();
    void ShowRoomFinancialReport();
    void ShowVenueBookingsReport();
    void showReport(int code);

    WindowConnection connection_;
    bool exporting_ = false;
};
