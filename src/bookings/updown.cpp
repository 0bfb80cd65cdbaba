/*
 * A QSpinBox used only for its arrows: its own text is hidden and cannot be typed into, and each
 * new value is written into a separate QLineEdit, the buddy. shown_ holds the last value, so each
 * change can record its difference in lastStep_. followBuddy moves the arrows to the buddy's
 * number with signals blocked, so the change handler does not run. Press, release and timer
 * overrides stop an arrow held down from repeating once a message has appeared since the press.
 */
#include "bookings/updown.h"

#include "platform/desktop/prompts.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSpinBox>

UpDown::UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent) : QSpinBox(parent), buddy_(buddy) {
    setRange(minimum, maximum);
    setSingleStep(1);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setFocusPolicy(Qt::StrongFocus);
    // Without keyboard tracking, valueChanged is not emitted for partly typed text; together with
    // validate, only arrows and keys change the value.
    setKeyboardTracking(false);
    // The number is shown by the box; the arrows' own text field stays out of sight.
    lineEdit()->setStyleSheet(QStringLiteral("background: transparent; color: transparent; border: none;"));
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    // Set before followBuddy, so lastStep_ is measured from the value actually shown.
    shown_ = value();
    followBuddy();
    connect(this, &QSpinBox::valueChanged, this, [this](int v) {
        // For example, going from 5 to 6 gives +1.
        lastStep_ = v - shown_;
        shown_ = v;
        if (buddy_) buddy_->setText(QString::number(v));
    });
}

void UpDown::followBuddy() {
    if (!buddy_) return;
    bool ok = false;
    const int v = buddy_->text().trimmed().toInt(&ok);
    // Text that is not a whole number leaves the arrows where they were.
    if (!ok) return;
    // Blocked so the buddy is not rewritten and lastStep_ stays as it was; setValue clamps to the
    // range, so 15 in 1..10 leaves shown_ at 10.
    const QSignalBlocker block(this);
    setValue(v);
    shown_ = value();
}

QSize UpDown::sizeHint() const {
    // Wide enough for the arrows alone.
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    // Measures the up arrow in a nominal 100-pixel-wide box; the width returned is that arrow's
    // width, at least 12, plus 3.
    opt.rect = QRect(0, 0, 100, QSpinBox::sizeHint().height());
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, this);
    return {std::max(up.width(), 12) + 3, QSpinBox::sizeHint().height()};
}

QSize UpDown::minimumSizeHint() const { return sizeHint(); }

QValidator::State UpDown::validate(QString& input, int& pos) const {
    Q_UNUSED(pos);
    // Accepts only the current value's own text, so every typed edit is rejected.
    return input == textFromValue(value()) ? QValidator::Acceptable : QValidator::Invalid;
}

void UpDown::mousePressEvent(QMouseEvent* event) {
    held_ = true;
    // Message count at the press; timerEvent compares against it to see whether a message appeared
    // since.
    messagesAtPress_ = prompts::messagesShown();
    QSpinBox::mousePressEvent(event);
}

void UpDown::mouseReleaseEvent(QMouseEvent* event) {
    held_ = false;
    QSpinBox::mouseReleaseEvent(event);
}

void UpDown::timerEvent(QTimerEvent* event) {
    // The spin box repeats a held arrow from its timer. Once a message has appeared, the modal box
    // took the real release, so a synthetic release is sent; mouseReleaseEvent then clears held_
    // and the base class stops repeating.
    if (held_ && prompts::messagesShown() != messagesAtPress_) {
        // The release went to the message box: the arrow is let go of here instead.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &release);
        return;
    }
    QSpinBox::timerEvent(event);
}
