#pragma once
#include "core/forms.h"
#include "core/tableeditor.h"

class QLabel;
class QLineEdit;

// The hotel's pricing seasons (names only). Removing a season removes its rates.
class frmSeasons : public TableEditor, public DefaultInstance<frmSeasons> {
    Q_OBJECT
public:
    frmSeasons();

    QLabel* Label2 = nullptr;
    QLineEdit* txtSeason = nullptr;

protected:
    QStringList rowTexts(const QVariantList& row) const override;
    bool checkInsert() override;
    bool insertRow(db::Connection& c) override;
    QVariantList editValues() const override;
    bookings::WriteResult deleteRows(db::Connection& c, qint64 key) override;
};
