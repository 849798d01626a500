#pragma once

#include "ui/navigation/module_navigation_footer.h"

#include <QStringList>

// The footer of the work-order screens: previous page (or the ERP home when nothing can be
// popped) and the system home. With NavStep::screen the screen takes the previous-page step.
class ErpNavFooter : public ModuleNavigationFooter {
    Q_OBJECT
public:
    explicit ErpNavFooter(NavStep previousStep = NavStep::standard, QWidget* parent = nullptr);

    // The footer keys that every work-order screen with this footer or a
    // BackToSystemHomeButton loads.
    static const QStringList& textKeys();
};
