#pragma once

#include <QString>
#include <QStringList>

// The rights test of the work-order screens: the role "admin" (exactly) passes every test,
// any other role needs the key itself.
bool erpHasPermission(const QString& role, const QStringList& permissions, const QString& key);
