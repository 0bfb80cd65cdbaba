#pragma once
#include "core/forms.h"
#include "core/tableeditor.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The bookable parts of each venue (a table, a corner of a room). Venue bookings are
// always made for one of these; removing a detail removes its venue bookings.
class frmVenueDetails : public TableEditor, public DefaultInstance<frmVenueDetails> {
    Q_OBJECT
public:
    frmVenueDetails();

    QLabel* Label1 = nullptr;
    QComboBox* cboVenue = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtVenueDetail = nullptr;
    QLabel* Label3 = nullptr;

protected:
    void loadLookups(db::Connection& c) override;
    QStringList rowTexts(const QVariantList& row) const override;
    bool checkInsert() override;
    bool insertRow(db::Connection& c) override;
    QVariantList editValues() const override;
    bookings::WriteResult deleteRows(db::Connection& c, qint64 key) override;
};
