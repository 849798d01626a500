#pragma once

#include <QString>

// The route name of the work-order home, shared because the work-order footer
// (erp_nav_footer) pops back to it. Every other module's route lies beside its screen.
inline const QString kErpHomeRoute = QStringLiteral("erp_home");
