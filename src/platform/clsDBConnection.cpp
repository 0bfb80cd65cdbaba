#include "platform/clsDBConnection.h"

#include "platform/appstate.h"
#include "platform/prompts.h"

const char* const clsDBConnection::Password = "plover4-tamarix";

clsDBConnection::clsDBConnection() : clsDBConnection(app::databaseFile()) {}

clsDBConnection::clsDBConnection(const QString& path)
    : connection_(db::Connection::connect(path, QString::fromLatin1(Password))) {
    // A file that cannot be reached is told by the first use of the connection, in plain
    // words and once; that use opens it again if it is back by then.
    if (!connection_.isOpen() && !connection_.unreachable())
        prompts::msgBox(connection_.openError(), prompts::Buttons::Ok, prompts::Icon::Information,
                        QStringLiteral("Database Path"));
}
