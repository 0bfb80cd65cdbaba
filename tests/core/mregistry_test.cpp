#include "core/MRegistry.h"
#include "platform/registry.h"
#include "support/smalldisk.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using MRegistry::ReadRegistry;
using MRegistry::RegistryError;
using MRegistry::WriteRegistry;

namespace {

constexpr qint64 Base = -2147221504LL;

class SavedEnv {
public:
    explicit SavedEnv(const char* name) : name_(name), set_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {}
    ~SavedEnv() {
        if (set_)
            qputenv(name_, value_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool set_;
    QByteArray value_;
};

class MRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        machine = tmp.filePath("machine.reg");
        qputenv("QUORVEL_MACHINE_REG", QFile::encodeName(machine));
        qputenv("QUORVEL_USER_REG", QFile::encodeName(tmp.filePath("user.reg")));
    }

    void writeFile(const QByteArray& bytes) {
        QFile f(machine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray fileText() {
        QFile f(machine);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs f and checks that it raises exactly this error.
    static void expectError(const std::function<void()>& f, qint64 number, const char* description) {
        try {
            f();
            ADD_FAILURE() << "no error, expected " << description;
        } catch (const RegistryError& e) {
            EXPECT_EQ(e.number(), number) << e.what();
            EXPECT_EQ(e.description(), QString::fromUtf8(description));
            EXPECT_STREQ(e.what(), description);
        }
    }

    SavedEnv savedMachine{"QUORVEL_MACHINE_REG"};
    SavedEnv savedUser{"QUORVEL_USER_REG"};
    QTemporaryDir tmp;
    QString machine;
};

// The names are tested in order, before the store is looked at: the store here is a
// file that would fail any read or write.
TEST_F(MRegistryTest, EmptyNamesFailInOrderBeforeTheStoreIsTouched) {
    writeFile("not a registry file\n");
    struct Case {
        const char* app;
        const char* section;
        const char* key;
        qint64 number;
        const char* description;
    };
    const Case cases[] = {
        {"", "Settings", "DBPath", Base + 1000, "AppName may not be empty"},
        {"   ", "", "", Base + 1000, "AppName may not be empty"},
        {"BRM2", "  ", "DBPath", Base + 1001, "Section may not be empty"},
        {"BRM2", "", "", Base + 1001, "Section may not be empty"},
        {"BRM2", "Settings", "", Base + 1002, "Key may not be empty"},
        {"BRM2", "Settings", "    ", Base + 1002, "Key may not be empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.app) + "|" + c.section + "|" + c.key);
        expectError([&] { ReadRegistry(c.app, c.section, c.key, "dflt"); }, c.number, c.description);
        expectError([&] { WriteRegistry(c.app, c.section, c.key, "v"); }, c.number, c.description);
    }
    EXPECT_EQ(-2147220504LL, Base + 1000);
    EXPECT_EQ(fileText(), QByteArray("not a registry file\n"));
}

TEST_F(MRegistryTest, MissingKeyOrValueGivesTheDefaultAndEmptyIsNotMissing) {
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "DBPath", ""), "");
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "DBPath", "fallback"), "fallback");  // no file

    WriteRegistry("BRM2", "Other", "DBPath", "elsewhere");
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "DBPath", "fallback"), "fallback");  // no key

    WriteRegistry("BRM2", "Settings", "Something", "x");
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "DBPath", "fallback"), "fallback");  // no value

    WriteRegistry("BRM2", "Settings", "DBPath", "");
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "DBPath", "fallback"), "");
    EXPECT_FALSE(ReadRegistry("BRM2", "Settings", "DBPath", "fallback").isNull());
}

// Application and section are trimmed in the key path; the value name is used as passed.
TEST_F(MRegistryTest, TrimsApplicationAndSectionButNotTheValueName) {
    WriteRegistry("  BRM2  ", " Settings ", "DBPath", "/srv/data.mdb");
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "DBPath", "d"), "/srv/data.mdb");
    EXPECT_TRUE(fileText().contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRM2\\Settings]\n\"DBPath\"=\"/srv/data.mdb\"\n"))
        << fileText().toStdString();

    WriteRegistry("BRM2", "Settings", " Padded ", "p");
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "Padded", "d"), "d");
    EXPECT_EQ(ReadRegistry(" BRM2", "Settings ", " Padded ", "d"), "p");
}

TEST_F(MRegistryTest, ValuesReadBackExactly) {
    const QString values[] = {
        "C:\\Program Files\\Hotel\\db\\data.mdb",
        "\\\\server\\share\\\"quoted\" name.mdb",
        "\"",
        "\\",
        "  blanks kept  ",
        "Gästehaus Müller – Ærø 旅館 🛎",
        "two\r\nlines\tand a tab",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Evil]",
        "\"x\"=dword:00000001",
    };
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        WriteRegistry("BRM2", "Settings", "DBPath", v);
        EXPECT_EQ(ReadRegistry("BRM2", "Settings", "DBPath", "d"), v);
    }
    // Nothing the values held was read as a key or value of its own.
    registry::Key k;
    EXPECT_EQ(registry::openKey(registry::Hive::LocalMachine, "SOFTWARE\\Evil", registry::Access::Read, &k),
              registry::FileNotFound);
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "x", "none"), "none");
}

TEST_F(MRegistryTest, NamesMatchWithoutRegardToCase) {
    WriteRegistry("brm2", "SETTINGS", "dbpath", "/a.mdb");
    WriteRegistry("BRM2", "Settings", "DBPath", "/b.mdb");
    EXPECT_EQ(ReadRegistry("Brm2", "settings", "DBPATH", "d"), "/b.mdb");
    EXPECT_EQ(fileText().count("/a.mdb") + fileText().count("/b.mdb"), 1) << fileText().toStdString();
}

TEST_F(MRegistryTest, SecondWriteKeepsOtherValuesAndSections) {
    WriteRegistry("BRM2", "Settings", "DBPath", "/one.mdb");
    WriteRegistry("BRM2", "Settings", "Other", "kept");
    WriteRegistry("BRM2", "Mail", "Server", "smtp.local");
    WriteRegistry("Another", "Settings", "DBPath", "theirs");
    WriteRegistry("BRM2", "Settings", "DBPath", "/two.mdb");

    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "DBPath", "d"), "/two.mdb");
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "Other", "d"), "kept");
    EXPECT_EQ(ReadRegistry("BRM2", "Mail", "Server", "d"), "smtp.local");
    EXPECT_EQ(ReadRegistry("Another", "Settings", "DBPath", "d"), "theirs");
}

// Values of other types are errors that carry the type, whatever their content.
TEST_F(MRegistryTest, ValueOfAnotherTypeIsNotAString) {
    writeFile(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRM2\\Settings]\n"
        "\"DBPath\"=dword:0000000a\n"
        "\"Expand\"=hex(2):41,00,00,00\n"
        "\"Binary\"=hex:41,00\n"
        "\"Multi\"=hex(7):41,00,00,00,00,00\n"
        "\"EmptyBinary\"=hex:\n");
    struct Case {
        const char* name;
        qint64 number;
    };
    const Case cases[] = {
        {"DBPath", Base + 2004}, {"Expand", Base + 2002},      {"Binary", Base + 2003},
        {"Multi", Base + 2007},  {"EmptyBinary", Base + 2003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectError([&] { ReadRegistry("BRM2", "Settings", c.name, ""); }, c.number, "Registry data not a string");
    }
    EXPECT_EQ(Base + 2004, -2147219500LL);
}

// String data without its terminating null keep their last character; a zero-length
// string reads as empty.
TEST_F(MRegistryTest, StringsWithoutTerminatorReadWhole) {
    writeFile(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRM2\\Settings]\n"
        "\"NoNull\"=hex(1):41,00,42,00\n"
        "\"Zero\"=hex(1):\n");
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "NoNull", "d"), "AB");
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "Zero", "d"), "");
}

TEST_F(MRegistryTest, StoreFailuresCarryTheirCodes) {
    // A folder that cannot be created: a file stands where it should be.
    QFile blocker(tmp.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("QUORVEL_MACHINE_REG", QFile::encodeName(tmp.filePath("blocker/quorvel/machine.reg")));
    expectError([] { WriteRegistry("BRM2", "Settings", "DBPath", "/x.mdb"); }, Base + 2005,
                "Could not open/create registry section");
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "DBPath", "d"), "d");  // nothing there to read

    // A store that exists but cannot be read (here a folder).
    qputenv("QUORVEL_MACHINE_REG", QFile::encodeName(tmp.path()));
    expectError([] { ReadRegistry("BRM2", "Settings", "DBPath", ""); }, Base + 2005, "Could not open registry section");

    // A file that is not a registry export is neither read nor overwritten.
    qputenv("QUORVEL_MACHINE_REG", QFile::encodeName(machine));
    writeFile("DBPath=/srv/data.mdb\n");
    expectError([] { ReadRegistry("BRM2", "Settings", "DBPath", ""); }, Base + 2000 + registry::RegistryCorrupt,
                "Could not open registry section");
    expectError([] { WriteRegistry("BRM2", "Settings", "DBPath", "/x.mdb"); }, Base + 2000 + registry::RegistryCorrupt,
                "Could not open/create registry section");
    EXPECT_EQ(fileText(), QByteArray("DBPath=/srv/data.mdb\n"));

    // A file larger than any store: refused by its size with the store's own texts.
    writeFile(QByteArray(registry::MaxStoreBytes + 1, '\n'));
    expectError([] { ReadRegistry("BRM2", "Settings", "DBPath", ""); }, Base + 2000 + registry::FileTooLarge,
                "Could not open registry section");
    expectError([] { WriteRegistry("BRM2", "Settings", "DBPath", "/x.mdb"); }, Base + 2000 + registry::FileTooLarge,
                "Could not open/create registry section");
    EXPECT_EQ(fileText().size(), registry::MaxStoreBytes + 1);

    // A value name the store cannot hold: the key is made, setting the value fails.
    writeFile("");
    expectError([] { WriteRegistry("BRM2", "Settings", "DB\nPath", "/x.mdb"); },
                Base + 2000 + registry::InvalidParameter, "Could not set key value");
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "DBPath", "d"), "d");
}

TEST_F(MRegistryTest, AFullDiskKeepsTheStoreAndNamesItWithTheReason) {
    SmallDisk disk(tmp.filePath("etc"), 16 * 1024);
    REQUIRE_SMALL_DISK(disk);
    machine = disk.filePath("machine.reg");
    qputenv("QUORVEL_MACHINE_REG", QFile::encodeName(machine));
    WriteRegistry("BRM2", "Settings", "DBPath", "/srv/hotel.mdb");
    const QByteArray before = fileText();
    disk.fill();
    const std::string why = "\n" + machine.toStdString() + ": " + systemReason(ENOSPC).toStdString();
    // A new value of a key that is there, and a key that is not there yet.
    expectError([] { WriteRegistry("BRM2", "Settings", "DBPath", "/srv/other.mdb"); },
                Base + 2000 + registry::RegistryIoFailed, ("Could not set key value" + why).c_str());
    expectError([] { WriteRegistry("BRM2", "Mail", "Host", "smtp"); }, Base + 2000 + registry::RegistryIoFailed,
                ("Could not open/create registry section" + why).c_str());
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(ReadRegistry("BRM2", "Settings", "DBPath", ""), "/srv/hotel.mdb");
}

TEST_F(MRegistryTest, WritesGoToTheMachineStoreOnly) {
    WriteRegistry("BRM2", "Settings", "DBPath", "/m.mdb");
    EXPECT_FALSE(QFile::exists(tmp.filePath("user.reg")));
    EXPECT_TRUE(QFile::exists(machine));
}

}  // namespace
