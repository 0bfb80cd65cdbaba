/*
 * Builds the path help/<page>.html under the installation folder and opens it as a local file URL;
 * any launcher error is shown to the user.
 */
#include "core/help.h"

#include "platform/appstate.h"
#include "platform/desktop/launcher.h"
#include "platform/desktop/prompts.h"

#include <QDir>
#include <QUrl>

namespace help {

void show(const QString& page) {
    const QString file = QDir(app::installDir()).filePath(QStringLiteral("help/") + page + QStringLiteral(".html"));
    QString error;
    if (!launcher::openUrl(QUrl::fromLocalFile(file), &error)) prompts::inform(error);
}

}  // namespace help
