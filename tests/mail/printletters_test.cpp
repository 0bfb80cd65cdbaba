// The invoice window as the booking window opens it: its lists, caption and buttons.
#include "core/globals.h"
#include "program/mdiMainForm.h"
#include "mail/frmPrintLetters.h"
#include "platform/desktop/launcher.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

namespace {

class PrintLetters : public QuorvelTest {
protected:
    void TearDown() override {
        frmPrintLetters::unload();
        mdiMainForm::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QuorvelTest::TearDown();
    }
};

class RecordingLauncher : public launcher::Launcher {
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl& url, QString*) override {
        opened << url;
        return true;
    }
    bool startProgram(const QString&, const QStringList&, QString*) override { return true; }
    bool programExists(const QString&) override { return false; }
};

TEST_F(PrintLetters, LoadingFillsTheListsAndNamesTheBooking) {
    frmPrintLetters& w = frmPrintLetters::instance();
    EXPECT_EQ(w.windowTitle(), "Customers Invoice");
    w.loadinitialdata(42);
    EXPECT_EQ(w.windowTitle(), "Booking No: 42");
    EXPECT_EQ(w.bookingNo(), 42);
    ASSERT_EQ(w.cboInvoiceType->count(), 3);
    const char* types[3] = {"Request Deposit", "Booking Confirmation", "Final Invoice"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.cboInvoiceType->itemText(i), types[i]);
        EXPECT_EQ(w.cboInvoiceType->itemData(i).toInt(), i);
    }
    EXPECT_EQ(w.cboInvoiceType->currentIndex(), 0);
    ASSERT_EQ(w.cboTaxContent->count(), 2);
    EXPECT_EQ(w.cboTaxContent->itemText(0), "Hide Tax Content");
    EXPECT_EQ(w.cboTaxContent->itemText(1), "Show Tax Content");
    EXPECT_EQ(w.cboTaxContent->itemData(1).toInt(), 1);
    EXPECT_EQ(w.cboTaxContent->currentIndex(), 0);
    EXPECT_EQ(w.Label1->buddy(), w.cboInvoiceType);
    EXPECT_EQ(w.Label6->buddy(), w.cboTaxContent);
    EXPECT_EQ(w.TabStrip1->count(), 1);
    EXPECT_EQ(w.TabStrip1->tabText(0), "Print Invoice");

    // Loading again (a window still closing from its last use) does not double the lists.
    w.loadinitialdata(43);
    EXPECT_EQ(w.cboInvoiceType->count(), 3);
    EXPECT_EQ(w.cboTaxContent->count(), 2);
    EXPECT_EQ(w.windowTitle(), "Booking No: 43");

    w.show();
    EXPECT_FALSE(w.PrintProgressBar->isVisible());
}

TEST_F(PrintLetters, HelpAndCloseWork) {
    frmPrintLetters& w = frmPrintLetters::instance();
    w.loadinitialdata(7);
    w.show();

    EXPECT_TRUE(QFile::exists(QStringLiteral(QUORVEL_SOURCE_DIR "/help/customerinvoices.html")));
    RecordingLauncher browser;
    launcher::setLauncher(&browser);
    w.cmdHelp->click();
    launcher::setLauncher(nullptr);
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(browser.opened[0].toLocalFile().endsWith("help/customerinvoices.html"));

    w.cmdClose->click();
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
