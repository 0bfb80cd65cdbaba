#include "venues/frmVenueDateSelection.h"
#include "core/formparts.h"

#include "platform/dates.h"
#include "domain/venues/venuebookings.h"
#include "platform/desktop/prompts.h"
#include "platform/sysclock.h"
#include "platform/dberror.h"
#include "platform/storedvalues.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

frmVenueDateSelection::frmVenueDateSelection() {
    setObjectName(QStringLiteral("frmVenueDateSelection"));
    setWindowTitle(QStringLiteral("Select Venue and Arrive Date:"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label8 = new QLabel(QStringLiteral("Select Venue and Arrive Date"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    QFont heading = Label8->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    Label8->setFont(heading);

    Label11 = new QLabel(QStringLiteral("Please select the required venue and arrive date to view bookings"), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setWordWrap(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/tb_bookings.png")));
    Image1->setAccessibleName(QStringLiteral("Venue Bookings"));

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    fraSelect = new QGroupBox(QStringLiteral("Please select"), this);
    fraSelect->setObjectName(QStringLiteral("fraSelect"));

    cboVenue = new QComboBox(fraSelect);
    cboVenue->setObjectName(QStringLiteral("cboVenue"));
    cboVenue->setMinimumWidth(formparts::scaled(200));
    Label1 = new QLabel(QStringLiteral("Venue:"), fraSelect);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(cboVenue);

    DTDatePicker = new QDateEdit(fraSelect);
    DTDatePicker->setObjectName(QStringLiteral("DTDatePicker"));
    DTDatePicker->setCalendarPopup(true);
    DTDatePicker->setDisplayFormat(dates::shortFormat());
    Label2 = new QLabel(QStringLiteral("Arrive Date:"), fraSelect);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setBuddy(DTDatePicker);

    cmdSelect = new QPushButton(QStringLiteral("Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* titles = new QVBoxLayout;
    titles->addWidget(Label8);
    titles->addWidget(Label11);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(titles, 1);

    auto* boxes = new QGridLayout(fraSelect);
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(cboVenue, 0, 1);
    boxes->addWidget(Label2, 1, 0);
    boxes->addWidget(DTDatePicker, 1, 1, Qt::AlignLeft);
    boxes->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Line1);
    layout->addWidget(fraSelect);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Label11->setFixedWidth(formparts::scaled(300));

    setTabOrder(cboVenue, DTDatePicker);
    setTabOrder(DTDatePicker, cmdSelect);
    setTabOrder(cmdSelect, cmdCancel);
    cboVenue->setFocus();

    connect(cmdSelect, &QPushButton::clicked, this, &frmVenueDateSelection::cmdSelect_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmVenueDateSelection::reject);

    resetChoice();
}

frmVenueDateSelection::~frmVenueDateSelection() = default;

void frmVenueDateSelection::resetChoice() {
    ChosenVenueID = 0;
    DTDatePicker->setDate(sysclock::today());
    Cancelled = false;
}

void frmVenueDateSelection::loadinitialdata() {
    // Every use starts afresh, also when the window of an earlier use is still closing.
    resetChoice();
    cboVenue->clear();
    try {
        for (const venuebookings::Choice& venue : venuebookings::venuesByName(connection_.open()))
            cboVenue->addItem(venue.name, venue.key);
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
    if (cboVenue->count() > 0) cboVenue->setCurrentIndex(0);
}

void frmVenueDateSelection::cmdSelect_Click() {
    // With no venues there is nothing to pick: venue 0, which the day view shows as none.
    ChosenVenueID = cboVenue->currentIndex() >= 0 ? db::toLong(cboVenue->currentData()) : 0;
    ChosenDate = DTDatePicker->date();
    accept();
}

void frmVenueDateSelection::reject() {
    Cancelled = true;
    QDialog::reject();
}
