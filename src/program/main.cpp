#include "program/frmSplash.h"
#include "program/lastresort.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    // The pictures live in the core library; a static library's resources must be named.
    Q_INIT_RESOURCE(resources);
    QuorvelApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app.png")));
    frmSplash::instance().show();
    return QApplication::exec();
}
