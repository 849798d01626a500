#pragma once

#include "navigation/module_navigation_footer.h"

#include <QStringList>

#include <functional>

// The footer keys that every screen with ErpNavFooter or BackToSystemHomeButton loads.
inline const QStringList kErpFooterLanguageKeys{QStringLiteral("back_previous"), QStringLiteral("back_system_home"),
                                                QStringLiteral("back_erp_home")};

// The footer of the work-order screens: previous page (or the ERP home when nothing can be
// popped) and the system home. `onPrevious` replaces the previous-page step.
class ErpNavFooter : public ModuleNavigationFooter {
    Q_OBJECT
public:
    explicit ErpNavFooter(std::function<void()> onPrevious = {}, QWidget* parent = nullptr);
};
