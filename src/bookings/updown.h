#pragma once
// An up-down control: a pair of arrows bound to a locked box. Stepping it writes the new
// number into the box; the box itself cannot be typed into. The arrows take the focus
// (the box does not), so the keyboard's arrow keys step them.
#include <QSpinBox>

class QLineEdit;

class UpDown : public QSpinBox {
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);

    QLineEdit* buddy() const { return buddy_; }
    // Follows the box after the program has written it, without a change signal. A
    // number outside the range leaves the arrows at the nearest end; the box keeps it.
    void followBuddy();
    // What the last change by the arrows or keys did to the number (+1 for one step up).
    int lastStep() const { return lastStep_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // An arrow held down steps again and again; once a step has shown a message (the
    // file could not be reached) it steps no more, so one click gives one message.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // Nothing can be typed: the arrows are the only way to change the number.
    QValidator::State validate(QString& input, int& pos) const override;

private:
    QLineEdit* buddy_;
    bool held_ = false;
    int messagesAtPress_ = 0;
    int shown_ = 0;
    int lastStep_ = 0;
};
