#include "core/listview.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Rows sort on their text, without regard to case, as the hotel's staff read them.
class TextItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(c).compare(other.text(c), Qt::CaseInsensitive) < 0;
    }
};

constexpr int KeyRole = Qt::UserRole + 1;

// Rows tall enough for an accented capital (Ö, É, Å): in some fonts (DejaVu Sans, a
// desktop's usual font) its accent reaches above the font's ascent, and a row only as
// tall as the font cut it off, so "Özil" read as "Ozil".
class AccentRoom : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics fm(option.font);
        const int over = std::max(0, -fm.tightBoundingRect(QStringLiteral("\u00C5\u00D6\u00C9")).top() - fm.ascent());
        size.setHeight(size.height() + 2 * over);
        return size;
    }
};

class CursorGuard : public QObject {
public:
    explicit CursorGuard(QAbstractItemView* view) : QObject(view), view_(view) { view->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != view_ || e->type() != QEvent::FocusIn || view_->currentIndex().isValid() || !view_->selectionModel())
            return false;
        // The view's own handling first (it sets a current row without selecting it),
        // then that row is taken back.
        static_cast<QObject*>(view_)->event(e);
        const QModelIndex current = view_->currentIndex();
        if (current.isValid() && !view_->selectionModel()->isSelected(current))
            view_->selectionModel()->clearCurrentIndex();
        return true;
    }

private:
    QAbstractItemView* view_;
};

class EnterOpens : public QObject {
public:
    explicit EnterOpens(QAbstractItemView* view) : QObject(view), view_(view) { view->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != view_ || e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (!enter || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        const QPersistentModelIndex current = view_->currentIndex();
        if (!current.isValid()) return false;
        // Asked again after the click, which may have reloaded the rows or closed the window.
        QPointer<QAbstractItemView> view = view_;
        emit view->clicked(current);
        if (view && current.isValid()) emit view->doubleClicked(current);
        return true;
    }

private:
    QAbstractItemView* view_;
};

}  // namespace

namespace listview {
void noCurrentUntilMoved(QAbstractItemView* view) { new CursorGuard(view); }
void enterOpens(QAbstractItemView* view) { new EnterOpens(view); }
}  // namespace listview

ListView::ListView(QTreeWidget* tree) : QObject(tree), tree_(tree) {
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setItemDelegate(new AccentRoom(tree_));
    tree_->setAllColumnsShowFocus(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSortingEnabled(false);
    tree_->header()->setSectionsClickable(true);
    tree_->header()->setSortIndicatorShown(false);
    tree_->setColumnCount(0);
    connect(tree_->header(), &QHeaderView::sectionClicked, this, &ListView::headerClicked);
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { rowPicked(item); });
    // A row moved to with the keyboard counts as picked; the current row Qt sets when
    // the list merely gets the focus does not.
    tree_->installEventFilter(this);
    viewport_ = tree_->viewport();
    viewport_->installEventFilter(this);
    listview::noCurrentUntilMoved(tree_);
}

void ListView::setColumns(const QStringList& headers, const QList<double>& widths) {
    if (tree_->headerItem() && tree_->columnCount() > 0 && !tree_->headerItem()->text(0).isEmpty()) return;
    tree_->setColumnCount(int(headers.size()));
    tree_->setHeaderLabels(headers);
    widths_ = widths;
    needed_.clear();
    layoutColumns();
}

int ListView::columnCount() const {
    return tree_->headerItem() && !tree_->headerItem()->text(0).isEmpty() ? tree_->columnCount() : 0;
}

int ListView::neededWidth(int column) {
    if (needed_.size() != tree_->columnCount()) {
        needed_.clear();
        for (int i = 0; i < tree_->columnCount(); ++i) {
            // A little air beyond the text, so that neighbouring columns do not touch.
            const int air = tree_->fontMetrics().horizontalAdvance(QLatin1Char('x'));
            needed_ << std::max(tree_->header()->sectionSizeHint(i),
                                static_cast<const QAbstractItemView*>(tree_)->sizeHintForColumn(i)) +
                           air;
        }
    }
    return needed_.value(column);
}

void ListView::layoutColumns() {
    const int total = tree_->viewport()->width();
    const int n = std::min(int(widths_.size()), tree_->columnCount());
    QList<int> width(n, 0), slack(n, 0);
    int sum = 0, slackSum = 0;
    for (int i = 0; i < n; ++i) {
        tree_->setColumnHidden(i, widths_[i] <= 0);
        if (widths_[i] <= 0) continue;
        const int share = std::max({24, int(total * widths_[i]), int(minimumWidths_.value(i))});
        width[i] = std::max(share, neededWidth(i));
        slack[i] = std::max(0, share - neededWidth(i));
        sum += width[i];
        slackSum += slack[i];
    }
    // A column that needs more than its share takes it from those that have room to spare.
    const int excess = std::min(sum - total, slackSum);
    if (excess > 0) {
        int left = excess;
        for (int i = 0; i < n; ++i) {
            const int give = int(qint64(excess) * slack[i] / slackSum);
            width[i] -= give;
            slack[i] -= give;
            left -= give;
        }
        for (int i = 0; i < n && left > 0; ++i) {
            const int give = std::min(left, slack[i]);
            width[i] -= give;
            left -= give;
        }
    }
    for (int i = 0; i < n; ++i)
        if (width[i] > 0) tree_->setColumnWidth(i, width[i]);
}

void ListView::rowsChanged() {
    needed_.clear();
    // Once the window has added its rows, not once a row.
    if (relayoutQueued_) return;
    relayoutQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            relayoutQueued_ = false;
            layoutColumns();
        },
        Qt::QueuedConnection);
}

bool ListView::showSelected(const std::function<bool(const QTreeWidgetItem*)>& matches) {
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree_->topLevelItem(i);
        if (!matches(item)) continue;
        const QSignalBlocker block(tree_);
        tree_->setCurrentItem(item);
        item->setSelected(true);
        return true;
    }
    return false;
}

void ListView::setMinimumColumnWidth(int column, int pixels) {
    if (column < 0) return;
    while (minimumWidths_.size() <= column) minimumWidths_ << 0;
    minimumWidths_[column] = pixels;
    layoutColumns();
}

bool ListView::eventFilter(QObject* o, QEvent* e) {
    // The viewport is compared as it was at the start: its events still arrive while the
    // tree is being destroyed, when no member of the tree may be called any more.
    if (o == viewport_ && e->type() == QEvent::Resize) layoutColumns();
    if (o == tree_ && e->type() == QEvent::KeyRelease) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Space:
            if (QTreeWidgetItem* item = tree_->currentItem(); item && item->isSelected()) rowPicked(item);
            break;
        default: break;
        }
    }
    return QObject::eventFilter(o, e);
}

void ListView::clear() {
    const QSignalBlocker block(tree_);
    tree_->clear();
    running_ = 0;
    forgetSelection();
    rowsChanged();
}

QTreeWidgetItem* ListView::addRow(const QStringList& texts) {
    auto* item = new TextItem(texts);
    item->setData(0, KeyRole, QStringLiteral("K%1").arg(++running_));
    const QSignalBlocker block(tree_);
    int at = 0;
    if (sortColumn_ >= 0) {
        // Straight into its sorted place, ahead of rows that sort equal to it (where
        // inserting at the top and sorting again would put it), without sorting the
        // whole list once per row.
        const QString key = item->text(sortColumn_);
        auto precedes = [&](const QTreeWidgetItem* row) {
            const int c = row->text(sortColumn_).compare(key, Qt::CaseInsensitive);
            return ascending_ ? c < 0 : c > 0;
        };
        int lo = 0, hi = tree_->topLevelItemCount();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (precedes(tree_->topLevelItem(mid)))
                lo = mid + 1;
            else
                hi = mid;
        }
        at = lo;
    }
    tree_->insertTopLevelItem(at, item);
    rowsChanged();
    return item;
}

QTreeWidgetItem* ListView::appendRow(const QStringList& texts) {
    auto* item = new TextItem(texts);
    item->setData(0, KeyRole, QStringLiteral("K%1").arg(++running_));
    const QSignalBlocker block(tree_);
    tree_->addTopLevelItem(item);
    if (sortColumn_ >= 0) tree_->sortItems(sortColumn_, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    rowsChanged();
    return item;
}

int ListView::rowCount() const { return tree_->topLevelItemCount(); }

void ListView::sortBy(int column, bool ascending) {
    sortColumn_ = column;
    ascending_ = ascending;
    tree_->header()->setSortIndicatorShown(true);
    tree_->header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    tree_->sortItems(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ListView::headerClicked(int column) {
    // The clicked column becomes the sort key and the order flips on every click.
    sortBy(column, !ascending_);
}

void ListView::forgetSelection() {
    selected_ = 0;
    selectedText_.clear();
}

void ListView::rowPicked(QTreeWidgetItem* item) {
    if (!item) return;
    selectedText_ = item->text(0);
    selected_ = selectedText_.toLongLong();
    if (onRowClicked) onRowClicked(item);
}

QString ListView::itemKey(const QTreeWidgetItem* item) { return item ? item->data(0, KeyRole).toString() : QString(); }
