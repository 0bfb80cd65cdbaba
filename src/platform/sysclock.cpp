#include "platform/sysclock.h"

namespace sysclock {
namespace {
QDateTime g_fixed;
}

QDateTime now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
QTime timeNow() { return now().time(); }
void setFixed(const QDateTime& at) { g_fixed = at; }

}  // namespace sysclock
