// The file dialogs for the user's own files open where the user may write and would
// look: an installed program's folder belongs to the system (mend 83).
#include "platform/appstate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// A home of the test's own, and the installation folder set back afterwards.
class UserFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        oldInstall_ = app::installDir();
        oldHome_ = qgetenv("HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        home_ = tmp_.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home_));
        qputenv("HOME", QFile::encodeName(home_));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_ + QStringLiteral("/.config")));
    }
    void TearDown() override {
        app::setInstallDir(oldInstall_);
        qputenv("HOME", oldHome_);
        if (oldConfig_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig_);
    }
    // A folder as the package installs it: another user's (root's, for a desk's staff).
    QString systemFolder() {
        if (::geteuid() != 0) return QStringLiteral("/usr");
        const QString dir = tmp_.filePath(QStringLiteral("opt"));
        EXPECT_TRUE(QDir().mkpath(dir));
        EXPECT_EQ(::chown(QFile::encodeName(dir).constData(), 65534, 65534), 0);
        return dir;
    }

    QTemporaryDir tmp_;
    QString home_;
    QString oldInstall_;
    QByteArray oldHome_, oldConfig_;
};

TEST_F(UserFiles, TheUsersOwnInstallationFolderIsOfferedAsBefore) {
    const QString own = tmp_.filePath(QStringLiteral("build"));
    ASSERT_TRUE(QDir().mkpath(own));
    app::setInstallDir(own);
    EXPECT_EQ(app::userFilesFolder(), own);
}

TEST_F(UserFiles, AnInstalledProgramOffersDocumentsOrElseTheHomeFolder) {
    app::setInstallDir(systemFolder());
    EXPECT_EQ(app::userFilesFolder(), home_);
    ASSERT_TRUE(QDir().mkpath(home_ + QStringLiteral("/Documents")));
    EXPECT_EQ(app::userFilesFolder(), home_ + QStringLiteral("/Documents"));
}

}  // namespace
