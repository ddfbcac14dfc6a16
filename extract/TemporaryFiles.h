#pragma once

#include <QString>

// The temporary files the image writers put beside the files they write. Their names are ours
// alone and short whatever the final name's length: ".slidelifter-<process id>-<random>.tmp".

// A new temporary name in the folder (which ends without '/' or is "/"), marked with the
// running process's id.
QString temporaryFileName(const QString& folder);

// Whether a file name (without folder) has the form of our temporary names; the process id it
// carries goes to `processId`.
bool isTemporaryFileName(const QByteArray& name, long long& processId);

// Deletes the temporary files of ours in the folder that processes which no longer run have
// left (a run that was killed mid-write). Files of running processes, and every other file,
// stay. Reports nothing; returns how many were deleted.
int removeStaleTemporaries(const QString& folder);
