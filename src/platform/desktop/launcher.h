#pragma once
// Starts the browser and other programs; tests replace it to see what would start.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace launcher {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens a page (help) in the system's browser; false with a description on failure.
    virtual bool openUrl(const QUrl& url, QString* error) = 0;
    // Starts a program detached; false with a description on failure.
    virtual bool startProgram(const QString& program, const QStringList& args, QString* error) = 0;
    // Whether a program of that name or path can be started.
    virtual bool programExists(const QString& program) = 0;
};

bool openUrl(const QUrl& url, QString* error = nullptr);
bool startProgram(const QString& program, const QStringList& args = {}, QString* error = nullptr);
bool programExists(const QString& program);

// Installs a launcher (tests); nullptr restores the real one.
void setLauncher(Launcher* l);

}  // namespace launcher
