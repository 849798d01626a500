#pragma once

#include <QColor>
#include <QIcon>

// The line icons of the home screen's cards.
enum class HomeModuleIcon {
    assignment,
    inventory,
    buildCircle,
    precisionManufacturing,
    warning,
    dashboard,
    reportProblem,
    pauseCircle,
    barChart,
    settings,
    qrScanner,
    documentScanner,
    shippingTruck,
    receipt,
    chevronRight,
};

QIcon homeModuleIcon(HomeModuleIcon icon, const QColor& color);
