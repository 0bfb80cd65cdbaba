#pragma once
// Whether the file system under the database file passes file locks from one machine
// to another. The engine keeps two desks from writing at once only through those locks:
// on a file system that keeps them on each machine (sshfs and every other FUSE file
// system, an SMB share mounted with nobrl, NFS with nolock or local_lock), two desks
// write over each other and the file is damaged.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace db {

struct FileSystem {
    QString mountPoint;   // empty when no mount was found (the path is not on this machine's tree)
    QString type;         // "ext4", "fuse.sshfs", "cifs", "nfs4", ...
    QString source;       // "root@host:/srv", "//server/hotel", ...
    QStringList options;  // the mount's options and the file system's own
    // Why locks do not reach the other machines, in plain words; empty when they do
    // (local disks, SMB and NFS with locking on, or nothing known).
    QString risk;
    bool passesLocks() const { return risk.isEmpty(); }
    // Whether the program knows how this type of file system treats file locks: false for
    // a type it has not been told about (9p, virtiofs, a virtual machine's shared folder),
    // which passesLocks() cannot vouch for.
    bool known = true;
};

// The file system that holds path, from /proc/self/mountinfo: the mount with the longest
// mount point above the path (its nearest existing folder resolved, so links lead where
// the file really is). A path that does not exist yet is judged by where it would be.
FileSystem fileSystemOf(const QString& path);
// The same from a mountinfo text (tests).
FileSystem fileSystemOf(const QString& path, const QByteArray& mountinfo);

// What a shared file on such a file system risks, naming the file and the file system;
// empty when the file system passes locks.
QString shareWarning(const QString& path, const FileSystem& fs);
// The milder notice for a file system of a type the program does not know, naming it;
// empty for a known one.
QString unknownShareNotice(const QString& path, const FileSystem& fs);

}  // namespace db
