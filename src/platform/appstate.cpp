#include "platform/appstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace app {
namespace {
QString g_installDir;
}

QString installDir() {
    if (!g_installDir.isEmpty()) return g_installDir;
    return QCoreApplication::applicationDirPath();
}

void setInstallDir(const QString& dir) { g_installDir = dir; }

QString userFilesFolder() {
    const QString dir = installDir();
    const QFileInfo info(dir);
    if (info.isDir() && info.ownerId() == ::geteuid() && info.isWritable()) return dir;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

QString databaseFile() {
    if (!DatabaseFilePath.isEmpty()) return DatabaseFilePath;
    return QDir(installDir()).filePath(QStringLiteral("db/data.mdb"));
}

}  // namespace app
