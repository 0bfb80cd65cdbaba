#pragma once
// A working window that opens inside the main window (a child window). It carries the
// key of its Window-list item; its unloading takes the item out of the list again.
#include <QWidget>

class ChildForm : public QWidget {
    Q_OBJECT
public:
    explicit ChildForm(const QString& windowKey, QWidget* parent = nullptr);
    ~ChildForm() override;
    QString windowKey() const { return key_; }

private:
    QString key_;
};
