// Every test program runs with a QApplication on the offscreen platform and en_GB. Started
// again as a desk (support/desks.h), it runs that desk's worker instead of the tests.
#include "support/desks.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUORVEL_MACHINE_REG", "/nonexistent/quorvel-test/machine.reg");
    qputenv("QUORVEL_USER_REG", "/nonexistent/quorvel-test/user.reg");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Q_INIT_RESOURCE(resources);
    QApplication app(argc, argv);
    if (const std::optional<int> desk = desks::runIfDesk(argc, argv)) return *desk;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
