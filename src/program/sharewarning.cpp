#include "program/sharewarning.h"

#include "platform/appstate.h"
#include "platform/databaseshare.h"
#include "platform/desktop/prompts.h"

namespace program {

void warnOfUnsafeShare() {
    const QString path = app::databaseFile();
    const db::FileSystem fs = db::fileSystemOf(path);
    if (fs.passesLocks()) {
        // A file system it does not know is named, more mildly.
        const QString notice = db::unknownShareNotice(path, fs);
        if (!notice.isEmpty()) prompts::msgBox(notice, prompts::Buttons::Ok, prompts::Icon::Information);
        return;
    }
    prompts::msgBox(db::shareWarning(path, fs) +
                        QStringLiteral("\n\nUse this file from this desk alone until it is moved to a share that "
                                       "passes file locks (see \"Where the shared database file may live\" in "
                                       "README.md)."),
                    prompts::Buttons::Ok, prompts::Icon::Exclamation);
}

}  // namespace program
