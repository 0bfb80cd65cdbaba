// The domain's test program runs with a QCoreApplication, no window system at all, in
// the locale that QUORVEL_TEST_LOCALE names (en_GB.UTF-8 when it is not set): the process
// locale and Qt's default locale alike. Started again as a desk (support/deskprocess.h),
// it runs that desk's worker instead.
#include "support/dbfixture.h"
#include "support/deskprocess.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QUORVEL_MACHINE_REG", "/nonexistent/quorvel-test/machine.reg");
    qputenv("QUORVEL_USER_REG", "/nonexistent/quorvel-test/user.reg");
    // Before the application reads the locale from the environment.
    const QByteArray locale = testsupport::localeName().toLatin1();
    qputenv("LANG", locale);
    qputenv("LC_ALL", locale);
    qunsetenv("LANGUAGE");
    QCoreApplication app(argc, argv);
    QLocale::setDefault(testsupport::testLocale());
    if (const std::optional<int> desk = desks::runIfDesk(argc, argv)) return *desk;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
