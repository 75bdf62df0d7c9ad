#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The files of the backup folder: their names, their age and the rule that spares the live
// database whatever folder it sits in.
namespace BackupFiles {

// yyyyMMddHHmmss.mdb of a local time.
QString nameFor(const QDateTime &localTime);
// The name a copy carries until it is whole: it never matches *.mdb, so a half copy is never
// taken for a backup, restored or counted.
QString partialName(const QString &name);

// True when both paths name one file (through links too); false when either is missing.
bool sameFile(const QString &a, const QString &b);

// Deletes each *.mdb file (any case; folders are left alone) in `folder` whose whole days
// between its last change and `now` (either way, the fraction dropped) exceed `days`, except the
// files spared (the live database, under whatever name or link it is found). Returns the paths
// deleted.
QStringList deleteOlderThan(const QString &folder, int days, const QDateTime &now, const QStringList &spared);

}
