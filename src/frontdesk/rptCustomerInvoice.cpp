#include "frontdesk/rptCustomerInvoice.h"

#include <QImageReader>

#include <memory>

namespace {

std::unique_ptr<rptCustomerInvoice>& shared() {
    static std::unique_ptr<rptCustomerInvoice> instance;
    return instance;
}

}  // namespace

rptCustomerInvoice::rptCustomerInvoice()
    : report::Layout(QStringLiteral("rptCustomerInvoice"), QStringLiteral("Customer Invoice")) {
    setReportWidth(8013);
    setMargins(1440, 1440, 1440, 1440);
    setPreviewSize(QSize(8505, 4530));
    setDefaultFont(report::Font{QStringLiteral("Arial"), 8.25, false, false});
    const report::Font text{QStringLiteral("Arial"), 9.75, false, false};

    report::Section& header = section(QStringLiteral("Section4"));
    header.setHeight(2310);
    header.addPicture(QStringLiteral("imgLogo"), QRect(142, 0, 3827, 2197));
    header.addLabel(QStringLiteral("lblAddress"), QRect(5102, 0, 2835, 855))
        .setFont(text)
        .setAlignment(report::Align::Right)
        .setCanGrow(true)
        .setPlaceholders(false);

    section(QStringLiteral("Section2")).setHeight(0);

    report::Section& detail = section(QStringLiteral("Section1"));
    detail.setHeight(420);
    // A letter too long for the rest of the first page goes on overleaf; the first page
    // is never left with the hotel's header alone.
    detail.setKeepTogether(false);
    // The letter lines its amounts up with TABs, one or two after a label: stops of
    // 600 twips put every amount at 1200 whether its label is "Total:" or "Room Count:".
    detail.addLabel(QStringLiteral("lblInvoice"), QRect(142, 71, 7800, 285), QStringLiteral("Label1"))
        .setFont(text)
        .setCanGrow(true)
        .setTabStop(600)
        .setPlaceholders(false);

    section(QStringLiteral("Section3")).setHeight(0);
    section(QStringLiteral("Section5")).setHeight(0);
}

rptCustomerInvoice& rptCustomerInvoice::instance() {
    if (!shared()) shared() = std::make_unique<rptCustomerInvoice>();
    return *shared();
}

bool rptCustomerInvoice::isLoaded() { return shared() != nullptr; }

void rptCustomerInvoice::unload() { shared().reset(); }

void rptCustomerInvoice::loadInvoiceLogo(const QString& path) {
    // The shared instance would otherwise keep an earlier logo that the hotel has
    // since removed or that can no longer be read.
    QImage logo;
    if (!path.isEmpty()) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        logo = reader.read();
    }
    section(QStringLiteral("Section4")).control(QStringLiteral("imgLogo")).setPicture(logo);
}
