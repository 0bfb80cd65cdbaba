#pragma once
// The printable invoice of a booking: the hotel's logo and address block at the top,
// the letter text below, previewed in a window titled "Customer Invoice" from which
// the user prints it. One shared instance; whoever shows it fills it first:
//   rpt.clearDataSource();                      the detail prints once
//   rpt.loadInvoiceLogo(head.logo);             head: invoice::letterhead(connection)
//   rpt.section("Section4").control("lblAddress").setCaption(head.address);
//   rpt.section("Section1").control("lblInvoice").setCaption(letterText);
//   rpt.show(parent);                           modal; returns when the preview closes
#include "platform/desktop/report.h"

class rptCustomerInvoice : public report::Layout {
public:
    rptCustomerInvoice();

    // The shared instance, created on first use.
    static rptCustomerInvoice& instance();
    static bool isLoaded();
    static void unload();

    // Puts the picture at path into imgLogo. An empty path, a missing file or one that
    // is no picture leaves the invoice without a logo, without a message.
    void loadInvoiceLogo(const QString& path);
};
