/*
 * Shows the customers a page at a time in a list and lets the user open one customer's record or
 * delete a customer. The constructor builds the list page and its buttons and connects each button
 * to a handler. loadinitialdata sets the columns and resets the shared page number
 * app::CustomerPage to 1 before the first read. refreshData reads the page that app::CustomerPage
 * names, passes mark_ in and keeps the new one, and fills both the list and listed_ with the rows
 * as read; Delete hands those rows back, so a customer changed elsewhere is not removed. The
 * paging buttons only shift app::CustomerPage and reread; the page actually shown is whatever
 * refreshData stores.
 */
#include "frontdesk/frmCustomerProfiles.h"

#include "domain/bookings/cascades.h"
#include "platform/dates.h"
#include "core/formparts.h"
#include "core/globals.h"
#include "core/listview.h"
#include "core/help.h"
#include "core/modCommonFunctions.h"
#include "domain/frontdesk/customers.h"
#include "frontdesk/frmCustomerDetails.h"
#include "platform/desktop/prompts.h"
#include "platform/dberror.h"
#include "platform/storedvalues.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Column captions in display order. addRow in refreshData passes its eight values in this same
// order, so a column added here needs a value there too.
const QStringList kHeaders = {QStringLiteral("Customer No"),   QStringLiteral("Customer Name"),
                              QStringLiteral("City"),          QStringLiteral("County"),
                              QStringLiteral("Telephone"),     QStringLiteral("Email Address"),
                              QStringLiteral("First Booking"), QStringLiteral("Last Booking")};
// Each column's share of the list's width, one share per header. Together the eight shares come to
// 0.98.
const QList<double> kWidths = {0.11, 0.14, 0.14, 0.11, 0.11, 0.15, 0.11, 0.11};

// A value of the list: "-" for Null or empty text.
QString shown(const QVariant& v) {
    const QString text = NullToString(v);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// A stored date in the short date form; text that is no date is shown as it is.
QString shownDate(const QVariant& v) {
    // Whenever the value does not give a valid date, the cell falls back to shown, so the rules
    // for Null and empty text hold for date columns too.
    const QDate d = db::toDate(v);
    return d.isValid() ? dates::toShort(d) : shown(v);
}

}  // namespace

// Builds the tabbed list page, the option buttons, the keyboard order and the signal connections.
// The list stays empty until loadinitialdata is called.
frmCustomerProfiles::frmCustomerProfiles() : ChildForm(QString::fromLatin1(WindowKey)) {
    setObjectName(QStringLiteral("frmCustomerProfiles"));
    setWindowTitle(QStringLiteral("Customer Records"));
    setWindowIcon(QPixmap(QStringLiteral(":/tb_records.png")));

    const ListPage page = makeListPage(QStringLiteral("tabCustomer"), QStringLiteral("Customer Records"));
    tabCustomer = page.tab;
    ListView1 = page.list;
    list_ = page.view;
    fraOptions = page.frame;

    using formparts::button;
    cmdSelect = button(fraOptions, QStringLiteral("cmdSelect"), QStringLiteral("Select"));
    cmdDelete = button(fraOptions, QStringLiteral("cmdDelete"), QStringLiteral("Delete"));
    // The paging buttons show only an arrow character, so the tooltip and the accessible name
    // carry the words.
    auto pageButton = [this](const char* name, const QString& arrows, const QString& tip) {
        QPushButton* b = button(fraOptions, QString::fromLatin1(name), arrows);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        return b;
    };
    cmdPreviousTenPages = pageButton("cmdPreviousTenPages", QStringLiteral("\u00AB"), QStringLiteral("Back 10 Pages"));
    cmdPreviousPage = pageButton("cmdPreviousPage", QStringLiteral("\u2039"), QStringLiteral("Previous Page"));
    cmdNextPage = pageButton("cmdNextPage", QStringLiteral("\u203A"), QStringLiteral("Next Page"));
    cmdNextTenPages = pageButton("cmdNextTenPages", QStringLiteral("\u00BB"), QStringLiteral("Forward 10 Pages"));
    cmdRefresh = button(fraOptions, QStringLiteral("cmdRefresh"), QStringLiteral("Refresh"));
    cmdHelp = button(fraOptions, QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdClose = button(fraOptions, QStringLiteral("cmdClose"), QStringLiteral("Close"));

    setTabOrder(ListView1, cmdSelect);
    setTabOrder(cmdSelect, cmdDelete);
    setTabOrder(cmdDelete, cmdPreviousTenPages);
    setTabOrder(cmdPreviousTenPages, cmdPreviousPage);
    setTabOrder(cmdPreviousPage, cmdNextPage);
    setTabOrder(cmdNextPage, cmdNextTenPages);
    setTabOrder(cmdNextTenPages, cmdRefresh);
    setTabOrder(cmdRefresh, cmdHelp);
    setTabOrder(cmdHelp, cmdClose);

    // A double-click on a row runs the same handler as Select, so it goes through the same checks
    // and messages.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { cmdSelect_Click(); });
    listview::enterOpens(ListView1);
    connect(cmdSelect, &QPushButton::clicked, this, &frmCustomerProfiles::cmdSelect_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmCustomerProfiles::cmdDelete_Click);
    connect(cmdPreviousTenPages, &QPushButton::clicked, this, &frmCustomerProfiles::cmdPreviousTenPages_Click);
    connect(cmdPreviousPage, &QPushButton::clicked, this, &frmCustomerProfiles::cmdPreviousPage_Click);
    connect(cmdNextPage, &QPushButton::clicked, this, &frmCustomerProfiles::cmdNextPage_Click);
    connect(cmdNextTenPages, &QPushButton::clicked, this, &frmCustomerProfiles::cmdNextTenPages_Click);
    // Refresh rereads the current page number; it does not go back to page 1.
    connect(cmdRefresh, &QPushButton::clicked, this, &frmCustomerProfiles::refreshData);
    connect(cmdHelp, &QPushButton::clicked, this, &frmCustomerProfiles::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmCustomerProfiles::cmdClose_Click);

    setMinimumSize(formparts::scaled(640), formparts::scaled(300));
    // The size hint is a fixed 900 by 560 and is not scaled like the minimum size.
    resize(sizeHint());
    // Places the controls once now; resizeEvent places them again on every later size change.
    layoutControls();
}

frmCustomerProfiles::~frmCustomerProfiles() = default;

QSize frmCustomerProfiles::sizeHint() const { return {900, 560}; }

// The handlers treat 0 as no row selected.
qint64 frmCustomerProfiles::selectedCustomer() const { return list_->selectedKey(); }

// The columns are set before any read, and each load starts again from page 1, whatever page the
// window showed before.
void frmCustomerProfiles::loadinitialdata() {
    list_->setColumns(kHeaders, kWidths);
    app::CustomerPage = 1;
    refreshData();
}

void frmCustomerProfiles::refreshData() {
    try {
        connection_.open();
        db::Connection& c = connection_.get();
        // A page near the one shown is read from its rows; every customer is counted
        // only when the page asked for is past the last one.
        customers::Page page = customers::loadPage(c, app::CustomerPage, mark_);
        // The list and listed_ are emptied only after loadPage has returned. A read that throws
        // leaves the rows on screen and listed_ as they were, so Delete still matches what the
        // user sees.
        list_->clear();
        listed_.clear();
        // The new mark is kept even when no customer exists, so the next read starts from what
        // this one found.
        mark_ = page.mark;
        // No customers: the page and the caption stay as they were.
        if (page.pageNo == 0) return;
        // loadPage's page number replaces the one asked for, so after asking for a page past the
        // last one, the next move counts from the page actually shown.
        app::CustomerPage = page.pageNo;
        tabCustomer->setTabText(0, QStringLiteral("Customer Records, Page: %1").arg(app::CustomerPage));
        for (const customers::PageRow& r : page.rows) {
            // Each row is kept as read, under its customer number, so cmdDelete_Click can hand the
            // same values to deleteAsListed.
            listed_.insert(r.customerNo, r.asListed);
            list_->addRow({r.number, shown(r.name), shown(r.town), shown(r.county), shown(r.telNo),
                           shown(r.emailAddress), shownDate(r.firstBook), shownDate(r.lastBook)});
        }
        // The rows are sorted on the name column, in whichever direction the list last had.
        list_->sortBy(1, list_->sortAscending());
    } catch (const db::Error& e) {
        // A failed read forgets the mark, so the next read starts without a page position.
        mark_ = {};
        // The second argument tells tellListUnread whether the list still holds rows from an
        // earlier read.
        prompts::tellListUnread(e, ListView1->topLevelItemCount() > 0);
    }
}

void frmCustomerProfiles::movePage(int by) {
    // No bounds are checked here. For example, on page 3, Back 10 Pages asks for page -7, and the
    // list then shows whatever page loadPage returns for it.
    app::CustomerPage += by;
    refreshData();
}

void frmCustomerProfiles::cmdNextPage_Click() { movePage(1); }
void frmCustomerProfiles::cmdNextTenPages_Click() { movePage(10); }
void frmCustomerProfiles::cmdPreviousPage_Click() { movePage(-1); }
void frmCustomerProfiles::cmdPreviousTenPages_Click() { movePage(-10); }

void frmCustomerProfiles::cmdSelect_Click() {
    const qint64 customer = selectedCustomer();
    if (customer == 0) {
        prompts::inform(QStringLiteral("Please select a customer record."));
        return;
    }
    // The details window is one shared instance. It is loaded before it is shown, so its found()
    // result can decide whether it appears at all.
    frmCustomerDetails& record = frmCustomerDetails::instance();
    record.loadinitialdata(customer);
    if (record.found() == Found::Unread) {
        // Told: a read that failed says nothing of the customer.
        frmCustomerDetails::unload();
        return;
    }
    if (record.found() == Found::Gone) {
        // Deleted at another desk since the list was read: no window for a row that is not there.
        frmCustomerDetails::unload();
        prompts::inform(bookings::customerGoneMessage());
        // Rereads the page so that the row of the vanished customer leaves the list.
        refreshData();
        return;
    }
    // Only a customer that was found reaches this point.
    prompts::showModal(record);
}

void frmCustomerProfiles::cmdDelete_Click() {
    // Only supervisors may delete. Any other level is refused before the selection is checked or a
    // confirmation is asked for.
    if (app::UserAccessLevel != app::Supervisor) {
        prompts::inform(QStringLiteral("You need supervisor access level to carry out this command."));
        return;
    }
    const qint64 customer = selectedCustomer();
    if (customer == 0) {
        prompts::inform(QStringLiteral("Please select a customer record."));
        return;
    }
    // Answering No returns without touching the database.
    if (!prompts::askYesNo(QStringLiteral("Are you sure you want to delete this customer?\n"
                                          "Clicking Yes will delete the customer and remove all previous bookings."),
                           prompts::Icon::Exclamation))
        return;
    // Whenever this value is used below, it has come from deleteAsListed, because every throw
    // inside the try returns from the catch.
    customers::Deletion done = customers::Deletion::Deleted;
    try {
        connection_.open();
        // The stamp is read before the deletion and handed, with mark_, to keepAfterOwnDeletion
        // once the customer is deleted.
        const customers::Stamp before = customers::stamp(connection_.get());
        // listed_.value gives the row as the list read it, or an empty map for a customer not on
        // the page shown. The outcomes handled below are Deleted, Gone and Changed.
        done = customers::deleteAsListed(connection_.get(), customer, listed_.value(customer));
        // The customer was on the page shown, so the pages before it are as they were.
        if (done == customers::Deletion::Deleted) customers::keepAfterOwnDeletion(connection_.get(), mark_, before);
    } catch (const db::Error& e) {
        // A failure forgets the page mark, as a failed read in refreshData does.
        mark_ = {};
        // Nothing was deleted; the list stays as it is.
        prompts::inform(e.description());
        return;
    }
    // The list is reread after every outcome, so the Gone and Changed messages appear over the
    // list as it now stands.
    refreshData();
    if (done == customers::Deletion::Gone) prompts::inform(bookings::customerGoneMessage());
    if (done == customers::Deletion::Changed)
        prompts::inform(QStringLiteral(
            "This customer was changed at another desk after this window read it, so it has not been removed.\n"
            "The list now shows it as it is; please select it and remove it again if it should still go."));
}

void frmCustomerProfiles::cmdHelp_Click() { help::show(QStringLiteral("customerprofiles")); }

void frmCustomerProfiles::cmdClose_Click() { closeChild(); }

void frmCustomerProfiles::resizeEvent(QResizeEvent* e) {
    ChildForm::resizeEvent(e);
    layoutControls();
}

void frmCustomerProfiles::layoutControls() {
    // frameHeight uses the same figure that is passed to layoutListPage, so the buttons are
    // centred on the frame that call sizes.
    const int frameWidth = layoutListPage(tabCustomer, ListView1, fraOptions, 1290);
    const int frameHeight = px(1290);
    list_->layoutColumns();

    const int buttonWidth = px(1095);
    const int buttonHeight = ChildForm::buttonHeight(cmdClose);
    // Centres the buttons in the frame's height, two pixels low. For example, a 90-pixel frame
    // with 25-pixel buttons puts their top at (90 - 25) / 2 + 2 = 34.
    const int buttonTop = (frameHeight - buttonHeight) / 2 + 2;
    placeRightButtons(cmdClose, cmdHelp, cmdRefresh, frameWidth, buttonTop);

    // Select and Delete sit at fixed offsets from the left, 1195 units apart.
    cmdSelect->setGeometry(px(180), buttonTop, buttonWidth, buttonHeight);
    cmdDelete->setGeometry(px(180 + 1195), buttonTop, buttonWidth, buttonHeight);
    // Each paging button is as wide as a button is high plus 4, with a 4-pixel gap between
    // buttons. For example, a 25-pixel height gives 29-pixel buttons at 33-pixel steps.
    const int pageWidth = buttonHeight + 4;
    // The paging buttons start px(150) beyond where a third button at the same spacing would
    // begin.
    int left = px(180 + 2 * 1195) + px(150);
    for (QPushButton* b : {cmdPreviousTenPages, cmdPreviousPage, cmdNextPage, cmdNextTenPages}) {
        b->setGeometry(left, buttonTop, pageWidth, buttonHeight);
        left += pageWidth + 4;
    }
}
