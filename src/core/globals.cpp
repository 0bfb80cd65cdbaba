/*
 * Records that the program should end, then either runs the hook installed by setEndProgramHook or
 * ends the Qt event loop with exit code 0.
 */
#include "core/globals.h"

#include <QCoreApplication>

namespace app {
namespace {
void (*g_endHook)() = nullptr;
bool g_endRequested = false;
}  // namespace

void endProgram() {
    g_endRequested = true;
    if (g_endHook) return g_endHook();
    QCoreApplication::exit(0);
}

void setEndProgramHook(void (*hook)()) { g_endHook = hook; }
bool endRequested() { return g_endRequested; }
void resetEndRequested() { g_endRequested = false; }

}  // namespace app
