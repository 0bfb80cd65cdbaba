#include "frontdesk/frmSearch.h"

#include "domain/bookings/cascades.h"
#include "domain/frontdesk/customers.h"
#include "core/forms.h"
#include "core/formparts.h"
#include "core/listview.h"
#include "core/help.h"
#include "core/modCommonFunctions.h"
#include "core/textrules.h"
#include "frontdesk/frmCustomerDetails.h"
#include "platform/desktop/prompts.h"
#include "platform/dberror.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmSearch::frmSearch() {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Search Database"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    using formparts::button;

    cboSearchArea = new QComboBox(this);
    cboSearchArea->setObjectName(QStringLiteral("cboSearchArea"));
    cboSearchArea->setEditable(false);
    lblSearchArea = formparts::label(this, QStringLiteral("lblSearchArea"),
                                     QStringLiteral("Please select the type of information you have."));
    lblSearchArea->setBuddy(cboSearchArea);

    txtSearchText = new QLineEdit(this);
    txtSearchText->setObjectName(QStringLiteral("txtSearchText"));
    textrules::apply(txtSearchText, textrules::Quotes, textrules::Case::Upper);
    lblSearchText =
        formparts::label(this, QStringLiteral("lblSearchText"), QStringLiteral("Please enter the information below."));
    lblSearchText->setBuddy(txtSearchText);
    cmdSearch = button(this, QStringLiteral("cmdSearch"), QStringLiteral("Search"));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("Customers found"));
    list_ = new ListView(ListView1);
    ListView1->header()->setSectionsMovable(false);
    // The customer picked stays picked until another row is: a new search keeps it, so
    // Select opens the customer last clicked even when the new results lack them.
    list_->onRowClicked = [this](QTreeWidgetItem*) { selectedCustomer_ = list_->selectedKey(); };

    cmdSelect = button(this, QStringLiteral("cmdSelect"), QStringLiteral("Select"));
    cmdHelp = button(this, QStringLiteral("cmdHelp"), QStringLiteral("Help"));
    cmdClose = button(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(lblSearchArea, 0, 0, 1, 2);
    grid->addWidget(cboSearchArea, 1, 0, 1, 2);
    grid->addWidget(lblSearchText, 2, 0, 1, 2);
    grid->addWidget(txtSearchText, 3, 0);
    grid->addWidget(cmdSearch, 3, 1);
    grid->setColumnStretch(0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSelect);
    buttons->addStretch();
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addSpacing(4);
    all->addWidget(ListView1, 1);
    all->addLayout(buttons);

    setTabOrder(cboSearchArea, txtSearchText);
    setTabOrder(txtSearchText, cmdSearch);
    setTabOrder(cmdSearch, ListView1);
    setTabOrder(ListView1, cmdSelect);
    setTabOrder(cmdSelect, cmdHelp);
    setTabOrder(cmdHelp, cmdClose);
    // The area already reads the most common one; the text is what a user types first.
    forms::setOpeningFocus(this, {txtSearchText});

    connect(cmdSearch, &QPushButton::clicked, this, &frmSearch::cmdSearch_Click);
    // Enter in the box searches; Search is no default button, so Enter on a row still opens it.
    connect(txtSearchText, &QLineEdit::returnPressed, this, &frmSearch::cmdSearch_Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { cmdSelect_Click(); });
    listview::enterOpens(ListView1);
    connect(cmdSelect, &QPushButton::clicked, this, &frmSearch::cmdSelect_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmSearch::cmdHelp_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    resize(formparts::scaled(540), formparts::scaled(480));
}

frmSearch::~frmSearch() = default;

qint64 frmSearch::selectedCustomer() const { return selectedCustomer_; }

QString frmSearch::columnOf(const QString& area) {
    for (const customers::SearchArea& a : customers::SearchAreas)
        if (area == QLatin1String(a.name)) return QString::fromLatin1(a.column);
    return {};
}

void frmSearch::setColumns() {
    list_->setColumns(
        {QStringLiteral("Customer No"), QStringLiteral("Title"), QStringLiteral("First Name"), QStringLiteral("Surname")},
        {0.2, 0.12, 0.3, 0.3});
}

void frmSearch::loadinitialdata() {
    setColumns();
    cboSearchArea->clear();
    for (const customers::SearchArea& a : customers::SearchAreas) cboSearchArea->addItem(QString::fromLatin1(a.name));
    cboSearchArea->setCurrentIndex(0);
}

void frmSearch::cmdSearch_Click() {
    // The results are sorted in the direction the user last gave.
    if (list_->sortColumn() >= 0) ascending_ = list_->sortAscending();
    list_->clear();
    // Only the listed columns are ever named in the query.
    const QString column = columnOf(cboSearchArea->currentText().trimmed());
    const QString text = txtSearchText->text().trimmed();
    if (text.isEmpty()) {
        prompts::inform(QStringLiteral("Please enter the information you have."));
        return;
    }
    if (column.isEmpty()) return;
    try {
        // "%" and "_" typed in the text keep their meaning as wildcards here.
        const QList<customers::Found> found = customers::search(connection_.open(), column, text);
        if (found.isEmpty()) {
            prompts::inform(QStringLiteral("Your search has returned no results."));
            return;
        }
        for (const customers::Found& f : found) list_->addRow({f.customerNo, f.title, f.firstname, f.surname});
        list_->sortBy(0, ascending_);
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
}

void frmSearch::cmdSelect_Click() {
    const qint64 customer = selectedCustomer();
    if (customer == 0) {
        prompts::inform(QStringLiteral("Please select a customer record."));
        return;
    }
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
        return;
    }
    prompts::showModal(record);
}

void frmSearch::cmdHelp_Click() { help::show(QStringLiteral("search")); }
