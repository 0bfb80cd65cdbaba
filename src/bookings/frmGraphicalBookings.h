#pragma once
#include "core/windowconnection.h"
#include "core/childform.h"
#include "core/forms.h"

#include <QColor>
#include <QDate>

#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTabWidget;
class QTableView;
namespace calendargrid {
class Model;
}

// The bookings calendar: one row per room, one column per day from the start date,
// every booked night showing the customer's surname and the booking number on the
// colour of the booking's status. From here the user opens a booking, or starts a new
// one for a room and day. It only reads.
class frmGraphicalBookings : public ChildForm, public DefaultInstance<frmGraphicalBookings> {
    Q_OBJECT
public:
    static constexpr const char* WindowKey = "BookingsCalendar";

    frmGraphicalBookings();
    ~frmGraphicalBookings() override;

    // Draws the calendar with startDate as its first day column; as many days as the
    // grid's width holds.
    void loadinitialdata(QDate startDate);
    // Draws again from today + app::CalendarDayOffset days (navigation, Refresh, and the
    // booking window after it has saved or cancelled a booking).
    void redraw();

    // ---- The grid as drawn, in its own coordinates: row 0 the day headings, column 0
    // the rooms (row r, column c > 0 is the model's row r - 1, column c - 1).
    int Rows() const;
    int Cols() const;
    QString TextMatrix(int row, int col) const;
    QColor CellBackColor(int row, int col) const;
    bool CellFontBold(int row, int col) const;
    bool CellHasPicture(int row, int col) const;
    int columnWidthTwips(int col) const;
    QModelIndex cellIndex(int row, int col) const;
    QDate startDate() const { return StartDate; }

    // ---- The selection, read when the booking window is opened.
    qint64 selectedBookingNo() const { return SelectedBookingNo; }
    qint64 selectedRoomNo() const { return SelectedRoomNo; }
    qint64 selectedCustomerNo() const { return SelectedCustomerNo; }
    QDate selectedFromDate() const { return SelectedFromDate; }
    QDate selectedToDate() const { return SelectedToDate; }
    QString selectedRoomName() const { return SelectedRoomName; }
    QDate selectedDate() const { return SelectedDate; }

    QTabWidget* tabBookings = nullptr;
    QTableView* flexBookings = nullptr;
    QLineEdit* txtRoomInfo = nullptr;
    QGroupBox* fraKey = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Shape2 = nullptr;
    QLabel* Label2 = nullptr;
    QFrame* Shape3 = nullptr;
    QLabel* Label3 = nullptr;
    QFrame* Shape5 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* imgKey = nullptr;
    QPushButton* cmdMinusDate7 = nullptr;
    QPushButton* cmdMinusDate = nullptr;
    QPushButton* cmdGotoDate = nullptr;
    QPushButton* cmdPlusDate = nullptr;
    QPushButton* cmdPlusDate7 = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Form_Load();
    void layoutControls();
    void layoutColumns();
    int gridColumnsNow() const;

    void flexBookings_Click(const QModelIndex& index);
    void flexBookings_DblClick(const QModelIndex& index);
    void flexBookings_EnterCell(const QModelIndex& current);
    void cmdSelect_Click();
    void cmdGotoDate_Click();
    void cmdHelp_Click();
    void cmdClose_Click();
    // Moves the day offset by days, unless it would leave its 16-bit range, and redraws.
    void moveOffset(int days);
    // Opens the booking window on the selection; the calendar is drawn again afterwards,
    // since the booking window writes a stay's changes as they are made.
    void openBooking();

    WindowConnection connection_;
    calendargrid::Model* model_ = nullptr;
    QWidget* corner_ = nullptr;  // the grid's top-left cell
    QDate StartDate;
    int drawnColumns_ = 0;

    qint64 SelectedBookingNo = 0;
    qint64 SelectedRoomNo = 0;
    // The empty cell clicked is in the row of a room removed since the drawing.
    bool selectedRoomGone_ = false;
    qint64 SelectedCustomerNo = 0;
    QDate SelectedFromDate;
    QDate SelectedToDate;
    QString SelectedRoomName;
    QDate SelectedDate;
};
