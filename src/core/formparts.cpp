#include "core/formparts.h"

#include "platform/desktop/fonts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFont>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace formparts {

double fontScale() {
    // The pixels of the desktop's font as drawn (its points at the screen's dots an inch).
    const double pixels = QFontInfo(QApplication::font()).pixelSize();
    return std::max(1.0, pixels / 11.0);
}

int scaled(int pixels) { return int(std::lround(pixels * fontScale())); }

QFont windowFont() {
    QFont f = QApplication::font();
    f.setFamily(fonts::metricFamily(QStringLiteral("Arial")));
    return f;
}

namespace {

double luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& wanted, const QColor& background, double ratio) {
    return readableOn(wanted, QList<QColor>{background}, ratio);
}

QColor readableOn(const QColor& wanted, const QList<QColor>& backgrounds, double ratio) {
    if (backgrounds.isEmpty()) return wanted;
    auto readsOnAll = [&](const QColor& c) {
        return std::all_of(backgrounds.begin(), backgrounds.end(),
                           [&](const QColor& b) { return contrast(c, b) >= ratio; });
    };
    if (readsOnAll(wanted)) return wanted;
    // Towards white on dark backgrounds, towards black on light ones, in small steps,
    // so the colour keeps as much of itself as it can.
    double light = 0;
    for (const QColor& b : backgrounds) light += luminance(b);
    const QColor target = light / backgrounds.size() < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor c = QColor::fromRgbF(float(wanted.redF() + (target.redF() - wanted.redF()) * t),
                                          float(wanted.greenF() + (target.greenF() - wanted.greenF()) * t),
                                          float(wanted.blueF() + (target.blueF() - wanted.blueF()) * t));
        if (readsOnAll(c)) return c;
    }
    return target;
}

QList<QColor> faces(const QPalette& palette) {
    const QColor button = palette.color(QPalette::Button);
    return {palette.color(QPalette::Window), button, button.lighter(150)};
}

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
