#pragma once
#include "core/windowconnection.h"
#include "core/childform.h"
#include "core/forms.h"

#include <QSize>

#include <memory>

class ListView;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// Housekeeping's view of the hotel: every room with its type, attribute and state; the
// selected room can be marked "Dirty" or "Vacant".
class frmRoomCleaning : public ChildForm, public DefaultInstance<frmRoomCleaning> {
    Q_OBJECT
public:
    static constexpr const char* WindowKey = "ChangeRoomStatus";

    frmRoomCleaning();
    ~frmRoomCleaning() override;

    // Builds the list's columns (once) and loads it.
    void loadinitialdata();
    // Reloads the list, ordered by room name, and clears the selection.
    void refreshData();

    // The RoomNo of the row last clicked; 0 when none.
    qint64 selectedRoom() const;
    ListView* list() const { return list_; }

    QTabWidget* tabCustomer = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QGroupBox* fraOptions = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cmdDirty = nullptr;
    QPushButton* cmdVacant = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void setRoomState(const QString& state);
    void cmdHelp_Click();
    void cmdClose_Click();
    void layoutControls();

    WindowConnection connection_;
    ListView* list_ = nullptr;
};
