#pragma once
#include "core/forms.h"

#include <QWidget>

class QLabel;
class QTimer;

// The splash window: a picture shown while the program finds its database.
class frmSplash : public QWidget, public DefaultInstance<frmSplash> {
    Q_OBJECT
public:
    frmSplash();
    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;

public Q_SLOTS:
    void Timer1_Timer();
};
