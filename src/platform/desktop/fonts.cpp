/*
 * Maps the layout family Arial to an installed family with the same metrics, and checks that one
 * of the two is installed.
 */
#include "platform/desktop/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace fonts {
namespace {

const QString kArial = QStringLiteral("Arial");
const QString kTwin = QStringLiteral("Liberation Sans");

bool installed(const QString& family) {
    // QFontDatabase lists real families only, never fontconfig's aliases.
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

}  // namespace

QString metricFamily(const QString& family) {
    if (family.compare(kArial, Qt::CaseInsensitive) != 0) return family;
    // Worked out once, on the first call asking for Arial, in any case. A font installed later in
    // the run is not seen, and when neither is installed the answer is still Liberation Sans.
    static const QString resolved = installed(kArial) ? kArial : kTwin;
    return resolved;
}

bool layoutFontInstalled() { return installed(kArial) || installed(kTwin); }

QString missingLayoutFontMessage() {
    return QStringLiteral(
        "Neither Arial nor its metric twin Liberation Sans is installed (Debian package "
        "fonts-liberation): reports and invoices are laid out with Arial's metrics and "
        "would not fit their pages.");
}

}  // namespace fonts
