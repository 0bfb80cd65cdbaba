#include "bookings/calendargrid.h"

#include "platform/storedvalues.h"

#include <QFont>
#include <QPainter>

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
