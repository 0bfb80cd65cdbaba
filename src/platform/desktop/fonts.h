#pragma once
// The fonts whose metrics the program depends on. The report and invoice layouts were
// measured with Arial; where Arial is not installed (Linux), its metric twin Liberation
// Sans (Debian's fonts-liberation) is used by name, so text wraps and fits as designed.
#include <QFont>
#include <QString>

namespace fonts {

// The family a layout asks for, taken to the installed family that has its metrics:
// "Arial" gives "Arial" when installed, else "Liberation Sans"; other families as given.
QString metricFamily(const QString& family);

// True when a font with Arial's metrics is installed.
bool layoutFontInstalled();

// The sentence that says what is missing and which package brings it.
QString missingLayoutFontMessage();

}  // namespace fonts
