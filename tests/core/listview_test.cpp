#include "core/listview.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QStringList column(QTreeWidget& t, int c) {
    QStringList out;
    for (int i = 0; i < t.topLevelItemCount(); ++i) out << t.topLevelItem(i)->text(c);
    return out;
}

struct Fill {
    QTreeWidget tree;
    ListView list{&tree};
    Fill() { list.setColumns({"Key", "Name"}, {0, 0.9}); }
    void add(const QStringList& names) {
        int key = 1;
        for (const QString& n : names) list.addRow({QString::number(key++), n});
    }
};

TEST(ListViewBehaviour, RowsGoOnTopUntilSortedThenIntoTheirPlace) {
    Fill f;
    f.add({"b", "a", "c"});
    EXPECT_EQ(column(f.tree, 1), QStringList({"c", "a", "b"})) << "unsorted: the reverse of the query";
    EXPECT_TRUE(f.tree.isColumnHidden(0)) << "the key column is hidden";
    EXPECT_EQ(ListView::itemKey(f.tree.topLevelItem(0)), "K3");

    // Header clicks flip the order each time; texts compare without regard to case.
    emit f.tree.header()->sectionClicked(1);
    EXPECT_EQ(column(f.tree, 1), QStringList({"c", "b", "a"}));
    emit f.tree.header()->sectionClicked(1);
    EXPECT_EQ(column(f.tree, 1), QStringList({"a", "b", "c"}));

    // Rows added to a sorted list land where a full sort would put them, equal ones
    // ahead of the rows already there.
    for (bool ascending : {true, false}) {
        Fill g;
        g.list.sortBy(1, ascending);
        const QStringList names = {"Smith", "adams", "Brown", "smith", "Adams", "zed", "Brown", ""};
        g.add(names);
        QTreeWidget reference;
        ListView ref(&reference);
        ref.setColumns({"Key", "Name"}, {0, 0.9});
        int key = 1;
        for (const QString& n : names) {
            ref.addRow({QString::number(key++), n});
            reference.sortItems(1, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        }
        EXPECT_EQ(column(g.tree, 0), column(reference, 0)) << (ascending ? "ascending" : "descending");
    }
}

TEST(ListViewBehaviour, ClickRemembersTheKeyAndAReloadForgetsIt) {
    Fill f;
    f.add({"a", "b"});
    EXPECT_EQ(f.list.selectedKey(), 0);
    emit f.tree.itemClicked(f.tree.topLevelItem(0), 1);
    EXPECT_EQ(f.list.selectedKey(), 2);
    f.list.clear();
    EXPECT_EQ(f.list.selectedKey(), 0);
    EXPECT_EQ(f.list.rowCount(), 0);
}

// A row is tall enough for the accent of a capital (Ö, É, Å) that reaches above the
// font's ascent, as DejaVu Sans's do, whatever font and size the list has: drawn centred
// in a row only as tall as the font, "Özil" lost its dots and read "Ozil".
TEST(ListViewBehaviour, RowsHaveRoomForTheAccentsOfCapitals) {
    for (const char* family : {"DejaVu Sans", "Liberation Sans"}) {
        for (int points : {8, 9, 11, 14}) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(points));
            Fill f;
            f.tree.setFont(QFont(QString::fromLatin1(family), points));
            f.add({QString::fromUtf8("\u00D6zil, Cy"), QString::fromUtf8("\u00C5se, \u00C9mile")});
            f.tree.resize(400, 200);
            f.tree.show();
            const QFontMetrics fm(f.tree.font());
            const int top = -fm.tightBoundingRect(QString::fromUtf8("\u00C5\u00D6\u00C9")).top();
            const int over = std::max(0, top - fm.ascent());
            const int row = f.tree.visualItemRect(f.tree.topLevelItem(0)).height();
            EXPECT_GE(row, fm.height() + 2 * over) << "accent above the ascent by " << over << " px";
        }
    }
}

}  // namespace

// Enter on the current row does what a double-click does, the click before it included,
// for Return and the keypad's Enter; with no current row Enter is the window's (its
// default button), and Ctrl or Alt with it opens nothing.
TEST(ListViewBehaviour, EnterOnTheCurrentRowIsADoubleClickElseTheWindowsDefault) {
    QDialog dialog;
    auto* tree = new QTreeWidget(&dialog);
    ListView list(tree);
    list.setColumns({"Key", "Name"}, {0, 0.9});
    list.addRow({"1", "a"});
    list.addRow({"2", "b"});
    auto* fallback = new QPushButton("Close", &dialog);
    fallback->setDefault(true);
    listview::enterOpens(tree);
    QStringList seen;
    QObject::connect(tree, &QTreeWidget::itemClicked, [&](QTreeWidgetItem* i) { seen << "click " + i->text(1); });
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, [&](QTreeWidgetItem* i) { seen << "open " + i->text(1); });
    QObject::connect(fallback, &QPushButton::clicked, [&] { seen << "default"; });
    dialog.show();
    tree->setFocus();

    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(seen, QStringList({"default"})) << "no current row yet";
    seen.clear();
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Down);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList expected;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, {"click a", "open a"}},
        {Qt::Key_Enter, Qt::KeypadModifier, {"click a", "open a"}},
        {Qt::Key_Return, Qt::ControlModifier, {}},
        {Qt::Key_Return, Qt::AltModifier, {}},
    };
    for (const auto& c : cases) {
        seen.clear();
        QTest::keyClick(tree, c.key, c.modifiers);
        EXPECT_EQ(seen, c.expected) << int(c.key) << " " << int(c.modifiers);
    }
    EXPECT_EQ(list.selectedKey(), 1);
}
