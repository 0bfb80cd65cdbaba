/*
 * Sends the free functions to a launcher set by setLauncher, or else to the system launcher built
 * on QDesktopServices, QProcess and QStandardPaths.
 */
#include "platform/desktop/launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace launcher {
namespace {

class SystemLauncher : public Launcher {
public:
    bool openUrl(const QUrl& url, QString* error) override {
        if (QDesktopServices::openUrl(url)) return true;
        // On success error is left untouched.
        if (error) *error = QStringLiteral("No web browser could be started to show %1.").arg(url.toString());
        return false;
    }
    bool startProgram(const QString& program, const QStringList& args, QString* error) override {
        if (QProcess::startDetached(program, args)) return true;
        if (error) *error = QStringLiteral("The program %1 could not be started.").arg(program);
        return false;
    }
    bool programExists(const QString& program) override {
        // A name with a slash is checked as a file path (a relative one against the current
        // folder); a bare name is searched for in PATH.
        if (program.contains('/')) {
            QFileInfo f(program);
            return f.exists() && f.isExecutable();
        }
        return !QStandardPaths::findExecutable(program).isEmpty();
    }
};

// Not owned here: whoever sets it must keep it alive until setLauncher(nullptr).
Launcher* g_custom = nullptr;

Launcher& current() {
    static SystemLauncher system;
    return g_custom ? *g_custom : system;
}

}  // namespace

bool openUrl(const QUrl& url, QString* error) { return current().openUrl(url, error); }
bool startProgram(const QString& program, const QStringList& args, QString* error) {
    return current().startProgram(program, args, error);
}
bool programExists(const QString& program) { return current().programExists(program); }
void setLauncher(Launcher* l) { g_custom = l; }

}  // namespace launcher
