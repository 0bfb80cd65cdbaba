#include "frontdesk/modCustomerFile.h"

#include "core/globals.h"
#include "core/clsDBConnection.h"
#include "platform/desktop/prompts.h"

void ExportCustomers() {
    if (app::UserAccessLevel != app::Supervisor) {
        prompts::inform(QStringLiteral("You need supervisor access level to carry out this command."));
        return;
    }
    const QString path =
        prompts::saveFileDialog(QString(), app::userFilesFolder(), QStringLiteral("Comma Separated File (*.csv)"));
    if (path.isEmpty()) return;
    int count = 0;
    QString error;
    clsDBConnection connection;
    bool exported = false;
    {
        const prompts::BusyCursor busy;  // gone before the message shows
        exported = customerfile::exportTo(connection.rConnection(), path, &count, &error, [] { prompts::breathe(); });
    }
    if (!exported) {
        prompts::inform(error);
        return;
    }
    prompts::inform(QStringLiteral("Export has completed successfully!\nExported records: %1").arg(count));
}
