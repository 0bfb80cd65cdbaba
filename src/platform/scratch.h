#pragma once
// Temporary files and folders of the program, and their removal when a copy that made
// them was killed.
//
// Every temporary the program makes — the hidden file beside a target that
// safefile::Writer renames over it, the journal SQLite keeps beside a backup's, and the
// letter folders under the temporary folder — carries the tag of the copy that made it:
// this machine's boot, the process and the moment it started
// ("quorvel-<boot>-<pid>-<start>"). A later copy of the program, or the Networking
// program, tells from the tag whether its maker still runs: on this machine since the
// same boot exactly (a process of that number that started at that moment); a tag of
// another boot or another machine (a shared folder) only by the temporary's age, since a
// copy that still writes keeps it fresh.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace scratch {

// This copy's tag, "quorvel-<12 hex digits of the boot>-<pid>-<start time>".
QString ownTag();
// True when name is one of the program's temporaries (a hidden ".<file>.<tag>-<random>"
// with an optional "-journal", or "quorvel-letter-<tag fields>-<random>") whose maker has
// ended; modified is the entry's last change. False for every other name, also for a
// temporary whose maker still runs or may still run.
bool leftByEndedCopy(const QString& name, const QDateTime& modified);
// Whether the copy that tag names ("quorvel-<boot>-<pid>-<start>", ownTag()) may still
// run: false when it ran on this machine and has ended, or ran before this machine last
// started (the caller knows the tag is of this machine); true when it runs or this cannot
// be told.
bool mayStillRun(const QString& tag);

// A new folder "quorvel-letter-<tag fields>-XXXXXX" under the temporary folder; empty
// with *error (naming the folder and the reason) when it cannot be made.
QString newFolder(QString* error);
// Removes every folder this run made (also done when the program ends).
void removeThisRun();
// Removes from folder this user's temporaries whose maker has ended (above); what
// cannot be removed stays. Safe to call on any folder, also one that is not there.
void removeLeftoversIn(const QString& folder);
// At the start of the one copy of this user's: removes the leftovers of the temporary
// folder, letter folders of earlier versions (untagged) included, and of folders.
void removeLeftovers(const QStringList& folders = {});

}  // namespace scratch
