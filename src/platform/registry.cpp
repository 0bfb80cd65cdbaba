#include "platform/registry.h"

#include "platform/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringConverter>
#include <QStringList>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace registry {

namespace {

const QString Header = QStringLiteral("Windows Registry Editor Version 5.00");

// The file and the reason of the last write that failed, for the caller's message.
QString g_lastFailure;

// One line of a section: a value, or a line we do not read (a comment, say), which
// is kept as it was so that rewriting the file does not lose it.
struct Entry {
    QString raw;
    bool isValue = false;
    QString name;
    quint32 type = RegNone;
    QByteArray data;
};

struct Section {
    QString name;  // full key name, hive first
    QList<Entry> entries;
};

struct Store {
    QStringList preamble;  // unread lines before the first section
    QList<Section> sections;
};

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Names the file format cannot hold on one line, or that are not valid text.
bool validName(const QString& name) {
    if (!name.isValidUtf16()) return false;
    for (QChar c : name)
        if (c.unicode() < 0x20) return false;
    return true;
}

bool validPath(const QString& path) {
    if (path.isEmpty()) return true;  // the hive itself
    if (!validName(path)) return false;
    for (const QString& part : path.split(QLatin1Char('\\')))
        if (part.isEmpty()) return false;
    return true;
}

QString fullName(Hive hive, const QString& path) {
    return path.isEmpty() ? hiveName(hive) : hiveName(hive) + QLatin1Char('\\') + path;
}

Section* findSection(Store& s, const QString& full) {
    for (Section& sec : s.sections)
        if (same(sec.name, full)) return &sec;
    return nullptr;
}

Entry* findValue(Section& sec, const QString& name) {
    for (Entry& e : sec.entries)
        if (e.isValue && same(e.name, name)) return &e;
    return nullptr;
}

// A key exists when it has a section of its own or a subkey that has one.
bool keyExists(const Store& s, Hive hive, const QString& path) {
    if (path.isEmpty()) return true;
    const QString full = fullName(hive, path);
    const QString below = full + QLatin1Char('\\');
    for (const Section& sec : s.sections)
        if (same(sec.name, full) || sec.name.startsWith(below, Qt::CaseInsensitive)) return true;
    return false;
}

// ---- reading the file ---------------------------------------------------------

// A quoted text at line[p] ("..." with \\ and \" escapes); p ends after the quote.
bool readQuoted(const QString& line, qsizetype& p, QString* out) {
    if (p >= line.size() || line[p] != QLatin1Char('"')) return false;
    ++p;
    out->clear();
    while (p < line.size()) {
        const QChar c = line[p];
        if (c == QLatin1Char('\\') && p + 1 < line.size() &&
            (line[p + 1] == QLatin1Char('\\') || line[p + 1] == QLatin1Char('"'))) {
            out->append(line[p + 1]);
            p += 2;
        } else if (c == QLatin1Char('"')) {
            ++p;
            return true;
        } else {
            out->append(c);  // a lone backslash is kept as typed
            ++p;
        }
    }
    return false;
}

void skipSpaces(const QString& line, qsizetype& p) {
    while (p < line.size() && line[p].isSpace()) ++p;
}

bool parseHexBytes(QString body, QByteArray* out) {
    out->clear();
    body = body.trimmed();
    if (body.isEmpty()) return true;
    for (const QString& part : body.split(QLatin1Char(','))) {
        const QString digits = part.trimmed();
        bool ok = false;
        const uint byte = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 2) return false;
        out->append(char(byte));
    }
    return true;
}

// A value line at lines[i] ("name"=..., @=...); hex data may go on over lines ending
// in a backslash, in which case i moves to the last line read.
bool parseValue(const QStringList& lines, qsizetype& i, Entry* e) {
    const QString& line = lines[i];
    qsizetype p = 0;
    skipSpaces(line, p);
    if (p < line.size() && line[p] == QLatin1Char('@')) {
        e->name.clear();
        ++p;
    } else if (!readQuoted(line, p, &e->name)) {
        return false;
    }
    skipSpaces(line, p);
    if (p >= line.size() || line[p] != QLatin1Char('=')) return false;
    ++p;
    skipSpaces(line, p);
    const QString rest = line.mid(p);

    if (rest.startsWith(QLatin1Char('"'))) {
        QString text;
        qsizetype q = p;
        if (!readQuoted(line, q, &text) || !line.mid(q).trimmed().isEmpty()) return false;
        e->type = RegSz;
        e->data = stringData(text);
        return true;
    }
    if (rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = rest.mid(6).trimmed();
        bool ok = false;
        const uint v = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 8) return false;
        e->type = RegDword;
        e->data = dwordData(v);
        return true;
    }
    if (!rest.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) return false;
    qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon < 0) return false;
    const QString kind = rest.left(colon).mid(3).trimmed();
    if (kind.isEmpty()) {
        e->type = RegBinary;
    } else {
        if (!kind.startsWith(QLatin1Char('(')) || !kind.endsWith(QLatin1Char(')'))) return false;
        bool ok = false;
        e->type = kind.mid(1, kind.size() - 2).toUInt(&ok, 16);
        if (!ok) return false;
    }
    QString body = rest.mid(colon + 1);
    qsizetype last = i;
    while (body.trimmed().endsWith(QLatin1Char('\\')) && last + 1 < lines.size())
        body = body.trimmed().chopped(1) + lines[++last];
    if (!parseHexBytes(body, &e->data)) return false;
    i = last;
    return true;
}

QString decode(const QByteArray& bytes) {
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder(bytes);
    if (decoder.hasError()) text = QString::fromLatin1(bytes);  // an older export in a single-byte code page
    return text;
}

long load(const QString& file, Store* s) {
    *s = Store();
    if (!QFileInfo::exists(file)) return Success;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return AccessDenied;
    // The size first, and never more than one byte past the bound: a file that is not a
    // plain file has no size to tell.
    if (f.size() > MaxStoreBytes) return FileTooLarge;
    const QByteArray bytes = f.read(MaxStoreBytes + 1);
    if (f.error() != QFileDevice::NoError) return AccessDenied;
    if (bytes.size() > MaxStoreBytes) return FileTooLarge;

    QStringList lines = decode(bytes).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);

    qsizetype i = 0;
    while (i < lines.size() && lines[i].trimmed().isEmpty()) ++i;
    if (i == lines.size()) return Success;  // an empty file
    const QString first = lines[i].trimmed();
    // Anything else is not ours to read, nor to overwrite.
    if (!same(first, Header) && !same(first, QStringLiteral("REGEDIT4"))) return RegistryCorrupt;

    Section* current = nullptr;
    for (++i; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.isEmpty()) continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2);
            current = findSection(*s, name);
            if (!current) {
                s->sections.append(Section{name, {}});
                current = &s->sections.last();
            }
            continue;
        }
        Entry e;
        qsizetype at = i;
        if (current && parseValue(lines, at, &e)) {
            i = at;
            e.isValue = true;
            if (Entry* old = findValue(*current, e.name))
                *old = e;  // as on import, the later line wins
            else
                current->entries.append(e);
            continue;
        }
        if (current)
            current->entries.append(Entry{lines[i], false, {}, RegNone, {}});
        else
            s->preamble.append(lines[i]);
    }
    return Success;
}

// ---- writing the file ---------------------------------------------------------

QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

// A REG_SZ that can be written as "text" and read back to the same bytes.
bool plainText(const QByteArray& data, QString* text) {
    if (data.size() < 2 || data.size() % 2 != 0 || data.at(data.size() - 1) != 0 || data.at(data.size() - 2) != 0)
        return false;
    *text = textOfData(data);
    return validName(*text);
}

QString formatValue(const Entry& e) {
    QString line = e.name.isEmpty() ? QStringLiteral("@") : quoted(e.name);
    line += QLatin1Char('=');
    QString text;
    if (e.type == RegSz && plainText(e.data, &text)) return line + quoted(text);
    if (e.type == RegDword && e.data.size() == 4)
        return line + QStringLiteral("dword:%1").arg(dwordOfData(e.data), 8, 16, QLatin1Char('0'));
    line += e.type == RegBinary ? QStringLiteral("hex:") : QStringLiteral("hex(%1):").arg(e.type, 0, 16);
    return line + QString::fromLatin1(e.data.toHex(','));
}

long save(const QString& file, const Store& s) {
    g_lastFailure.clear();
    QString text = Header + QLatin1Char('\n');
    for (const QString& l : s.preamble) text += l + QLatin1Char('\n');
    for (const Section& sec : s.sections) {
        text += QStringLiteral("\n[") + sec.name + QStringLiteral("]\n");
        for (const Entry& e : sec.entries) text += (e.isValue ? formatValue(e) : e.raw) + QLatin1Char('\n');
    }
    text += QLatin1Char('\n');

    // A store that could not be read back is not written.
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > MaxStoreBytes) {
        g_lastFailure = QStringLiteral("%1: a registry store may not be larger than %2 bytes").arg(file).arg(MaxStoreBytes);
        return FileTooLarge;
    }
    // Whole or not at all: a full disk leaves the old store as it was. The store keeps
    // its permissions (every user's copy of the program reads the machine store).
    safefile::Writer out(file, safefile::modeOf(file, 0666));
    const bool opened = out.open();
    if (opened && out.write(bytes) && out.commit()) return Success;
    g_lastFailure = out.errorString();
    return opened ? RegistryIoFailed : AccessDenied;
}

bool folderWritable(const QString& file) {
    const QFileInfo dir(QFileInfo(file).absolutePath());
    return dir.isDir() && dir.isWritable();
}

// Held while a change reads, alters and rewrites the file.
class StoreLock {
public:
    explicit StoreLock(const QString& file) {
#ifdef Q_OS_UNIX
        const QByteArray path = QFile::encodeName(file + QStringLiteral(".lock"));
        fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0)  // someone else's lock file: a read-only descriptor locks as well
            fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return;
        int rc;
        do rc = ::flock(fd_, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            ::close(fd_);
            fd_ = -1;
        }
#else
        Q_UNUSED(file);
        fd_ = 0;  // no advisory locks here; the rename still keeps readers safe
#endif
    }
    ~StoreLock() {
#ifdef Q_OS_UNIX
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace

QString storeFile(Hive hive) {
    if (hive == Hive::LocalMachine) {
        const QString file = qEnvironmentVariable("QUORVEL_MACHINE_REG");
        return file.isEmpty() ? QStringLiteral("/etc/quorvel/machine.reg") : file;
    }
    const QString file = qEnvironmentVariable("QUORVEL_USER_REG");
    if (!file.isEmpty()) return file;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/quorvel/user.reg");
}

QString lastWriteFailure() { return g_lastFailure; }

QString hiveName(Hive hive) {
    return hive == Hive::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
}

long openKey(Hive hive, const QString& path, Access access, Key* key) {
    *key = Key();
    if (!validPath(path)) return InvalidParameter;
    const QString file = storeFile(hive);
    Store s;
    if (long rc = load(file, &s)) return rc;
    if (!keyExists(s, hive, path)) return FileNotFound;
    const bool writable = access == Access::ReadWrite;
    if (writable && !folderWritable(file)) return AccessDenied;
    *key = Key{hive, path, writable, true};
    return Success;
}

long createKey(Hive hive, const QString& path, Key* key) {
    g_lastFailure.clear();
    *key = Key();
    if (!validPath(path)) return InvalidParameter;
    const QString file = storeFile(hive);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !folderWritable(file)) return AccessDenied;
    StoreLock lock(file);
    if (!lock.held()) return AccessDenied;
    Store s;
    if (long rc = load(file, &s)) return rc;
    if (!keyExists(s, hive, path)) {
        s.sections.append(Section{fullName(hive, path), {}});
        if (long rc = save(file, s)) return rc;
    }
    *key = Key{hive, path, true, true};
    return Success;
}

long queryValue(const Key& key, const QString& name, quint32* type, quint32* size, QByteArray* data) {
    if (!key.open) return InvalidHandle;
    if (data && !size) return InvalidParameter;
    Store s;
    if (long rc = load(storeFile(key.hive), &s)) return rc;
    Section* sec = findSection(s, fullName(key.hive, key.path));
    const Entry* e = sec ? findValue(*sec, name) : nullptr;
    if (!e) return FileNotFound;
    if (type) *type = e->type;
    const quint32 need = quint32(e->data.size());
    if (data) {
        if (*size < need) {
            *size = need;
            return MoreData;
        }
        *data = e->data;
    }
    if (size) *size = need;
    return Success;
}

long setValue(const Key& key, const QString& name, quint32 type, const QByteArray& data) {
    g_lastFailure.clear();
    if (!key.open) return InvalidHandle;
    if (!key.writable) return AccessDenied;
    if (!validName(name)) return InvalidParameter;
    const QString file = storeFile(key.hive);
    StoreLock lock(file);
    if (!lock.held()) return AccessDenied;
    Store s;
    if (long rc = load(file, &s)) return rc;
    const QString full = fullName(key.hive, key.path);
    Section* sec = findSection(s, full);
    if (!sec) {  // the key has no section of its own yet
        s.sections.append(Section{full, {}});
        sec = &s.sections.last();
    }
    if (Entry* e = findValue(*sec, name)) {
        e->type = type;  // the name keeps its first spelling
        e->data = data;
    } else {
        sec->entries.append(Entry{{}, true, name, type, data});
    }
    return save(file, s);
}

long closeKey(Key* key) {
    if (!key->open) return InvalidHandle;
    key->open = false;
    return Success;
}

QByteArray stringData(const QString& text) {
    QByteArray out(qsizetype(text.size() + 1) * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i) qToLittleEndian<quint16>(text[i].unicode(), out.data() + 2 * i);
    return out;
}

QString textOfData(const QByteArray& data) {
    QString text(data.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) text[i] = QChar(qFromLittleEndian<quint16>(data.constData() + 2 * i));
    if (text.endsWith(QChar(0))) text.chop(1);
    return text;
}

QByteArray dwordData(quint32 value) {
    QByteArray out(4, '\0');
    qToLittleEndian<quint32>(value, out.data());
    return out;
}

quint32 dwordOfData(const QByteArray& data) {
    return data.size() == 4 ? qFromLittleEndian<quint32>(data.constData()) : 0;
}

}  // namespace registry
