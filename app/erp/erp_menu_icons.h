#pragma once

#include <QColor>
#include <QIcon>

// Line icons of the ERP home's menu that the shell's own set lacks.
enum class ErpMenuIcon {
    Search,
    AddBox,
    PhotoCamera,
    Assignment,
};

QIcon erpMenuIcon(ErpMenuIcon icon, const QColor& color);
