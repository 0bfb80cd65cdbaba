// Every test program runs with a QApplication (or the one a test file of it chooses,
// testsupport::UseApplication) on the offscreen platform, in the locale
// that QUORVEL_TEST_LOCALE names (en_GB.UTF-8 when it is not set): the process locale
// (what QLocale::system() and the C library report) and Qt's default locale alike.
// Started again as a desk (support/desks.h), it runs that desk's worker instead.
#include "support/desks.h"
#include "support/fixture.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {
namespace {
ApplicationMaker g_maker = nullptr;
}
UseApplication::UseApplication(ApplicationMaker make) { g_maker = make; }
}  // namespace testsupport

int main(int argc, char** argv) {
    // The offscreen platform, with the screens a test (or a desk it started) gives it; a
    // desk on a real X server (QUORVEL_TEST_X11, a test's Xvfb) keeps the one it was given.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen:")) &&
        !qEnvironmentVariableIsSet("QUORVEL_TEST_X11"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUORVEL_MACHINE_REG", "/nonexistent/quorvel-test/machine.reg");
    qputenv("QUORVEL_USER_REG", "/nonexistent/quorvel-test/user.reg");
    // Before the application reads the locale from the environment.
    const QByteArray locale = testsupport::localeName().toLatin1();
    qputenv("LANG", locale);
    qputenv("LC_ALL", locale);
    qunsetenv("LANGUAGE");
    Q_INIT_RESOURCE(resources);
    const std::unique_ptr<QApplication> app(testsupport::g_maker ? testsupport::g_maker(argc, argv)
                                                                 : new QApplication(argc, argv));
    QLocale::setDefault(testsupport::testLocale());
    if (const std::optional<int> desk = desks::runIfDesk(argc, argv)) return *desk;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
