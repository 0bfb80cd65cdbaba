#pragma once
// The help pages: one page per window under help/ in the installation folder, opened
// in the system's browser.
#include <QString>

namespace help {
// Opens the page (its name without ".html"); a failure is shown to the user.
void show(const QString& page);
}  // namespace help
