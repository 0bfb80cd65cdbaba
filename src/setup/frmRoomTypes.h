#pragma once
#include "core/forms.h"
#include "core/tableeditor.h"

class QLabel;
class QLineEdit;

// The hotel's room types: the categories every room belongs to and by which the rates
// are set. Removing a type removes its rooms with their booking lines and its rates.
class frmRoomTypes : public TableEditor, public DefaultInstance<frmRoomTypes> {
    Q_OBJECT
public:
    frmRoomTypes();

    QLabel* Label2 = nullptr;
    QLineEdit* txtRoomRate = nullptr;  // the new room type's name

protected:
    QStringList rowTexts(const QVariantList& row) const override;
    bool checkInsert() override;
    bool insertRow(db::Connection& c) override;
    QVariantList editValues() const override;
    bookings::WriteResult deleteRows(db::Connection& c, qint64 key) override;
};
