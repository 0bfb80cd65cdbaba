/*
 * Reads the kernel's mount table for this process, finds the mount holding a database path, and
 * judges from its type and options whether file locks reach other machines. The public
 * fileSystemOf reads /proc/self/mountinfo and hands the text to the parsing overload. That
 * overload resolves the path through its nearest existing folder, keeps the longest matching mount
 * point, then fills risk through riskOf and known through knownType. shareWarning and
 * unknownShareNotice only turn a FileSystem already made into text.
 */
#include "platform/databaseshare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace db {

namespace {

// mountinfo writes a space, tab, line break and backslash as \040, \011, \012, \134.
QString unescaped(const QByteArray& field) {
    // Bytes are gathered first and decoded as UTF-8 once at the end, so names with non-ASCII
    // characters come through whole. For example, "a\040b" gives "a b": at the backslash the three
    // digits "040" read in base 8 give 32, a space, and i skips past them.
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int c = digits.toInt(&ok, 8);
            // A backslash without three octal digits after it is copied as it stands.
            if (ok && digits.size() == 3) {
                out += char(c);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

// The absolute path with its nearest existing folder resolved: a share that is gone
// (its mount point cannot even be looked at) still resolves to the path below it.
QString resolved(const QString& path) {
    // For example, with /mnt/share gone, "/mnt/share/db/hotel.db" walks up to "/mnt". That folder
    // is canonicalised and the rest "/share/db/hotel.db" is appended; cleanPath removes the
    // doubled slash.
    const QString whole = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString p = whole;
    for (;;) {
        const QFileInfo at(p);
        if (at.exists()) return QDir::cleanPath(at.canonicalFilePath() + QLatin1Char('/') + whole.mid(p.size()));
        // Without this stop, a root that cannot be looked at would loop forever.
        if (p == QLatin1String("/")) return whole;
        const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
        // For "/mnt" the last slash is at 0, so the walk goes to "/".
        p = slash <= 0 ? QStringLiteral("/") : p.left(slash);
    }
}

// The '/' boundary keeps a mount at "/mnt/a" from claiming "/mnt/ab". The root mount holds every
// absolute path.
bool under(const QString& path, const QString& mountPoint) {
    if (mountPoint == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

// Only "name=value" matches; a bare "local_lock" gives empty, as does an option that is absent.
QString optionValue(const QStringList& options, const QString& name) {
    for (const QString& o : options)
        if (o.startsWith(name + QLatin1Char('='))) return o.mid(name.size() + 1);
    return {};
}

// FUSE types and davfs always carry a risk. cifs and smb3 carry one only with nobrl; nfs and nfs4
// only with nolock, or with local_lock set to anything but none (local_lock=all names "all").
// Every other type, known or not, gets an empty risk; knownType answers for the unknown ones.
QString riskOf(const FileSystem& fs) {
    const QString& t = fs.type;
    if (t == QLatin1String("fuse") || t.startsWith(QLatin1String("fuse.")))
        return QStringLiteral(
                   "%1 is a FUSE file system, and FUSE file systems keep file locks on the machine that "
                   "takes them")
            .arg(t);
    if (t == QLatin1String("davfs"))
        return QStringLiteral("a WebDAV folder keeps file locks on the machine that takes them");
    if (t == QLatin1String("cifs") || t == QLatin1String("smb3")) {
        if (fs.options.contains(QLatin1String("nobrl")))
            return QStringLiteral(
                "this SMB share is mounted with the option nobrl, which keeps file locks from "
                "reaching the server");
        return {};
    }
    if (t == QLatin1String("nfs") || t == QLatin1String("nfs4")) {
        if (fs.options.contains(QLatin1String("nolock")))
            return QStringLiteral(
                "this NFS share is mounted with the option nolock, which keeps file locks on this "
                "machine");
        const QString local = optionValue(fs.options, QStringLiteral("local_lock"));
        if (!local.isEmpty() && local != QLatin1String("none"))
            return QStringLiteral(
                       "this NFS share is mounted with the option local_lock=%1, which keeps file locks on "
                       "this machine")
                .arg(local);
    }
    return {};
}

// The types whose handling of file locks is known: local disks (the lock and the file
// are on one machine), and the shares riskOf judges by their options.
bool knownType(const QString& t) {
    // fuseblk is listed by name because it is neither "fuse" nor "fuse." followed by a subtype, so
    // the test below misses it, and riskOf gives it no risk.
    static const QStringList local = {
        "ext2",   "ext3",    "ext4",     "xfs",     "btrfs",    "f2fs",  "jfs",   "reiserfs", "zfs",   "bcachefs",
        "nilfs2", "tmpfs",   "ramfs",    "overlay", "vfat",     "msdos", "exfat", "ntfs",     "ntfs3", "hfsplus",
        "udf",    "iso9660", "squashfs", "fuseblk", "ecryptfs", "cifs",  "smb3",  "nfs",      "nfs4",  "davfs"};
    return local.contains(t) || t == QLatin1String("fuse") || t.startsWith(QLatin1String("fuse."));
}

}  // namespace

FileSystem fileSystemOf(const QString& path, const QByteArray& mountinfo) {
    FileSystem best;
    // An empty path gives a FileSystem with no mount point, no risk and known true, so neither
    // warning nor notice follows.
    if (path.isEmpty()) return best;
    const QString target = resolved(path);
    for (const QByteArray& line : mountinfo.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf(QByteArray("-"));
        // Field 4 is the mount point and field 5 the mount options. After the "-" separator come
        // the type, the source and then the file system's own options. The separator must follow
        // the six fixed fields, and a type and source must come after it.
        if (f.size() < 6 || dash < 6 || dash + 2 >= f.size()) continue;
        const QString mountPoint = unescaped(f[4]);
        // A later mount on the same point hides the earlier one.
        if (!under(target, mountPoint) || mountPoint.size() < best.mountPoint.size()) continue;
        FileSystem fs;
        fs.mountPoint = mountPoint;
        fs.type = unescaped(f[dash + 1]);
        fs.source = unescaped(f[dash + 2]);
        // Both option lists are joined, so nobrl or nolock is found in whichever list holds it.
        fs.options = unescaped(f[5]).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (dash + 3 < f.size()) fs.options += unescaped(f[dash + 3]).split(QLatin1Char(','), Qt::SkipEmptyParts);
        best = fs;
    }
    // With no matching mount nothing is judged: risk stays empty and known becomes true.
    best.risk = best.mountPoint.isEmpty() ? QString() : riskOf(best);
    best.known = best.mountPoint.isEmpty() || knownType(best.type);
    return best;
}

FileSystem fileSystemOf(const QString& path) {
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    // Where nothing can be read nothing is known, and nothing is said.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return fileSystemOf(path, f.readAll());
}

QString shareWarning(const QString& path, const FileSystem& fs) {
    // Arguments fill the text in order: the path with native separators, the risk, the type, the
    // source and the mount point.
    if (fs.passesLocks()) return {};
    return QStringLiteral(
               "The database file %1 lies on a file system that does not pass file locks from one machine to "
               "another: %2 (%3 %4, mounted at %5).\n"
               "When desks on two machines use this file at the same time, one desk's saves can be lost without a "
               "word and the database file can be damaged beyond repair.")
        .arg(QDir::toNativeSeparators(path), fs.risk, fs.type, fs.source, fs.mountPoint);
}

QString unknownShareNotice(const QString& path, const FileSystem& fs) {
    // A type that is both unknown and risky gets only shareWarning's text, never both.
    if (fs.known || !fs.passesLocks()) return {};
    return QStringLiteral(
               "The database file %1 lies on a file system of the type %2 (%3, mounted at %4), which Quorvel does not "
               "know, so it cannot tell whether file locks taken on one machine reach the others.\n"
               "From this machine alone the file is safe to use. If desks on other machines use it too, make sure "
               "that this file system passes their file locks, or move the file to an SMB share or an NFS export with "
               "locking on (see \"Where the shared database file may live\" in README.md).")
        .arg(QDir::toNativeSeparators(path), fs.type, fs.source, fs.mountPoint);
}

}  // namespace db
