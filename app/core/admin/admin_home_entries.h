#pragma once

#include <QString>

#include <vector>

// One button of the administration home: the section it opens, its label and the key that
// guards it.
struct AdminHomeEntry {
    QString id;
    QString labelKey;
    QString permissionKey;
};

// The nine sections in display order.
const std::vector<AdminHomeEntry>& adminHomeEntries();
