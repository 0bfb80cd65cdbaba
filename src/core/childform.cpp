#include "core/childform.h"

#include "core/formparts.h"
#include "core/forms.h"
#include "core/frame.h"

#include "core/listview.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <cmath>

ChildForm::ChildForm(const QString& windowKey, QWidget* parent) : QWidget(parent), key_(windowKey) {}

ChildForm::~ChildForm() { frame::childUnloaded(key_); }

int ChildForm::px(int twips) { return int(std::lround(twips * formparts::fontScale() / 15.0)); }

int ChildForm::twips(int pixels) { return int(std::lround(pixels * 15.0 / formparts::fontScale())); }

void ChildForm::closeChild() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

ChildForm::ListPage ChildForm::makeListPage(const QString& tabName, const QString& caption) {
    ListPage p;
    p.tab = new QTabWidget(this);
    p.tab->setObjectName(tabName);
    p.tab->addTab(new QWidget(p.tab), caption);
    p.tab->setFocusPolicy(Qt::NoFocus);
    p.tab->tabBar()->setFocusPolicy(Qt::NoFocus);
    p.tab->tabBar()->setElideMode(Qt::ElideRight);
    p.tab->tabBar()->setExpanding(false);

    p.list = new QTreeWidget(this);
    p.list->setObjectName(QStringLiteral("ListView1"));
    p.list->setAccessibleName(caption);
    p.view = new ListView(p.list);
    p.list->header()->setSectionsMovable(false);

    p.frame = new QGroupBox(this);
    p.frame->setObjectName(QStringLiteral("fraOptions"));
    forms::setOpeningFocus(this, {p.list});
    return p;
}

int ChildForm::layoutListPage(QWidget* tab, QWidget* list, QWidget* frame, int frameHeight) {
    const int W = width();
    const int H = height();
    const int listHeight = std::max(0, H - px(2130));
    list->setGeometry(px(200), px(550), std::max(0, W - px(500)), listHeight);
    tab->setGeometry(px(100), px(100), std::max(0, W - px(300)), listHeight + px(580));
    const int frameWidth = std::max(0, W - px(300));
    frame->setGeometry(px(100), listHeight + px(700), frameWidth, px(frameHeight));
    return frameWidth;
}

int ChildForm::buttonHeight(const QWidget* sample) { return std::max(px(375), sample->sizeHint().height()); }

void ChildForm::placeRightButtons(QWidget* close, QWidget* help, QWidget* refresh, int frameWidth, int top) {
    const int h = buttonHeight(close);
    close->setGeometry(frameWidth - px(1240), top, px(1095), h);
    help->setGeometry(frameWidth - px(2435), top, px(1095), h);
    refresh->setGeometry(frameWidth - px(3630), top, px(1095), h);
}
