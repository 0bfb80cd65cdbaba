// The Networking program: points this machine's installation at a shared database file.
#include "networking/frmDbPath.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    // The pictures live in the core library; a static library's resources must be named.
    Q_INIT_RESOURCE(resources);
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Networking"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app.png")));
    frmDbPath::instance().show();
    return QApplication::exec();
}
