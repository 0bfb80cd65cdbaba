#include "core/clsDBConnection.h"

#include "platform/desktop/prompts.h"
#include "platform/hotelfile.h"

const char* const clsDBConnection::Password = hotelfile::Password;

clsDBConnection::clsDBConnection() : clsDBConnection(QString()) {}

clsDBConnection::clsDBConnection(const QString& path) : connection_(hotelfile::connect(path)) {
    // A file that cannot be reached is told by the first use of the connection, in plain
    // words and once; that use opens it again if it is back by then.
    if (!connection_.isOpen() && !connection_.unreachable())
        prompts::msgBox(connection_.openError(), prompts::Buttons::Ok, prompts::Icon::Information,
                        QStringLiteral("Database Path"));
}
