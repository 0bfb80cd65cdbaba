#pragma once
// The bookings calendar's grid: what one drawing shows (rooms by days, with the booking
// of every booked night) and the table model that shows it. A drawing costs three
// queries whatever the size of the hotel: the rooms, the occupancy scan of the shown
// period and the booked rooms of the bookings it found.
#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariant>

#include <vector>

namespace db {
class Connection;
}

namespace calendargrid {

// The background of a booked night by the booking's status (Null or an unknown code: white).
QColor statusColour(const QVariant& status);
QColor emptyColour();

// The number of grid columns (the room column and the day columns) for a grid
// gridTwips wide: one day column of 1400 twips for each that fits beside the room
// column and its margin, never fewer than the room column alone.
int columnsFor(int gridTwips);

struct Room {
    qint64 roomNo = 0;
    QString roomName;
    QString roomType;
    QString caption() const;  // "RoomName   [RoomType]"
};

struct Cell {
    qint64 bookingNo = 0;  // 0: nobody sleeps there that night
    QString text;          // "Surname [BookingNo]"
    QVariant status;
    bool booked() const { return bookingNo != 0; }
};

struct Drawing {
    QDate startDate;          // the first day column
    int columns = 1;          // grid columns, the room column included
    QList<QDate> days;        // columns - 1 days from startDate
    QList<Room> rooms;        // by RoomName
    std::vector<Cell> cells;  // rooms.size() x days.size(), row by row

    const Cell& cell(int room, int day) const { return cells[size_t(room) * size_t(days.size()) + size_t(day)]; }
    QDate lastDay() const { return startDate.addDays(columns - 2); }
    // "Wed 09/12/2026": the abbreviated weekday and the short date.
    static QString heading(const QDate& day);
};

// Reads one drawing from startDate with columns grid columns. Throws db::Error.
Drawing draw(db::Connection& c, const QDate& startDate, int columns);

// Rows are the rooms, columns the days; the headers carry the room and day captions.
// The current cell is marked: a booked night in bold, an empty one with the picture.
class Model : public QAbstractTableModel {
public:
    explicit Model(QObject* parent = nullptr);

    void setDrawing(Drawing d);
    const Drawing& drawing() const { return drawing_; }
    void setMark(const QModelIndex& current);
    QModelIndex mark() const { return mark_; }
    void setMarkPicture(const QPixmap& p) { picture_ = p; }
    // The grid's font, which the mark makes bold.
    void setFont(const QFont& f) { font_ = f; }
    QPixmap markPicture() const { return picture_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    Drawing drawing_;
    QPersistentModelIndex mark_;
    QPixmap picture_;
    QFont font_;
};

// Paints the cells in their own colours (a chosen cell keeps its status colour; the
// focus frame shows where the cursor is) and the mark's picture in the middle of an
// empty cell.
class Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace calendargrid
