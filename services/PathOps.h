#pragma once

#include <QString>
#include <QStringList>

// Every run of '/' becomes one '/', a leading run too.
QString FixPath(const QString& path);
// True when one of the texts equals the path exactly (case-sensitive).
bool ListContains(const QStringList& items, const QString& path);
