#pragma once

#include <QString>

// Who the application is: the settings and secure-store folders depend on the organisation
// and product, and the administration screens show the version and build date. The values
// are set once, in the top-level CMakeLists.txt, which also fills the Windows version resource.
namespace AppIdentity {

QString organization();
QString product();
QString version();
QString buildDate();

} // namespace AppIdentity
