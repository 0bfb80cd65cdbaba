// Creates the empty database file from the schema: make_database <schema.sql> <target>.
// An existing target is left alone, so a rebuild never wipes a hotel's data.
#include "platform/hotelfile.h"
#include "platform/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_database <schema.sql> <target>\n");
        return 2;
    }
    const QString schema = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    if (QFileInfo::exists(target)) return 0;
    QFile f(schema);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    try {
        db::createDatabase(target, QString::fromLatin1(hotelfile::Password), QString::fromUtf8(f.readAll()));
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("created %s\n", argv[2]);
    return 0;
}
