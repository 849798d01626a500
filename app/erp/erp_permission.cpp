/*
 * Compares role and key case-sensitively, without trimming either.
 */
#include "erp/erp_permission.h"

bool erpHasPermission(const QString& role, const QStringList& permissions, const QString& key)
{
    return role == QLatin1String("admin") || permissions.contains(key);
}
