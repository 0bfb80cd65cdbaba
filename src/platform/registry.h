#pragma once
// A small stand-in for the Windows registry: each hive is one text file in the
// registry-export syntax ("Windows Registry Editor Version 5.00", [KEY] sections,
// "name"="text", "name"=dword:0000000a, "name"=hex(n):aa,bb,...).
//
// The calls follow the platform's: they return 0 or a platform error code, and value
// data are raw bytes (REG_SZ as UTF-16LE with its terminating null, REG_DWORD as four
// little-endian bytes). Key and value names match without regard to case. The store
// keeps no state between calls: every call reads the file afresh, and every change
// rewrites it through a temporary file renamed over the old one, under a lock taken
// on a lock file beside it, so readers never see half a file and two writers never
// lose each other's changes. A store file that does not exist reads as empty.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace registry {

// Return codes (the platform's numbers).
constexpr long Success = 0;
constexpr long FileNotFound = 2;         // no such key or value
constexpr long AccessDenied = 5;         // store not readable/writable, read-only handle
constexpr long InvalidHandle = 6;        // key not open
constexpr long InvalidParameter = 87;    // name the store cannot hold
constexpr long FileTooLarge = 223;       // the store file is larger than any store can be
constexpr long MoreData = 234;           // the value does not fit the buffer
constexpr long RegistryCorrupt = 1015;   // the file is not a registry export
constexpr long RegistryIoFailed = 1016;  // writing the file failed

// The largest store file: a few settings take some hundred bytes, so a larger file is
// not a store (and is neither read whole nor written).
constexpr qint64 MaxStoreBytes = qint64(4) << 20;

// Value types.
constexpr quint32 RegNone = 0;
constexpr quint32 RegSz = 1;
constexpr quint32 RegExpandSz = 2;
constexpr quint32 RegBinary = 3;
constexpr quint32 RegDword = 4;
constexpr quint32 RegMultiSz = 7;
constexpr quint32 RegQword = 11;

enum class Hive { LocalMachine, CurrentUser };
enum class Access { Read, ReadWrite };

// The file that holds a hive: $QUORVEL_MACHINE_REG or /etc/quorvel/machine.reg;
// $QUORVEL_USER_REG or $XDG_CONFIG_HOME/quorvel/user.reg (~/.config when unset).
QString storeFile(Hive hive);
// The store file and the reason of the last failed rewrite of a store ("…/machine.reg:
// No space left on device"); empty when the last rewrite succeeded.
QString lastWriteFailure();
// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
QString hiveName(Hive hive);

// An open key. It holds no resources; closeKey only makes it unusable.
struct Key {
    Hive hive = Hive::LocalMachine;
    QString path;  // below the hive, e.g. SOFTWARE\BRM2\Settings
    bool writable = false;
    bool open = false;
};

// Opens an existing key. A key exists when its section, or a section below it, is
// in the file. ReadWrite also needs a store folder we may write to.
long openKey(Hive hive, const QString& path, Access access, Key* key);
// Opens the key for reading and writing, creating it (and the store's folder and
// file) when missing.
long createKey(Hive hive, const QString& path, Key* key);
// The type and size of a value. With data, also its bytes: *size is then the room
// given, and a larger value gives MoreData with *size set to what it needs.
long queryValue(const Key& key, const QString& name, quint32* type, quint32* size, QByteArray* data = nullptr);
// Sets (adds or replaces) a value of the key; an empty name is the key's default value.
long setValue(const Key& key, const QString& name, quint32 type, const QByteArray& data);
long closeKey(Key* key);

// Value data in the platform's form.
QByteArray stringData(const QString& text);   // UTF-16LE with terminating null
QString textOfData(const QByteArray& data);   // UTF-16LE, less a final null
QByteArray dwordData(quint32 value);          // four bytes, little-endian
quint32 dwordOfData(const QByteArray& data);  // 0 unless four bytes

}  // namespace registry
