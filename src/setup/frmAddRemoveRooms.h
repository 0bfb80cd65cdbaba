#pragma once
#include "core/forms.h"
#include "core/tableeditor.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The hotel's rooms: name, type and attribute. Removing a room removes its booking
// lines (and the venue bookings made for them).
class frmAddRemoveRooms : public TableEditor, public DefaultInstance<frmAddRemoveRooms> {
    Q_OBJECT
public:
    frmAddRemoveRooms();

    QLabel* Label1 = nullptr;
    QLineEdit* txtRoomNo = nullptr;  // the new room's name
    QLabel* Label2 = nullptr;
    QComboBox* cboRoomType = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtRoomAttribute = nullptr;

protected:
    void loadLookups(db::Connection& c) override;
    QStringList rowTexts(const QVariantList& row) const override;
    bool checkInsert() override;
    bool insertRow(db::Connection& c) override;
    QVariantList editValues() const override;
    bookings::WriteResult deleteRows(db::Connection& c, qint64 key) override;
};
