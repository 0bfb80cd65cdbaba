#include "platform/appstate.h"

#include <QCoreApplication>
#include <QDir>

namespace app {
namespace {
QString g_installDir;
}

QString installDir() {
    if (!g_installDir.isEmpty()) return g_installDir;
    return QCoreApplication::applicationDirPath();
}

void setInstallDir(const QString& dir) { g_installDir = dir; }

QString databaseFile() {
    if (!DatabaseFilePath.isEmpty()) return DatabaseFilePath;
    return QDir(installDir()).filePath(QStringLiteral("db/data.mdb"));
}

}  // namespace app
