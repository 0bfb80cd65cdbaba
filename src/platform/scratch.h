#pragma once
// Folders for files the program hands to another program that reads them later (a
// letter for the word processor). Each is made afresh under the temporary folder,
// readable by this user only, and removed when the program ends; folders an earlier
// run of this user left behind (it was killed) go at the next start.
#include <QString>

namespace scratch {

// A new folder "quorvel-letter-XXXXXX" under the temporary folder; empty with *error
// (naming the folder and the reason) when it cannot be made.
QString newFolder(QString* error);
// Removes every folder this run made (also done when the program ends).
void removeThisRun();
// Removes the folders of this user that no running copy made: call it once this copy
// knows it is the only one.
void removeLeftovers();

}  // namespace scratch
