/*
 * Points the scratch clean-up at the folders where killed copies can leave temporary files: the
 * registry stores' folders and the backup path's folder.
 */
#include "domain/setup/startup.h"

#include "platform/registry.h"
#include "platform/scratch.h"

#include <QFileInfo>

namespace startup {

namespace {
// An empty name stays empty instead of being resolved by QFileInfo.
QString folderOf(const QString& file) { return file.isEmpty() ? QString() : QFileInfo(file).absolutePath(); }
}  // namespace

void removeLeftovers() {
    scratch::removeLeftovers({folderOf(registry::storeFile(registry::Hive::LocalMachine)),
                              folderOf(registry::storeFile(registry::Hive::CurrentUser))});
}

void removeBackupLeftovers(const QString& backupPath) {
    const QString path = backupPath.trimmed();
    // Backslashes become slashes first, so a path such as C:\Backups\hotel gives the folder
    // C:/Backups.
    if (!path.isEmpty())
        scratch::removeLeftoversIn(folderOf(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))));
}

}  // namespace startup
