/*
 * Tests a registry API whose hives are kept as text files in the registry export form, one store
 * file per hive, read and rewritten by openKey, createKey, setValue, queryValue and closeKey. The
 * fixture points both store files into a fresh temporary folder through two environment variables
 * and restores those variables afterwards, so no test touches the real stores. Values are written
 * through put and read back through get, and each test then checks the return codes, the bytes
 * that come back and the text left in the file. The cases cover escaping and encodings,
 * hand-written exports, case-blind names, keeping content the program did not write, access and
 * size failures, permissions and threads writing at once.
 */
#include "platform/registry.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <vector>

using namespace registry;

namespace {

// Keeps an environment variable as it was before the test.
class SavedEnv {
public:
    // An unset variable and an empty one are told apart here, so that the destructor can unset a
    // variable that was unset before instead of leaving it set to an empty value.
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

// A file that cannot be opened reads as an empty array, so a store that does not exist compares
// equal to an empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE may be used here only because the function returns void; a failed open records the
// failure and ends this helper, but the test that called it goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class RegistryStore : public ::testing::Test {
protected:
    // Neither store file exists yet; each test creates them or leaves them missing on purpose.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        machine = tmp.filePath("machine.reg");
        user = tmp.filePath("user.reg");
        // encodeName gives the path in the local 8-bit form that storeFile is expected to read
        // back from the variable.
        qputenv("QUORVEL_MACHINE_REG", QFile::encodeName(machine));
        qputenv("QUORVEL_USER_REG", QFile::encodeName(user));
    }

    // Creates the key and sets one value; fails the test on any error.
    void put(Hive hive, const QString& path, const QString& name, quint32 type, const QByteArray& data) {
        Key k;
        ASSERT_EQ(createKey(hive, path, &k), Success);
        ASSERT_EQ(setValue(k, name, type, data), Success);
        closeKey(&k);
    }

    // The value's type and bytes; the return code of the first failing call.
    long get(Hive hive, const QString& path, const QString& name, quint32* type, QByteArray* data) {
        Key k;
        if (long rc = openKey(hive, path, Access::Read, &k)) return rc;
        quint32 size = 0;
        // The first call passes no buffer and only fills the type and the size needed; the second
        // passes that size, so it cannot fail with MoreData the way a size of 3 does later on.
        if (long rc = queryValue(k, name, type, &size)) return rc;
        return queryValue(k, name, type, &size, data);
    }

    // Members are destroyed in reverse order, so tmp and its files go first and the variables are
    // restored last.
    SavedEnv savedMachine{"QUORVEL_MACHINE_REG"};
    SavedEnv savedUser{"QUORVEL_USER_REG"};
    QTemporaryDir tmp;
    QString machine, user;
};

const QString Settings = QStringLiteral("SOFTWARE\\BRM2\\Settings");

TEST_F(RegistryStore, MissingFileReadsAsEmpty) {
    Key k;
    // With no store file, both Read and ReadWrite give FileNotFound, and the handle is left
    // closed.
    EXPECT_EQ(openKey(Hive::LocalMachine, Settings, Access::Read, &k), FileNotFound);
    EXPECT_FALSE(k.open);
    EXPECT_EQ(openKey(Hive::LocalMachine, Settings, Access::ReadWrite, &k), FileNotFound);
    EXPECT_FALSE(QFileInfo::exists(machine)) << "reading must not create the store";

    // A key without the value: the value is missing, not an error.
    ASSERT_EQ(createKey(Hive::LocalMachine, Settings, &k), Success);
    quint32 type = 0, size = 0;
    EXPECT_EQ(queryValue(k, "DBPath", &type, &size), FileNotFound);
}

// Every type comes back with exactly the bytes that were set, and is written in the
// export form a person would expect to read.
TEST_F(RegistryStore, ValuesRoundTripInExportSyntax) {
    struct Case {
        const char* name;
        quint32 type;
        QByteArray data;
        const char* line;  // expected line in the file
    };
    // Holds backslashes, quotes, accented letters, CJK characters and a character outside the BMP,
    // all of which must survive both the quoted form and the read back.
    const QString awkward = QStringLiteral("C:\\Data\\\"Hotel\" café 旅館 🛎");
    const Case cases[] = {
        {"DBPath", RegSz, stringData(awkward), "\"DBPath\"=\"C:\\\\Data\\\\\\\"Hotel\\\" café 旅館 🛎\""},
        {"Empty", RegSz, stringData(QString()), "\"Empty\"=\"\""},
        {"Count", RegDword, dwordData(10), "\"Count\"=dword:0000000a"},
        {"Max", RegDword, dwordData(0xffffffffu), "\"Max\"=dword:ffffffff"},
        {"Blob", RegBinary, QByteArray::fromHex("00ff10"), "\"Blob\"=hex:00,ff,10"},
        {"Expand", RegExpandSz, stringData("%HOME%"), "\"Expand\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00"},
        {"Big", RegQword, QByteArray::fromHex("0100000000000000"), "\"Big\"=hex(b):01,00,00,00,00,00,00,00"},
        {"None", RegNone, QByteArray(), "\"None\"=hex(0):"},
        // Strings that the quoted form cannot carry go as hex(1) and still read back.
        {"Lines", RegSz, stringData("one\r\ntwo"), "\"Lines\"=hex(1):6f,00,6e,00,65,00,0d,00,0a,00,74,00,77,00,6f,00,00,00"},
        {"NoNull", RegSz, QByteArray::fromHex("4100"), "\"NoNull\"=hex(1):41,00"},
        {"Zero", RegSz, QByteArray(), "\"Zero\"=hex(1):"},
        {"ShortDword", RegDword, QByteArray::fromHex("0102"), "\"ShortDword\"=hex(4):01,02"},
        {"", RegSz, stringData("default"), "@=\"default\""},
        {"Quote\"d\\", RegSz, stringData("x"), "\"Quote\\\"d\\\\\"=\"x\""},
    };
    // Every value goes into the same key, so the file is expected to hold a single section after
    // the header.
    for (const Case& c : cases) put(Hive::LocalMachine, Settings, QString::fromUtf8(c.name), c.type, c.data);

    const QString text = QString::fromUtf8(readAll(machine));
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRM2\\Settings]\n"))
        << text.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.line) + "\n")) << text.toStdString();
        // Starting from 99, a call that never sets the type cannot pass by chance.
        quint32 type = 99;
        QByteArray data;
        ASSERT_EQ(get(Hive::LocalMachine, Settings, QString::fromUtf8(c.name), &type, &data), Success);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data.toHex(), c.data.toHex());
    }
}

// A file as an administrator might export it on Windows: UTF-16 with a byte-order
// mark, CR LF line ends, hex data wrapped over lines, comments and a default value.
TEST_F(RegistryStore, ReadsHandWrittenExports) {
    // Read as C++, the DBPath line holds four backslashes in the file, which unescape to the value
    // \\server. The Wrapped line ends in a backslash, so its hex goes on over the next line, and
    // the later Dup line takes the place of the earlier one.
    const QString text = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "; written by hand\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRM2\\Settings]\r\n"
        "\"DBPath\"=\"\\\\\\\\server\\\\share\\\\data.mdb\"\r\n"
        "@=\"top\"\r\n"
        "\"Wrapped\"=hex:01,02,\\\r\n"
        "  03,04\r\n"
        "; keep me\r\n"
        "\"Lone\"=\"C:\\temp\"\r\n"
        "\"Dup\"=\"first\"\r\n"
        "\"Dup\"=\"second\"\r\n");
    // The byte-order mark is the only thing that tells the reader the file is UTF-16LE and not
    // UTF-8.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    writeAll(machine, utf16(text));

    struct Case {
        const char* name;
        quint32 type;
        QByteArray data;
    };
    const Case cases[] = {
        {"DBPath", RegSz, stringData("\\\\server\\share\\data.mdb")},
        {"", RegSz, stringData("top")},
        {"Wrapped", RegBinary, QByteArray::fromHex("01020304")},
        {"Lone", RegSz, stringData("C:\\temp")},  // a backslash not before \ or " is kept
        {"Dup", RegSz, stringData("second")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quint32 type = 99;
        QByteArray data;
        ASSERT_EQ(get(Hive::LocalMachine, Settings, c.name, &type, &data), Success);
        EXPECT_EQ(type, c.type);
        // Comparing the text first gives a readable failure message; the byte comparison then also
        // catches a difference in the trailing null.
        EXPECT_EQ(textOfData(data), textOfData(c.data));
        EXPECT_EQ(data.toHex(), c.data.toHex());
    }

    // Rewriting keeps the comments and the other values.
    put(Hive::LocalMachine, Settings, "New", RegSz, stringData("n"));
    // Read as UTF-8 and searched with LF ends, so the rewrite must also have turned the UTF-16, CR
    // LF file into UTF-8 with LF ends.
    const QString after = QString::fromUtf8(readAll(machine));
    EXPECT_TRUE(after.contains("; written by hand\n")) << after.toStdString();
    EXPECT_TRUE(after.contains("; keep me\n")) << after.toStdString();
    quint32 type = 0;
    QByteArray data;
    ASSERT_EQ(get(Hive::LocalMachine, Settings, "Wrapped", &type, &data), Success);
    EXPECT_EQ(data.toHex(), QByteArray("01020304"));
}

TEST_F(RegistryStore, NamesMatchWithoutRegardToCase) {
    // The three puts differ from the later lookups only in case, including É against é, so
    // matching must fold case beyond ASCII.
    put(Hive::LocalMachine, "software\\brm2\\settings", "dbpath", RegSz, stringData("a"));
    put(Hive::LocalMachine, Settings, "DBPATH", RegSz, stringData("b"));
    put(Hive::LocalMachine, "SOFTWARE\\ÉTÉ", "Été", RegSz, stringData("c"));

    quint32 type = 0;
    QByteArray data;
    ASSERT_EQ(get(Hive::LocalMachine, "Software\\Brm2\\SETTINGS", "DbPath", &type, &data), Success);
    EXPECT_EQ(textOfData(data), "b");
    ASSERT_EQ(get(Hive::LocalMachine, "software\\été", "ÉTÉ", &type, &data), Success);
    EXPECT_EQ(textOfData(data), "c");

    const QString text = QString::fromUtf8(readAll(machine));
    // Case-blind counts: the key section and the value appear once each, and the check does not
    // say which spelling is kept.
    EXPECT_EQ(text.count("[HKEY_LOCAL_MACHINE\\software\\brm2\\settings]", Qt::CaseInsensitive), 1);
    EXPECT_EQ(text.count("\"dbpath\"", Qt::CaseInsensitive), 1) << text.toStdString();
}

TEST_F(RegistryStore, WritesKeepOtherValuesKeysAndHives) {
    // The machine file starts with a section of the other hive, which every later write must carry
    // over unchanged.
    writeAll(machine,
             "Windows Registry Editor Version 5.00\n\n"
             "[HKEY_CURRENT_USER\\Software\\Other]\n\"Kept\"=\"yes\"\n");
    put(Hive::LocalMachine, Settings, "DBPath", RegSz, stringData("/srv/one.mdb"));
    put(Hive::LocalMachine, Settings, "Other", RegDword, dwordData(7));
    put(Hive::LocalMachine, "SOFTWARE\\BRM2\\Mail", "Server", RegSz, stringData("smtp"));
    // Overwrites the first DBPath, so only /srv/two.mdb may be found.
    put(Hive::LocalMachine, Settings, "DBPath", RegSz, stringData("/srv/two.mdb"));
    put(Hive::CurrentUser, "Software\\BRM2\\Mail", "Server", RegSz, stringData("user's"));

    struct Case {
        Hive hive;
        const char* path;
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        {Hive::LocalMachine, "SOFTWARE\\BRM2\\Settings", "DBPath", stringData("/srv/two.mdb")},
        {Hive::LocalMachine, "SOFTWARE\\BRM2\\Settings", "Other", dwordData(7)},
        {Hive::LocalMachine, "SOFTWARE\\BRM2\\Mail", "Server", stringData("smtp")},
        {Hive::CurrentUser, "Software\\BRM2\\Mail", "Server", stringData("user's")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quint32 type = 0;
        QByteArray data;
        ASSERT_EQ(get(c.hive, c.path, c.name, &type, &data), Success);
        EXPECT_EQ(data.toHex(), c.data.toHex());
    }
    // A section of another hive in the machine file is kept but is not the user hive.
    EXPECT_TRUE(readAll(machine).contains("[HKEY_CURRENT_USER\\Software\\Other]\n\"Kept\"=\"yes\"\n"));
    quint32 type = 0;
    QByteArray data;
    // The user hive is read from the user file alone, so a user-hive section that sits in the
    // machine file is not found.
    EXPECT_EQ(get(Hive::CurrentUser, "Software\\Other", "Kept", &type, &data), FileNotFound);
    // No temporary files are left beside the store.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"machine.reg", "machine.reg.lock", "user.reg", "user.reg.lock"}));
}

TEST_F(RegistryStore, ParentKeysExistAndHandlesKeepTheirRights) {
    put(Hive::LocalMachine, Settings, "DBPath", RegSz, stringData("x"));
    Key k;
    // Creating Settings also created its parent, which can be opened.
    EXPECT_EQ(openKey(Hive::LocalMachine, "SOFTWARE\\BRM2", Access::Read, &k), Success);
    // BRM is a prefix of BRM2 but not a key, so paths match by whole parts.
    EXPECT_EQ(openKey(Hive::LocalMachine, "SOFTWARE\\BRM", Access::Read, &k), FileNotFound);

    ASSERT_EQ(openKey(Hive::LocalMachine, Settings, Access::Read, &k), Success);
    // A handle opened for Read refuses a write, whatever the file permissions.
    EXPECT_EQ(setValue(k, "DBPath", RegSz, stringData("y")), AccessDenied);
    quint32 type = 0, size = 3;
    QByteArray data;
    // "x" with its null takes 4 bytes, so a 3-byte buffer gives MoreData and the size is set to
    // the 4 bytes needed.
    EXPECT_EQ(queryValue(k, "DBPath", &type, &size, &data), MoreData);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(closeKey(&k), Success);
    // After closeKey the handle can no longer be used, and a query on it gives InvalidHandle.
    EXPECT_EQ(queryValue(k, "DBPath", &type, &size), InvalidHandle);

    // Names the file could not hold are refused, not written.
    ASSERT_EQ(openKey(Hive::LocalMachine, Settings, Access::ReadWrite, &k), Success);
    // A line break in a value name, an empty part from a doubled backslash, and "]\n[" that would
    // start a new section are all refused with InvalidParameter.
    EXPECT_EQ(setValue(k, "two\nlines", RegSz, stringData("y")), InvalidParameter);
    EXPECT_EQ(createKey(Hive::LocalMachine, "SOFTWARE\\\\Settings", &k), InvalidParameter);
    EXPECT_EQ(createKey(Hive::LocalMachine, "SOFTWARE\\A]\n[B", &k), InvalidParameter);
    // The refused setValue on the read handle left the first value in place.
    EXPECT_EQ(get(Hive::LocalMachine, Settings, "DBPath", &type, &data), Success);
    EXPECT_EQ(textOfData(data), "x");
}

TEST_F(RegistryStore, UnwritableFolderGivesAccessDenied) {
    // A folder that cannot be made because a file stands in its way (fails for root too).
    writeAll(tmp.filePath("blocker"), "not a folder");
    qputenv("QUORVEL_MACHINE_REG", QFile::encodeName(tmp.filePath("blocker/quorvel/machine.reg")));
    Key k;
    EXPECT_EQ(createKey(Hive::LocalMachine, Settings, &k), AccessDenied);
    EXPECT_FALSE(k.open);
    // No store was made, so a read finds nothing and is not refused.
    EXPECT_EQ(openKey(Hive::LocalMachine, Settings, Access::Read, &k), FileNotFound);
}

TEST_F(RegistryStore, ReadOnlyFolderGivesAccessDenied) {
    // root ignores folder permissions, so this test could not see AccessDenied under root.
    if (geteuid() == 0) GTEST_SKIP() << "root may write to any folder";
    put(Hive::LocalMachine, Settings, "DBPath", RegSz, stringData("x"));
    // Takes the write bit off the folder while the store file itself keeps its own permissions.
    ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::ExeOwner));
    Key k;
    EXPECT_EQ(createKey(Hive::LocalMachine, Settings, &k), AccessDenied);
    EXPECT_EQ(openKey(Hive::LocalMachine, Settings, Access::ReadWrite, &k), AccessDenied);
    EXPECT_EQ(openKey(Hive::LocalMachine, Settings, Access::Read, &k), Success);
    // Gives the write bit back so that QTemporaryDir can remove the folder.
    QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A store on a disk mounted read-only (which refuses root as well): reading works,
// every change is refused, and the file is kept as it was.
TEST_F(RegistryStore, AReadOnlyDiskGivesAccessDeniedAndKeepsTheStore) {
    SmallDisk disk(tmp.filePath("etc"), 16 * 1024);
    REQUIRE_SMALL_DISK(disk);
    machine = disk.filePath("machine.reg");
    qputenv("QUORVEL_MACHINE_REG", QFile::encodeName(machine));
    put(Hive::LocalMachine, Settings, "DBPath", RegSz, stringData("x"));
    const QByteArray before = readAll(machine);
    // From here on, writing is refused by the mount, as it would be for root too.
    ASSERT_TRUE(disk.setReadOnly(true));
    Key k;
    EXPECT_EQ(createKey(Hive::LocalMachine, Settings, &k), AccessDenied);
    EXPECT_EQ(openKey(Hive::LocalMachine, Settings, Access::ReadWrite, &k), AccessDenied);
    EXPECT_EQ(openKey(Hive::LocalMachine, Settings, Access::Read, &k), Success);
    // A key opened for writing before the disk went read-only.
    disk.setReadOnly(false);
    // Opened while the disk is still writable, so the refusal must come at setValue and not at
    // openKey.
    ASSERT_EQ(openKey(Hive::LocalMachine, Settings, Access::ReadWrite, &k), Success);
    ASSERT_TRUE(disk.setReadOnly(true));
    EXPECT_NE(setValue(k, "DBPath", RegSz, stringData("y")), Success);
    // lastWriteFailure gives the store path followed by the system's text for EROFS.
    EXPECT_EQ(lastWriteFailure(), machine + ": " + systemReason(EROFS));
    EXPECT_EQ(readAll(machine), before);
    disk.setReadOnly(false);
}

// A file that is not a registry export is neither read nor overwritten.
TEST_F(RegistryStore, ForeignFileIsRefusedAndKept) {
    // INI-style text without the export header is not taken for a store.
    const QByteArray foreign = "[Settings]\nDBPath=/srv/data.mdb\n";
    writeAll(machine, foreign);
    Key k;
    EXPECT_EQ(openKey(Hive::LocalMachine, Settings, Access::Read, &k), RegistryCorrupt);
    // createKey also gives RegistryCorrupt instead of replacing the file with a new store.
    EXPECT_EQ(createKey(Hive::LocalMachine, Settings, &k), RegistryCorrupt);
    EXPECT_EQ(readAll(machine), foreign);

    // An empty file is an empty store.
    writeAll(machine, "\n");
    EXPECT_EQ(openKey(Hive::LocalMachine, Settings, Access::Read, &k), FileNotFound);
    put(Hive::LocalMachine, Settings, "DBPath", RegSz, stringData("x"));

    // A store that cannot be read at all (here a folder) is access denied.
    qputenv("QUORVEL_MACHINE_REG", QFile::encodeName(tmp.path()));
    EXPECT_EQ(openKey(Hive::LocalMachine, Settings, Access::Read, &k), AccessDenied);
}

// No store comes near a few megabytes: a larger file is refused by its size, never read
// whole (a 1 GB file took 46 s and 5 GB of memory), and nothing is written that could not
// be read back.
TEST_F(RegistryStore, AFileLargerThanAnyStoreIsRefusedWithoutBeingRead) {
    const QByteArray head =
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRM2\\Settings]\n\"DBPath\"=\"x\"\n;";
    // The spaces fill the comment line so the file is exactly MaxStoreBytes: head.size() +
    // (MaxStoreBytes − head.size() − 1) + 1 newline.
    QByteArray atTheBound = head + QByteArray(MaxStoreBytes - head.size() - 1, ' ') + "\n";
    ASSERT_EQ(atTheBound.size(), MaxStoreBytes);
    writeAll(machine, atTheBound);
    quint32 type = 0;
    QByteArray data;
    EXPECT_EQ(get(Hive::LocalMachine, Settings, "DBPath", &type, &data), Success);
    EXPECT_EQ(data, stringData("x"));

    // A single byte past the bound makes both a read and a create give FileTooLarge.
    writeAll(machine, atTheBound + " ");
    Key k;
    EXPECT_EQ(openKey(Hive::LocalMachine, Settings, Access::Read, &k), FileTooLarge);
    EXPECT_EQ(createKey(Hive::LocalMachine, Settings, &k), FileTooLarge);
    EXPECT_EQ(QFileInfo(machine).size(), MaxStoreBytes + 1) << "kept as it was";

    // A gigabyte, sparse: refused at once, in both stores.
    for (const QString& store : {machine, user}) {
        QFile big(store);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Resizing without writing leaves a sparse file, so making it costs almost no disk or
        // time.
        ASSERT_TRUE(big.resize(qint64(1) << 30));
        big.close();
    }
    // At once: by its size, not by reading it (the bytes this process reads meanwhile).
    const auto bytesRead = [] {
        QFile io("/proc/self/io");
        if (!io.open(QIODevice::ReadOnly)) return qint64(-1);
        for (const QByteArray& line : io.readAll().split('\n'))
            if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
        return qint64(-1);
    };
    const qint64 readBefore = bytesRead();
    EXPECT_EQ(openKey(Hive::LocalMachine, Settings, Access::Read, &k), FileTooLarge);
    EXPECT_EQ(openKey(Hive::CurrentUser, "Software\\Quillmere\\Settings", Access::Read, &k), FileTooLarge);
    ASSERT_GE(readBefore, 0) << "no /proc/self/io";
    // Both opens together read less than one store's bound, so neither 1 GiB file was read whole.
    EXPECT_LT(bytesRead() - readBefore, qint64(MaxStoreBytes)) << "the stores were read";

    // A value that would make the store larger than that is not written.
    QFile::remove(machine);
    put(Hive::LocalMachine, Settings, "DBPath", RegSz, stringData("x"));
    const QByteArray before = readAll(machine);
    ASSERT_EQ(createKey(Hive::LocalMachine, Settings, &k), Success);
    // MaxStoreBytes characters take at least twice that many bytes as UTF-16, so the store would
    // pass the bound and nothing is written.
    EXPECT_EQ(setValue(k, "Huge", RegSz, stringData(QString(MaxStoreBytes, 'x'))), FileTooLarge);
    EXPECT_EQ(lastWriteFailure(),
              machine + QStringLiteral(": a registry store may not be larger than %1 bytes").arg(MaxStoreBytes));
    EXPECT_EQ(readAll(machine), before);
}

// Gives only the permission bits, or 0 when stat fails.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST_F(RegistryStore, RewriteKeepsTheFileReadableByOthers) {
    // With umask 022, a newly made store comes out 0644.
    const mode_t old = umask(022);
    put(Hive::LocalMachine, Settings, "DBPath", RegSz, stringData("x"));
    EXPECT_EQ(modeOf(machine), mode_t(0644)) << "every desk's user reads the machine store";
    // Narrowed by hand so that the next rewrite can show it keeps the mode it found instead of
    // making a fresh 0644 file.
    ASSERT_EQ(::chmod(QFile::encodeName(machine).constData(), 0640), 0);
    put(Hive::LocalMachine, Settings, "DBPath", RegSz, stringData("y"));
    EXPECT_EQ(modeOf(machine), mode_t(0640)) << "a rewrite keeps the permissions it found";
    umask(old);
}

// Writers that overlap must not lose each other's values.
TEST_F(RegistryStore, ConcurrentWritersLoseNothing) {
    // 8 writers × 15 values gives 120 different names in the same key, all of which must be found
    // at the end.
    constexpr int Writers = 8, Each = 15;
    std::vector<std::thread> threads;
    std::vector<long> failures(Writers, 0);
    for (int w = 0; w < Writers; ++w)
        threads.emplace_back([w, &failures] {
            for (int i = 0; i < Each; ++i) {
                Key k;
                // Each iteration creates its key again, so every write goes through a full read
                // and rewrite of the store.
                if (createKey(Hive::LocalMachine, Settings, &k) != Success ||
                    setValue(k, QStringLiteral("v%1_%2").arg(w).arg(i), RegDword, dwordData(quint32(i))) != Success)
                    ++failures[size_t(w)];
            }
        });
    for (auto& t : threads) t.join();
    for (int w = 0; w < Writers; ++w) {
        EXPECT_EQ(failures[size_t(w)], 0);
        for (int i = 0; i < Each; ++i) {
            quint32 type = 0;
            QByteArray data;
            ASSERT_EQ(get(Hive::LocalMachine, Settings, QStringLiteral("v%1_%2").arg(w).arg(i), &type, &data), Success)
                << w << "_" << i;
            EXPECT_EQ(dwordOfData(data), quint32(i));
        }
    }
}

TEST(RegistryStoreFile, DefaultsAndOverrides) {
    // All three variables are restored at the end of the test, including ones that were unset.
    SavedEnv m("QUORVEL_MACHINE_REG"), u("QUORVEL_USER_REG"), x("XDG_CONFIG_HOME");
    qunsetenv("QUORVEL_MACHINE_REG");
    qunsetenv("QUORVEL_USER_REG");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(storeFile(Hive::LocalMachine), "/etc/quorvel/machine.reg");
    // With XDG_CONFIG_HOME unset, the user store lies under ~/.config.
    EXPECT_EQ(storeFile(Hive::CurrentUser), QDir::homePath() + "/.config/quorvel/user.reg");
    qputenv("XDG_CONFIG_HOME", "/home/desk/conf");
    EXPECT_EQ(storeFile(Hive::CurrentUser), "/home/desk/conf/quorvel/user.reg");
    qputenv("QUORVEL_MACHINE_REG", "/tmp/m.reg");
    qputenv("QUORVEL_USER_REG", "/tmp/u.reg");
    // XDG_CONFIG_HOME is still set here, so the two QUORVEL variables are shown to take precedence
    // over it.
    EXPECT_EQ(storeFile(Hive::LocalMachine), "/tmp/m.reg");
    EXPECT_EQ(storeFile(Hive::CurrentUser), "/tmp/u.reg");
}

}  // namespace
