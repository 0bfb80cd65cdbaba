#include "bookings/calendargrid.h"

#include "domain/bookings/occupancy.h"
#include "platform/dates.h"
#include "platform/database.h"

#include <QFont>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QSet>

#include <algorithm>

namespace calendargrid {

QColor statusColour(const QVariant& status) {
    if (!status.isValid() || status.isNull()) return emptyColour();
    switch (db::toLong(status)) {
    case 0:
    case 3:  // provisional: being entered, not yet completed
        return {255, 240, 137};
    case 1: return {145, 239, 176};
    case 2: return {226, 130, 130};
    default: return emptyColour();
    }
}

QColor emptyColour() { return {255, 255, 255}; }

int columnsFor(int gridTwips) {
    // The division truncates toward zero, as the layout was worked out.
    return std::max(1, (gridTwips - 2400) / 1400 + 1);
}

QString Room::caption() const { return roomName + QStringLiteral("   [") + roomType + QLatin1Char(']'); }

QString Drawing::heading(const QDate& day) {
    return QLocale().toString(day, QStringLiteral("ddd")) + QLatin1Char(' ') + dates::toShort(day);
}

Drawing draw(db::Connection& c, const QDate& startDate, int columns) {
    if (!startDate.isValid()) throw db::Error(QStringLiteral("The calendar's first day is not a valid date."));
    Drawing d;
    d.startDate = startDate;
    d.columns = std::max(1, columns);
    const QDate firstDate = startDate.addDays(-1);
    for (int j = 1; j < d.columns; ++j) d.days << firstDate.addDays(j);

    // The rooms and their bookings from one moment, the change counter read once.
    const db::ReadTogether together(c);
    db::Recordset rooms = c.open(QStringLiteral("Select * from qRoomTypes Order by RoomName"));
    d.rooms.reserve(rooms.recordCount());
    QHash<qint64, int> rowOfRoom;
    for (; !rooms.eof(); rooms.moveNext()) {
        Room r;
        r.roomNo = db::toLong(rooms.value(QStringLiteral("RoomNo")));
        r.roomName = db::toText(rooms.value(QStringLiteral("RoomName")));
        r.roomType = db::toText(rooms.value(QStringLiteral("RoomType")));
        rowOfRoom.insert(r.roomNo, int(d.rooms.size()));
        d.rooms << r;
    }
    d.cells.assign(size_t(d.rooms.size()) * size_t(d.days.size()), Cell{});
    if (d.rooms.isEmpty() || d.days.isEmpty()) return d;

    // The period starts the night before the first day column and ends after the last.
    const QList<qint64> busy = occupancy::busyKeys(c, firstDate, firstDate.addDays(d.columns), occupancy::Key::BookingNo);
    // A booking with several rooms comes once per room; each number once is enough for In.
    QList<qint64> keys(QSet<qint64>(busy.cbegin(), busy.cend()).values());
    std::sort(keys.begin(), keys.end());

    // BookingNo after RoomName: where two bookings share a room's night, the later one
    // is read last and shows, the same on every desk.
    db::Recordset rs = c.open(QStringLiteral("Select * from qGraphicalBookings Where BookingNo In (") +
                              occupancy::joinKeys(keys) + QStringLiteral(") Order By RoomName, BookingNo"));
    const int dayCount = int(d.days.size());
    for (; !rs.eof(); rs.moveNext()) {
        // A booked room shows in the row of its own room, found by its number: two rooms
        // may carry the same name.
        const auto row = rowOfRoom.constFind(db::toLong(rs.value(QStringLiteral("RoomNo"))));
        if (row == rowOfRoom.cend()) continue;
        const QDate arrival = db::toDate(rs.value(QStringLiteral("BookDate")));
        const qint64 nights = db::toLong(rs.value(QStringLiteral("Days")));
        if (!arrival.isValid() || nights <= 0) continue;
        // The nights arrival + m, m = 0 .. nights - 1, that are day columns.
        const qint64 from = std::max<qint64>(0, d.days.first().daysTo(arrival));
        const qint64 to = std::min<qint64>(dayCount, d.days.first().daysTo(arrival) + nights);
        if (from >= to) continue;
        const qint64 bookingNo = db::toLong(rs.value(QStringLiteral("BookingNo")));
        const QString text = db::toText(rs.value(QStringLiteral("Surname"))) + QStringLiteral(" [") +
                             QString::number(bookingNo) + QLatin1Char(']');
        const QVariant status = rs.value(QStringLiteral("Status"));
        for (qint64 j = from; j < to; ++j) {
            Cell& cell = d.cells[size_t(*row) * size_t(dayCount) + size_t(j)];
            cell.bookingNo = bookingNo;
            cell.text = text;
            cell.status = status;
        }
    }
    return d;
}

// ---- Model ------------------------------------------------------------------------------

Model::Model(QObject* parent) : QAbstractTableModel(parent) {}

void Model::setDrawing(Drawing d) {
    beginResetModel();
    drawing_ = std::move(d);
    mark_ = QPersistentModelIndex();
    endResetModel();
}

void Model::setMark(const QModelIndex& current) {
    const QModelIndex old = mark_;
    mark_ = current.isValid() && current.model() == this ? QPersistentModelIndex(current) : QPersistentModelIndex();
    if (old.isValid()) emit dataChanged(old, old);
    if (mark_.isValid()) emit dataChanged(mark_, mark_);
}

int Model::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(drawing_.rooms.size()); }
int Model::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(drawing_.days.size()); }

QVariant Model::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const Cell& cell = drawing_.cell(index.row(), index.column());
    const bool marked = index == mark_;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return cell.text;
    case Qt::AccessibleTextRole:
        // A reader hears the room and day with the booking, or that the night is free.
        return drawing_.rooms.at(index.row()).roomName + QStringLiteral(", ") +
               Drawing::heading(drawing_.days.at(index.column())) + QStringLiteral(": ") +
               (cell.booked() ? cell.text : QStringLiteral("Available"));
    case Qt::BackgroundRole: return cell.booked() ? statusColour(cell.status) : emptyColour();
    case Qt::ForegroundRole: return QColor(Qt::black);
    case Qt::FontRole:
        if (marked && cell.booked()) {
            QFont f = font_;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::DecorationRole:
        if (marked && !cell.booked()) return picture_;
        return {};
    case Qt::TextAlignmentRole: return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant Model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount()) return {};
        switch (role) {
        case Qt::DisplayRole: return Drawing::heading(drawing_.days.at(section));
        case Qt::TextAlignmentRole: return int(Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
        }
    }
    if (section < 0 || section >= rowCount()) return {};
    switch (role) {
    case Qt::DisplayRole: return drawing_.rooms.at(section).caption();
    case Qt::BackgroundRole: return emptyColour();
    case Qt::ForegroundRole: return QColor(Qt::black);
    case Qt::TextAlignmentRole: return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

Qt::ItemFlags Model::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- Delegate ---------------------------------------------------------------------------

void Delegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The status colour stays visible on the chosen cell.
    opt.state &= ~QStyle::State_Selected;
    const QPixmap picture = qvariant_cast<QPixmap>(index.data(Qt::DecorationRole));
    if (!picture.isNull()) {
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        opt.icon = QIcon();
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    else
        QStyledItemDelegate::paint(painter, opt, index);
    if (!picture.isNull()) {
        const QSize size = picture.deviceIndependentSize().toSize().boundedTo(option.rect.size() - QSize(2, 2));
        QRect target(QPoint(0, 0), size);
        target.moveCenter(option.rect.center());
        painter->drawPixmap(target, picture);
    }
}

}  // namespace calendargrid
