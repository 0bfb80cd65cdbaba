#pragma once
#include "core/forms.h"
#include "core/tableeditor.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The nightly rates of each room type in each season: an adult (or room) rate and a
// child rate. One rate per room type and season.
class frmRoomRates : public TableEditor, public DefaultInstance<frmRoomRates> {
    Q_OBJECT
public:
    frmRoomRates();

    static const QString AlreadyEntered;
    static const QString NotNumeric;

    QLabel* Label2 = nullptr;
    QComboBox* cboRoomType = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cboSeasons = nullptr;
    QLabel* lblAdultRate = nullptr;
    QLineEdit* txtAdultRate = nullptr;
    QLabel* lblChildRate = nullptr;
    QLineEdit* txtChildRate = nullptr;

protected:
    void loadLookups(db::Connection& c) override;
    QStringList rowTexts(const QVariantList& row) const override;
    bool checkInsert() override;
    bool insertRow(db::Connection& c) override;
    bool askEdit() override;
    QVariantList editValues() const override;
    bookings::WriteResult deleteRows(db::Connection& c, qint64 key) override;

private:
    bool checkRate(QLineEdit* box, const QString& emptyMessage);
    double newAdult_ = 0;
    double newChild_ = 0;
};
