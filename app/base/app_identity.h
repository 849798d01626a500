#pragma once

#include <QString>

// Who the application is: the settings and secure-store folders depend on the organisation
// and product, and the administration screens show the version and build date.
namespace AppIdentity {

inline QString organization()
{
    return QStringLiteral("Tovra企業社");
}
inline QString product()
{
    return QStringLiteral("Tovra ERP");
}
inline QString version()
{
    return QStringLiteral("1.0.0+43");
}
inline QString buildDate()
{
    return QStringLiteral("2026-11-03");
}

} // namespace AppIdentity
