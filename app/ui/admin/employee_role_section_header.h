#pragma once

#include <QString>
#include <QWidget>

// The heading of one role group: the role's label in bold and a divider under it. The group of
// other roles has no label, so only the divider shows.
class EmployeeRoleSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit EmployeeRoleSectionHeader(const QString& role, QWidget* parent = nullptr);
};
