/*
 * Lists every room with its name, type, attribute and state, and lets a user with Read/Edit access
 * or above mark the selected room Dirty or Vacant. The constructor builds the list page, a picture
 * and five buttons; each of the two state buttons calls setRoomState with its own fixed state
 * text. refreshData reads all the rows through the window's connection and rebuilds the list, and
 * keeps what is shown when the read fails. setRoomState writes the new state and rereads the list
 * only when the write took effect. layoutControls runs from the constructor and on each resize.
 */
#include "frontdesk/frmRoomCleaning.h"

#include "core/formparts.h"
#include "core/globals.h"
#include "core/listview.h"
#include "core/help.h"
#include "core/modCommonFunctions.h"
#include "domain/frontdesk/roomstatus.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/prompts.h"
#include "platform/dberror.h"

#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Captions in the order refreshData passes each row's five values.
const QStringList kHeaders = {QStringLiteral("Room No"), QStringLiteral("Room Name"), QStringLiteral("Room Type"),
                              QStringLiteral("Attribute"), QStringLiteral("State")};
// The Room No column has a share of 0, so it takes no visible width while still being part of each
// row.
const QList<double> kWidths = {0, 0.15, 0.15, 0.15, 0.15};

}  // namespace

frmRoomCleaning::frmRoomCleaning() : ChildForm(QString::fromLatin1(WindowKey)) {
    setObjectName(QStringLiteral("frmRoomCleaning"));
    setWindowTitle(QStringLiteral("Room Status"));
    setWindowIcon(QPixmap(QStringLiteral(":/tb_cleaning.png")));
    // The family the window was laid out with, at the desktop's size.
    setFont(formparts::windowFont());

    const ListPage page = makeListPage(QStringLiteral("tabCustomer"), QStringLiteral("Current Room Status"));
    tabCustomer = page.tab;
    ListView1 = page.list;
    list_ = page.view;
    fraOptions = page.frame;
    Image1 = new QLabel(fraOptions);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/tb_cleaning.png")));
    Image1->setAccessibleName(QStringLiteral("Room Status"));

    using formparts::button;
    cmdDirty = button(fraOptions, QStringLiteral("cmdDirty"), QStringLiteral("Dirty"));
    cmdVacant = button(fraOptions, QStringLiteral("cmdVacant"), QStringLiteral("Clean / Vacant"));
    cmdRefresh = button(fraOptions, QStringLiteral("cmdRefresh"), QStringLiteral("Refresh"));
    cmdHelp = button(fraOptions, QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdClose = button(fraOptions, QStringLiteral("cmdClose"), QStringLiteral("Close"));

    setTabOrder(ListView1, cmdDirty);
    setTabOrder(cmdDirty, cmdVacant);
    setTabOrder(cmdVacant, cmdRefresh);
    setTabOrder(cmdRefresh, cmdHelp);
    setTabOrder(cmdHelp, cmdClose);

    // Each state button passes its fixed text, which setRoomState hands on to
    // frontdesk::setRoomState.
    connect(cmdDirty, &QPushButton::clicked, this, [this] { setRoomState(QStringLiteral("Dirty")); });
    connect(cmdVacant, &QPushButton::clicked, this, [this] { setRoomState(QStringLiteral("Vacant")); });
    connect(cmdRefresh, &QPushButton::clicked, this, &frmRoomCleaning::refreshData);
    connect(cmdHelp, &QPushButton::clicked, this, &frmRoomCleaning::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmRoomCleaning::cmdClose_Click);

    // Narrower than this, the buttons would run over the picture.
    setMinimumSize(px(300) + px(7215) + px(200), px(2130) + px(1200));
    resize(sizeHint());
    layoutControls();
}

frmRoomCleaning::~frmRoomCleaning() = default;

// The preferred size never falls below the minimum set in the constructor.
QSize frmRoomCleaning::sizeHint() const { return QSize(px(10200), px(5280)).expandedTo(minimumSize()); }

qint64 frmRoomCleaning::selectedRoom() const { return list_->selectedKey(); }

void frmRoomCleaning::loadinitialdata() {
    list_->setColumns(kHeaders, kWidths);
    refreshData();
}

void frmRoomCleaning::refreshData() {
    QList<frontdesk::RoomStatusRow> rows;
    try {
        // Rows are read into a local list first, so a failed read leaves the list on screen
        // untouched.
        rows = frontdesk::roomStatusList(connection_.open());
    } catch (const db::Error& e) {
        prompts::tellListUnread(e, ListView1->topLevelItemCount() > 0);
        return;
    }
    list_->clear();  // forgets the selected room too
    for (const frontdesk::RoomStatusRow& r : rows)
        list_->addRow({r.roomNo, r.roomName, r.roomType, r.attribute, r.state});
    // By room name, in the order the last header click left.
    list_->sortBy(1, list_->sortAscending());
}

void frmRoomCleaning::setRoomState(const QString& state) {
    // Levels are compared with <, so any level ranked at or above ReadEdit passes.
    if (app::UserAccessLevel < app::ReadEdit) {
        prompts::inform(QStringLiteral("You need Read/Write or above access level to carry out this command."));
        return;
    }
    // A room must be selected, and the list forgets the selection on every reread.
    const qint64 room = selectedRoom();
    if (room == 0) {
        prompts::inform(QStringLiteral("Please select a room before performing this action."));
        return;
    }
    bookings::WriteResult set;
    try {
        set = frontdesk::setRoomState(connection_.open(), room, state);
    } catch (const db::Error& e) {
        // Reports a failed write; the list is not reread, so the rows shown are left as they were.
        prompts::tellFailure(e, prompts::Work::Change);
        return;
    }
    // Removed at another desk: nothing was written.
    if (!set.written()) return prompts::inform(set.message);
    // The reread shows the new state and clears the selection.
    refreshData();
}

void frmRoomCleaning::cmdHelp_Click() { help::show(QStringLiteral("roomstatus")); }

void frmRoomCleaning::cmdClose_Click() { closeChild(); }

void frmRoomCleaning::resizeEvent(QResizeEvent* e) {
    ChildForm::resizeEvent(e);
    layoutControls();
}

void frmRoomCleaning::layoutControls() {
    const int frameWidth = layoutListPage(tabCustomer, ListView1, fraOptions, 855);
    const int frameHeight = px(855);
    list_->layoutColumns();

    const int buttonWidth = px(1095);
    const int buttonHeight = ChildForm::buttonHeight(cmdClose);
    // The button row sits near the top of the frame but moves up when the frame is short. For
    // example, a 40-pixel frame with 25-pixel buttons gives a top of 40 - 25 - 4 = 11 whenever
    // px(300) is larger.
    const int buttonTop = std::min(px(300), frameHeight - buttonHeight - 4);
    placeRightButtons(cmdClose, cmdHelp, cmdRefresh, frameWidth, buttonTop);
    // The two state buttons continue the row leftwards; "Clean / Vacant" gets the room its caption needs.
    const int vacantWidth = std::max(buttonWidth, cmdVacant->sizeHint().width());
    // Clean / Vacant ends px(3630) + px(100) short of the frame's right edge, and Dirty sits
    // px(100) to its left. Widening Vacant for its caption therefore moves Dirty further left
    // rather than pushing either button rightwards.
    const int vacantLeft = frameWidth - px(3630) - px(100) - vacantWidth;
    cmdVacant->setGeometry(vacantLeft, buttonTop, vacantWidth, buttonHeight);
    cmdDirty->setGeometry(vacantLeft - px(100) - buttonWidth, buttonTop, buttonWidth, buttonHeight);

    const int imageSize = 32;
    // The 32-pixel picture is centred in the frame's height, two pixels low. For example, an
    // 80-pixel frame puts its top at (80 - 32) / 2 + 2 = 26.
    Image1->setGeometry(px(150), (frameHeight - imageSize) / 2 + 2, imageSize, imageSize);
}
