#pragma once
// The one way the program's list views behave: the row's key in a hidden first column,
// rows inserted at the top (so an unsorted list shows a query's rows in reverse), a
// header click sorting on that column's text and flipping the order, and the key of
// the clicked row remembered until the next reload. A list has no current row until the
// user clicks one or moves with the keys (the first Down picks the first row), so the
// row the keys move from is always the one shown as selected; columns are never
// narrower than their heading and texts where the list has room for them.
#include <QObject>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QTreeWidget;
class QTreeWidgetItem;

namespace listview {
// Keeps the view without a current row (or cell) when it merely gets the focus: Qt
// would put one on the first row without selecting it, and the first Down would then
// pick the second. The first key that moves picks the first row instead.
void noCurrentUntilMoved(QAbstractItemView* view);
// Enter (Return or the keypad's Enter) on the current row or cell does what a
// double-click on it does: the view emits clicked, then doubleClicked, for that index,
// as the mouse would. For views whose double-click opens or picks something; elsewhere
// Enter stays the window's (its default button). Without a current row Enter passes on.
void enterOpens(QAbstractItemView* view);
}  // namespace listview

class ListView : public QObject {
    Q_OBJECT
public:
    explicit ListView(QTreeWidget* tree);

    QTreeWidget* tree() const { return tree_; }

    // Sets the columns only when the list has none yet. widths are fractions of the
    // list's width; 0 hides the column (the key column).
    void setColumns(const QStringList& headers, const QList<double>& widths);
    int columnCount() const;

    // Empties the list and forgets the remembered key.
    void clear();
    // Inserts a row at the top; texts[0] is the key. Its item key is "K" + running number.
    QTreeWidgetItem* addRow(const QStringList& texts);
    // Adds a row below the last one, for lists that keep the query's own order.
    QTreeWidgetItem* appendRow(const QStringList& texts);
    int rowCount() const;

    // Sorts on a column (texts compared without regard to case) and switches sorting on.
    void sortBy(int column, bool ascending);
    int sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return ascending_; }

    // The key (first column) of the last clicked row; 0 when none.
    qint64 selectedKey() const { return selected_; }
    QString selectedKeyText() const { return selectedText_; }
    void forgetSelection();

    // Called with the row whenever the user picks a row (click or keyboard).
    std::function<void(QTreeWidgetItem*)> onRowClicked;

    // Shows the first row that matches as the current and selected one (the row a window
    // still acts on after a reload), without counting it as picked again. False when no
    // row matches; the list then shows none selected.
    bool showSelected(const std::function<bool(const QTreeWidgetItem*)>& matches);

    // Lays the column widths out again from the list's current width: each column its
    // share, widened to its heading and its widest text where the others can give up
    // room they do not need; the list scrolls sideways only when even that does not fit.
    void layoutColumns();
    // A column never narrower than pixels, whatever its share of the width (a time of
    // day in a 12-hour locale is wider than in a 24-hour one).
    void setMinimumColumnWidth(int column, int pixels);

    static QString itemKey(const QTreeWidgetItem* item);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void headerClicked(int column);
    void rowPicked(QTreeWidgetItem* item);
    void rowsChanged();
    int neededWidth(int column);

    QTreeWidget* tree_;
    QObject* viewport_ = nullptr;
    QList<double> widths_;
    QList<int> minimumWidths_;
    int running_ = 0;
    int sortColumn_ = -1;
    bool ascending_ = true;
    qint64 selected_ = 0;
    QString selectedText_;
    QList<int> needed_;  // heading and widest text of each column, measured once per change of rows
    bool relayoutQueued_ = false;
};
