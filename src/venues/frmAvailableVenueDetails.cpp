#include "venues/frmAvailableVenueDetails.h"
#include "core/formparts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAvailableVenueDetails::frmAvailableVenueDetails() {
    setObjectName(QStringLiteral("frmAvailableVenueDetails"));
    setWindowTitle(QStringLiteral("Available Venue Details"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(QStringLiteral("The following are available for the selected venue, arrive date and time:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    txtVenueDetails = new QPlainTextEdit(this);
    txtVenueDetails->setObjectName(QStringLiteral("txtVenueDetails"));
    txtVenueDetails->setReadOnly(true);
    txtVenueDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtVenueDetails->setLineWrapMode(QPlainTextEdit::NoWrap);
    // It can be clicked (to copy a name) but Tab passes it by.
    txtVenueDetails->setFocusPolicy(Qt::ClickFocus);
    Label1->setBuddy(txtVenueDetails);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdOk->setMinimumWidth(formparts::scaled(80));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(txtVenueDetails, 1);
    layout->addWidget(Line1);
    layout->addLayout(buttons);
    resize(formparts::scaled(360), formparts::scaled(260));

    cmdOk->setFocus();
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAvailableVenueDetails::loadinitialdata(const QString& details) { txtVenueDetails->setPlainText(details); }
