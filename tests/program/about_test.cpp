#include "program/frmAbout.h"
#include "platform/desktop/launcher.h"
#include "platform/registry.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

class RecordingLauncher : public launcher::Launcher {
public:
    bool openUrl(const QUrl&, QString*) override { return true; }
    bool startProgram(const QString& program, const QStringList&, QString* error) override {
        started << program;
        if (!canStart && error) *error = "cannot start";
        return canStart;
    }
    bool programExists(const QString&) override { return true; }
    QStringList started;
    bool canStart = true;
};

class About : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        launcher::setLauncher(&launch);
    }
    void TearDown() override {
        frmAbout::unload();
        launcher::setLauncher(nullptr);
        QuorvelTest::TearDown();
    }
    // Writes the machine store: sections of "key" -> lines of values.
    void writeMachineStore(const QString& body) {
        QFile f(qEnvironmentVariable("QUORVEL_MACHINE_REG"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Windows Registry Editor Version 5.00\r\n\r\n");
        f.write(body.toUtf8());
        f.close();
    }
    static QString regText(const QString& s) {
        QString out = s;
        return out.replace("\\", "\\\\");
    }
    void expectUnavailable() {
        prompts.expectMessage("System Information Is Unavailable At This Time", prompts::Icon::None, "Brantmoor 2");
    }
    RecordingLauncher launch;
};

TEST_F(About, BoxShowsItsFixedTexts) {
    frmAbout& a = frmAbout::instance();
    EXPECT_EQ(a.windowTitle(), "About Brantmoor 2");
    EXPECT_EQ(a.lblTitle->text(), "Brantmoor V2");
    EXPECT_EQ(a.lblDisclaimer->text(),
              "Welcome to version 2.4 of our software.  We listen to our customers comments and suggestions and "
              "implement changes on a regular basis.");
    EXPECT_TRUE(a.lblSuggestions->text().contains("e-mail"));
    EXPECT_FALSE(a.lblSuggestions->text().contains("@")) << "no address";
    EXPECT_FALSE(a.picIcon->pixmap().isNull());
    EXPECT_EQ(a.cmdOK->text(), "OK");
    EXPECT_TRUE(a.cmdOK->isDefault());
    EXPECT_EQ(a.cmdSysInfo->text(), "&System Info...");

    // OK and Escape both close it.
    a.show();
    a.cmdOK->click();
    EXPECT_FALSE(a.isVisible());
    a.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(a.cmdOK, &esc);
    EXPECT_FALSE(a.isVisible());
}

TEST_F(About, SystemInfoIsUnavailableWithoutTheTool) {
    // No store file at all (as on this machine).
    expectUnavailable();
    frmAbout::instance().cmdSysInfo->click();

    // The tool's folder is named, but the program is not in it; an empty folder name.
    writeMachineStore("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\r\n\"MSINFO\"=\"" +
                      regText(dir()) + "\"\r\n");
    expectUnavailable();
    frmAbout::StartSysInfo();
    writeMachineStore("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\r\n\"MSINFO\"=\"\"\r\n");
    expectUnavailable();
    frmAbout::StartSysInfo();
    EXPECT_TRUE(launch.started.isEmpty());

    // The program is named but cannot be started.
    writeMachineStore("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n\"PATH\"=\"/no/such/msinfo\"\r\n");
    launch.canStart = false;
    expectUnavailable();
    frmAbout::StartSysInfo();
}

TEST_F(About, SystemInfoStartsTheToolTheRegistryNames) {
    // The tool's own key comes first.
    const QString tool = QDir(dir()).filePath("msinfo");
    writeMachineStore("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n\"Path\"=\"" + regText(tool) +
                      "\"\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\r\n\"MSINFO\"=\"" +
                      regText(dir()) + "\"\r\n");
    frmAbout::instance().cmdSysInfo->click();
    EXPECT_EQ(launch.started, QStringList{tool});

    // Otherwise the program in the shared tools' folder, when it is there.
    launch.started.clear();
    QFile exe(QDir(dir()).filePath("MSINFO32.EXE"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    writeMachineStore("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\r\n\"MSINFO\"=\"" +
                      regText(dir()) + "\"\r\n");
    frmAbout::StartSysInfo();
    EXPECT_EQ(launch.started, QStringList{QDir(dir()).filePath("MSINFO32.EXE")});
}

TEST_F(About, GetKeyValueReadsTextAndDoubleWords) {
    writeMachineStore(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\r\n"
        "\"Text\"=\"C:\\\\Tools\\\\info.exe\"\r\n"
        "\"Empty\"=\"\"\r\n"
        "\"Small\"=dword:0001000a\r\n"
        "\"Byte\"=dword:000000ff\r\n"
        "\"Zero\"=dword:00000000\r\n"
        "\"Inner\"=dword:00010203\r\n"
        "\"Max\"=dword:ffffffff\r\n");
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {"Text", "C:\\Tools\\info.exe"},
        {"text", "C:\\Tools\\info.exe"},  // names match without regard to case
        {"Empty", ""},
        {"Small", "65546"},
        {"Byte", "255"},
        {"Zero", "0"},
        {"Inner", "66051"},  // each byte's leading zero digit counts
        {"Max", "4294967295"},
    };
    for (const auto& c : cases) {
        QString val = "stale";
        EXPECT_TRUE(frmAbout::GetKeyValue(registry::Hive::LocalMachine, "SOFTWARE\\Test", c.value, val)) << c.value;
        EXPECT_EQ(val, QString(c.expected)) << c.value;
    }

    QString val = "stale";
    EXPECT_FALSE(frmAbout::GetKeyValue(registry::Hive::LocalMachine, "SOFTWARE\\Test", "Missing", val));
    EXPECT_EQ(val, "");
    val = "stale";
    EXPECT_FALSE(frmAbout::GetKeyValue(registry::Hive::LocalMachine, "SOFTWARE\\Nothing", "Text", val));
    EXPECT_EQ(val, "");
}

TEST_F(About, GetKeyValueNeedsNoRightToWrite) {
    // The store's folder is one we may not write to.
    const QString folder = QDir(dir()).filePath("locked");
    QDir().mkpath(folder);
    const QString store = QDir(folder).filePath("machine.reg");
    QFile f(store);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\r\n\"Text\"=\"yes\"\r\n");
    f.close();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    qputenv("QUORVEL_MACHINE_REG", store.toUtf8());
    registry::Key probe;
    const bool writable = registry::openKey(registry::Hive::LocalMachine, "SOFTWARE\\Test", registry::Access::ReadWrite,
                                            &probe) == registry::Success;
    QString val;
    const bool read = frmAbout::GetKeyValue(registry::Hive::LocalMachine, "SOFTWARE\\Test", "Text", val);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (writable) GTEST_SKIP() << "running with rights that ignore the folder's permissions";
    EXPECT_TRUE(read);
    EXPECT_EQ(val, "yes");
}

}  // namespace
