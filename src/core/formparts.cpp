#include "core/formparts.h"

#include <QBoxLayout>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

namespace formparts {

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLabel* boldLabel(QWidget* parent, const QString& name, const QString& text) {
    QLabel* l = label(parent, name, text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, QWidget* buddy) {
    QLabel* l = label(parent, name, text);
    if (buddy) l->setBuddy(buddy);
    return l;
}

QTreeWidget* list(QWidget* parent, const QString& name, const QString& accessibleName) {
    auto* t = new QTreeWidget(parent);
    t->setObjectName(name);
    t->setAccessibleName(accessibleName);
    return t;
}

QLineEdit* lockedBox(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(name);
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

Heading heading(QWidget* parent, const QString& pictureName, const QString& picture, const QString& titleName,
                const QString& title, const QString& lineName, const QString& line, const QString& ruleName) {
    Heading h;
    h.picture = label(parent, pictureName, QString());
    h.picture->setPixmap(QPixmap(picture));
    h.picture->setAccessibleName(title);
    h.title = label(parent, titleName, title);
    QFont f = h.title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    h.title->setFont(f);
    h.line = label(parent, lineName, line);
    h.line->setWordWrap(true);
    h.rule = new QFrame(parent);
    h.rule->setObjectName(ruleName);
    h.rule->setFrameShape(QFrame::HLine);
    h.rule->setFrameShadow(QFrame::Sunken);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(h.title);
    texts->addWidget(h.line);
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(h.picture, 0, Qt::AlignTop);
    top->addSpacing(6);
    top->addLayout(texts, 1);
    auto* all = new QVBoxLayout;
    all->addLayout(top);
    all->addWidget(h.rule);
    h.layout = all;
    return h;
}

}  // namespace formparts
