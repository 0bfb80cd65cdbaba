#pragma once
#include "core/forms.h"
#include "core/tableeditor.h"

class QLabel;
class QLineEdit;

// The hotel's bookable places as a whole (restaurant, function room, bar). Removing a
// venue removes its details and every venue booking made for them.
class frmVenues : public TableEditor, public DefaultInstance<frmVenues> {
    Q_OBJECT
public:
    frmVenues();

    QLabel* Label2 = nullptr;
    QLineEdit* txtVenue = nullptr;

protected:
    QStringList rowTexts(const QVariantList& row) const override;
    bool checkInsert() override;
    bool insertRow(db::Connection& c) override;
    QVariantList editValues() const override;
    bookings::WriteResult deleteRows(db::Connection& c, qint64 key) override;
};
