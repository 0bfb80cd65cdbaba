#pragma once
// The bookings calendar's grid: the table model that shows one drawing (calendar.h:
// rooms by days, with the booking of every booked night) and the delegate that paints it.
#include "domain/bookings/calendar.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariant>

namespace calendargrid {

// The background of a booked night by the booking's status (Null or an unknown code: white).
QColor statusColour(const QVariant& status);
QColor emptyColour();

// The number of grid columns (the room column and the day columns) for a grid
// gridTwips wide: one day column of 1400 twips for each that fits beside the room
// column and its margin, never fewer than the room column alone.
int columnsFor(int gridTwips);

using Room = calendar::Room;
using Cell = calendar::Cell;
using Drawing = calendar::Drawing;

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
