// The invoice window's Preview: the chosen letter in the invoice layout, shown modally.
#include "program/mdiMainForm.h"
#include "frontdesk/clsInvoice.h"
#include "frontdesk/invoice_fixture.h"
#include "frontdesk/rptCustomerInvoice.h"
#include "mail/frmPrintLetters.h"
#include "platform/desktop/reportpreview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>

namespace {

class InvoicePreview : public InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        window().loadinitialdata(booking);
        window().show();
    }
    void TearDown() override {
        frmPrintLetters::unload();
        mdiMainForm::unload();
        rptCustomerInvoice::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InvoiceTest::TearDown();
    }
    static frmPrintLetters& window() { return frmPrintLetters::instance(); }

    // What the preview window shows, as the scripted responder sees it.
    struct Shown {
        bool opened = false;
        QString title;
        QStringList letter;
        QStringList address;
        bool logo = false;
        int pages = 0;
    };
    Shown preview() {
        Shown s;
        prompts.expectModal("rptCustomerInvoice", [&](QDialog& d) {
            auto* w = qobject_cast<report::PreviewWindow*>(&d);
            EXPECT_NE(w, nullptr);
            if (!w) return 0;
            s.opened = true;
            s.title = w->windowTitle();
            const report::Document doc = w->document();
            s.pages = w->pageCount();
            for (const report::Page& p : doc.pages) {
                s.letter += p.lines("lblInvoice");
                s.address += p.lines("lblAddress");
                s.logo = s.logo || p.find("imgLogo") != nullptr;
            }
            EXPECT_EQ(d.parentWidget(), &window());
            return 0;
        });
        window().cmdPreview->click();
        return s;
    }
    // The report text of a letter, as the layout lays it out line by line.
    QStringList letterLines(int letter, int tax) {
        clsInvoice inv;
        inv.PrepareCustomerInvoice(letter, tax, booking);
        rptCustomerInvoice probe;
        probe.section("Section1").control("lblInvoice").setCaption(inv.ReturnCompleteInvoiceReport());
        QStringList out;
        for (const report::Page& p : probe.paginate().pages) out += p.lines("lblInvoice");
        return out;
    }
};

TEST_F(InvoicePreview, ShowsTheChosenLetterWithTheHotelsAddress) {
    window().cboInvoiceType->setCurrentIndex(2);  // Final Invoice
    window().cboTaxContent->setCurrentIndex(1);   // Show Tax Content
    Shown s = preview();
    ASSERT_TRUE(s.opened);
    EXPECT_EQ(s.title, "Customer Invoice");
    EXPECT_EQ(s.pages, 1);
    EXPECT_EQ(s.letter, letterLines(3, 1));
    EXPECT_TRUE(s.letter.contains("INVOICE"));
    EXPECT_TRUE(s.letter.contains(shown::numbers("Tax (17.5%):\t£175.00")));
    EXPECT_EQ(s.address, (QStringList{"The Grand", "1 Quay Road", "Brantmoor", "Shire", "BR2 2BB", "01234 567890"}));
    EXPECT_FALSE(s.logo);
    EXPECT_FALSE(window().PrintProgressBar->isVisible());

    // Each action reads the lists afresh: a deposit request without tax next time.
    window().cboInvoiceType->setCurrentIndex(0);
    window().cboTaxContent->setCurrentIndex(0);
    s = preview();
    EXPECT_EQ(s.letter, letterLines(1, 0));
    EXPECT_FALSE(s.letter.contains("INVOICE"));
    EXPECT_FALSE(s.letter.join('\n').contains("Sub Total:"));
    EXPECT_TRUE(window().isVisible());  // the window stays open behind the preview
}

TEST_F(InvoicePreview, AHotelWithoutItsOptionalLinesAndWithALogo) {
    const QString png = QDir(dir()).filePath("logo.png");
    QImage img(300, 120, QImage::Format_RGB32);
    img.fill(QColor(120, 20, 40));
    ASSERT_TRUE(img.save(png));
    conn().execute("Update Hotels Set TelNo = Null, InvoiceLogo = ?", {png});
    Shown s = preview();
    EXPECT_EQ(s.address, (QStringList{"The Grand", "1 Quay Road", "Brantmoor", "Shire", "BR2 2BB"}));
    EXPECT_EQ(rptCustomerInvoice::instance().section("Section4").control("lblAddress").caption(),
              "The Grand\r\n1 Quay Road\r\nBrantmoor\r\nShire\r\nBR2 2BB\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(s.logo);

    // A logo file that has gone: the preview opens without it, and without a message.
    conn().execute("Update Hotels Set InvoiceLogo = ?", {QDir(dir()).filePath("gone.png")});
    s = preview();
    EXPECT_TRUE(s.opened);
    EXPECT_FALSE(s.logo);
}

TEST_F(InvoicePreview, WithoutAHotelsRowTheLetterStillPrints) {
    conn().execute("Delete From Hotels");
    const Shown s = preview();
    ASSERT_TRUE(s.opened);
    EXPECT_TRUE(s.address.isEmpty());
    EXPECT_EQ(s.letter, letterLines(1, 0));
    EXPECT_FALSE(s.letter.isEmpty());
}

TEST_F(InvoicePreview, NoInvoiceDataGivesTheBuildersMessageOnly) {
    // A booking without a payment row: there is no invoice to write.
    window().loadinitialdata(conn().insert("Bookings", {"CustomerNo", "BookDate", "LeaveDate", "Status"},
                                           {customer, "2026-12-09", "2026-12-10", 1}));
    prompts.expectMessage(
        "There is no invoice available.\n"
        "Please make sure that the booking record is as complete as possible.",
        prompts::Icon::Information, "");
    window().cmdPreview->click();  // no modal window expected: the responder would fail on one
    EXPECT_FALSE(window().PrintProgressBar->isVisible());
    EXPECT_TRUE(window().isVisible());
}

TEST_F(InvoicePreview, ABookingCancelledAtAnotherDeskIsSaidToBeGone) {
    window().loadinitialdata(booking);
    conn().execute("Delete From Bookings Where BookingNo = ?", {booking});
    for (QPushButton* b : {window().cmdPreview, window().cmdSendEmail}) {
        SCOPED_TRACE(b->objectName().toStdString());
        prompts.expectMessage(
            QString("Booking No: %1 no longer exists; it may have been cancelled at another desk.").arg(booking),
            prompts::Icon::Information, "");
        b->click();  // no preview and no mail: the responder would fail on either
        prompts.verify();
    }
    EXPECT_TRUE(window().isVisible());
}

TEST_F(InvoicePreview, AnUncompletedBookingShowsTheFailureAndNoPreview) {
    const qint64 provisional = conn().insert("Bookings", {"CustomerNo", "BookDate", "LeaveDate", "Status"},
                                             {customer, "2026-12-09", "2026-12-10", 3});
    conn().insert("Payments", {"BookingNo"}, {provisional});
    // A letter previewed before must not come back for the wrong booking.
    preview();
    window().loadinitialdata(provisional);
    prompts.expectMessageContaining("not been completed");
    window().cmdPreview->click();
    EXPECT_TRUE(window().isVisible());
}

}  // namespace
