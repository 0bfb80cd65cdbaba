// The customer search: areas, the typing rule, matching, the result list, opening a record.
#include "customers_fixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class CustomerSearch : public CustomersTest {
protected:
    frmSearch& open() {
        frmSearch& w = frmSearch::instance();
        w.loadinitialdata();
        w.show();
        return w;
    }
    static void search(frmSearch& w, const QString& area, const QString& text) {
        w.cboSearchArea->setCurrentIndex(w.cboSearchArea->findText(area));
        w.txtSearchText->setText(text);
        w.cmdSearch->click();
    }
};

TEST_F(CustomerSearch, OpensWithTheTenAreasAndFirstNameChosen) {
    frmSearch& w = open();
    EXPECT_EQ(w.windowTitle(), "Search Database");
    const QStringList areas = {"First name", "Surname", "House number", "Address 1",        "Address 2",
                               "City",       "County",  "Postcode",     "Telephone number", "Email address"};
    ASSERT_EQ(w.cboSearchArea->count(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(w.cboSearchArea->itemText(i), areas[i]);
    EXPECT_EQ(w.cboSearchArea->currentText(), "First name");
    EXPECT_FALSE(w.cboSearchArea->isEditable());
    EXPECT_EQ(w.lblSearchArea->buddy(), w.cboSearchArea);
    EXPECT_EQ(w.lblSearchText->buddy(), w.txtSearchText);
    ASSERT_EQ(w.ListView1->columnCount(), 4);
    const QStringList headers = {"Customer No", "Title", "First Name", "Surname"};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(w.ListView1->headerItem()->text(c), headers[c]);
    prompts.expectMessage("Please select a customer record.", prompts::Icon::Information, "");
    w.cmdSelect->click();
}

TEST_F(CustomerSearch, TypedTextTurnsToCapitalsAndRefusesQuotes) {
    frmSearch& w = open();
    QTest::keyClicks(w.txtSearchText, "le'e\"ds");
    EXPECT_EQ(w.txtSearchText->text(), "LEEDS");
    EXPECT_EQ(prompts.beeps(), 2);
}

struct SearchCase {
    const char* area;
    const char* text;
    QStringList surnames;  // the rows' Surname column, top to bottom
};

TEST_F(CustomerSearch, EachAreaMatchesTheBeginningOfItsColumnInAnyCase) {
    addCustomer({"Mr", "John", "Smith", "12", "High Street", "Flat 1", "Leeds", "West Yorkshire", "LS1 1AA", "0113 496",
                 "john@example.com"});
    addCustomer(
        {"Ms", "Joan", "Jones", "4a", "Church Lane", "", "leicester", "Leics", "le1 2bb", "0116 496", "JOAN@mail.com"});
    addCustomer({"Dr", "Ann", "Lee", "120", "Mill_Road", "", "York", "North Yorkshire", "YO1", "01904", "ann@example.com"});
    addCustomer({"Mr", "Jörg", "Müller", "", "Straße 1", "", "Ørsta", "", "", "", ""});
    addCustomer({"Mr", "Jan", "müller", "", "", "", "ørsta", "", "", "", ""});
    const SearchCase cases[] = {
        {"First name", "JO", {"Smith", "Jones"}},
        {"Surname", "LE", {"Lee"}},
        {"House number", "12", {"Smith", "Lee"}},
        {"Address 1", "CHURCH", {"Jones"}},
        {"Address 2", "FLAT", {"Smith"}},
        {"City", "LE", {"Smith", "Jones"}},
        {"County", "NORTH", {"Lee"}},
        {"Postcode", "LE1", {"Jones"}},
        {"Telephone number", "011", {"Smith", "Jones"}},
        {"Email address", "JOAN@", {"Jones"}},
        // The database's wildcards keep their meaning.
        {"Address 1", "MILL_", {"Lee"}},
        {"Address 1", "%ROAD", {"Lee"}},
        {"Email address", "_O", {"Smith", "Jones"}},
        // Blanks around the text are ignored.
        {"Surname", "  SMI  ", {"Smith"}},
        // Letters beyond English ignore their case as well.
        {"Surname", "MÜL", {"Müller", "müller"}},
        {"City", "ØRS", {"Müller", "müller"}},
        {"Address 1", "STRASS", {"Müller"}},
    };
    frmSearch& w = open();
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " " + c.text);
        search(w, c.area, c.text);
        EXPECT_EQ(column(w.ListView1, 3), c.surnames);
    }
}

TEST_F(CustomerSearch, ResultsAreSortedOnTheCustomerNumberAsText) {
    for (int i = 1; i <= 8; ++i) addCustomer("X", QStringLiteral("Other%1").arg(i));
    const qint64 smith = addCustomer({"Mr", "John", "Smith", "", "", "", "", "", "", "", ""});
    const qint64 smyth = addCustomer({QVariant(), QVariant(), "Smyth", "", "", "", "", "", "", "", ""});
    ASSERT_EQ(smith, 9);
    ASSERT_EQ(smyth, 10);
    frmSearch& w = open();
    search(w, "Surname", "SM");
    EXPECT_EQ(column(w.ListView1, 0), (QStringList{"10", "9"}));
    // A Null title or first name shows empty.
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(1), "");
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(2), "");
    EXPECT_EQ(w.ListView1->topLevelItem(1)->text(1), "Mr");
    // A header click turns the direction for later searches.
    w.ListView1->header()->sectionClicked(3);
    search(w, "Surname", "SM");
    EXPECT_EQ(column(w.ListView1, 0), (QStringList{"9", "10"}));
    // Also after a search that found nothing.
    prompts.expectMessage("Your search has returned no results.");
    search(w, "Surname", "ZZ");
    search(w, "Surname", "SM");
    EXPECT_EQ(column(w.ListView1, 0), (QStringList{"9", "10"}));
    w.ListView1->header()->sectionClicked(0);
    search(w, "Surname", "SM");
    EXPECT_EQ(column(w.ListView1, 0), (QStringList{"10", "9"}));
}

TEST_F(CustomerSearch, AnEmptyTextOrNoMatchLeavesTheListEmpty) {
    addCustomer("Ann", "Lee");
    frmSearch& w = open();
    search(w, "Surname", "LEE");
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 1);
    prompts.expectMessage("Please enter the information you have.", prompts::Icon::Information, "");
    search(w, "Surname", "    ");
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    prompts.expectMessage("Your search has returned no results.", prompts::Icon::Information, "");
    search(w, "Surname", "ZZ");
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    // A quote that reached the box another way is a search value, not SQL.
    prompts.expectMessage("Your search has returned no results.");
    search(w, "Surname", "X' OR '1'='1");
}

TEST_F(CustomerSearch, SelectOpensTheCustomerLastClickedAlsoAfterANewSearch) {
    const qint64 ann = addCustomer("Ann", "Lee");
    const qint64 bob = addCustomer("Bob", "Ray");
    frmSearch& w = open();
    search(w, "Surname", "LEE");
    clickRow(w.ListView1, QString::number(ann));
    auto expectRecord = [this](qint64 customer) {
        prompts.expectModal("frmCustomerDetails", [customer](QDialog& d) {
            EXPECT_EQ(static_cast<frmCustomerDetails&>(d).customerNo(), customer);
            return 0;
        });
    };
    expectRecord(ann);
    w.cmdSelect->click();
    // The results are not searched again, and stay.
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 1);

    // A new search keeps the customer picked, though Ann is not among its results;
    // a search without results and an empty search keep it too.
    search(w, "Surname", "RAY");
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(0), QString::number(bob));
    expectRecord(ann);
    w.cmdSelect->click();
    prompts.expectMessage("Your search has returned no results.");
    search(w, "Surname", "ZZ");
    prompts.expectMessage("Please enter the information you have.");
    search(w, "Surname", " ");
    expectRecord(ann);
    w.cmdSelect->click();

    // Until another row is clicked.
    search(w, "Surname", "RAY");
    clickRow(w.ListView1, QString::number(bob));
    expectRecord(bob);
    w.cmdSelect->click();

    w.cmdHelp->click();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(browser.opened[0].toLocalFile().endsWith("/help/search.html"));
    w.cmdClose->click();
    EXPECT_FALSE(w.isVisible());
}

// The keyboard alone: Enter in the box searches, Enter on a row opens its record.
TEST_F(CustomerSearch, EnterInTheBoxSearchesAndOnARowOpensIt) {
    addCustomer("Ann", "Lee");
    const qint64 ray = addCustomer("Bob", "Ray");
    frmSearch& w = open();
    w.cboSearchArea->setCurrentIndex(w.cboSearchArea->findText("Surname"));
    QTest::keyClicks(w.txtSearchText, "ra");
    QTest::keyClick(w.txtSearchText, Qt::Key_Return);
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(0), QString::number(ray));
    w.ListView1->setFocus();
    QTest::keyClick(w.ListView1, Qt::Key_Down);
    prompts.expectModal("frmCustomerDetails", [ray](QDialog& d) {
        EXPECT_EQ(static_cast<frmCustomerDetails&>(d).customerNo(), ray);
        return 0;
    });
    QTest::keyClick(w.ListView1, Qt::Key_Enter);
    prompts.verify();
    // An empty box says so, as Search does.
    w.txtSearchText->clear();
    prompts.expectMessage("Please enter the information you have.");
    QTest::keyClick(w.txtSearchText, Qt::Key_Return);
    prompts.verify();
    EXPECT_TRUE(w.isVisible());
}

// A customer deleted at another desk after the search listed them: Select says so and
// opens no record.
TEST_F(CustomerSearch, SelectOfACustomerDeletedElsewhereOpensNoRecord) {
    const qint64 ann = addCustomer("Ann", "Lee");
    frmSearch& w = open();
    search(w, "Surname", "LEE");
    clickRow(w.ListView1, QString::number(ann));
    conn().execute("Delete From Customers Where CustomerNo = ?", {ann});
    prompts.expectMessage("The chosen customer no longer exists; it may have been deleted at another desk.");
    w.cmdSelect->click();  // no modal window expected: the responder would fail on one
    EXPECT_FALSE(frmCustomerDetails::isLoaded());
}

// Every one of many matches is listed, and a second search replaces the first's rows.
// (The searches' times on a hotel of 250,000 customers: BM_CustomerSearch.)
TEST_F(CustomerSearch, ListsEveryOneOfManyMatches) {
    conn().execute(
        "With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < 40000) "
        "Insert Into Customers (Firstname, Surname) Select 'F' || i, 'S' || i From n");
    frmSearch& w = open();
    search(w, "Surname", "S1");  // 11,111 matches
    search(w, "Surname", "S2");
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 11111);
}

}  // namespace
