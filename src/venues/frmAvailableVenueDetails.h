#pragma once
#include "core/forms.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The free details of a venue at one day and time, one description per line, as the
// venue booking editor found them. It only shows them; the user picks one by hand.
class frmAvailableVenueDetails : public QDialog, public DefaultInstance<frmAvailableVenueDetails> {
    Q_OBJECT
public:
    frmAvailableVenueDetails();

    void loadinitialdata(const QString& details);

    QLabel* Label1 = nullptr;
    QPlainTextEdit* txtVenueDetails = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* cmdOk = nullptr;
};
