#include "platform/clsDBConnection.h"

#include "platform/appstate.h"
#include "platform/prompts.h"

const char* const clsDBConnection::Password = "plover4-tamarix";

clsDBConnection::clsDBConnection() : clsDBConnection(app::databaseFile()) {}

clsDBConnection::clsDBConnection(const QString& path)
    : connection_(db::Connection::connect(path, QString::fromLatin1(Password))) {
    if (!connection_.isOpen())
        prompts::msgBox(connection_.openError(), prompts::Buttons::Ok, prompts::Icon::Information,
                        QStringLiteral("Database Path"));
}
