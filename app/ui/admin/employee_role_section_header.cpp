/*
 * Builds a role group's heading once, in the constructor: a bold label taken from the role, then a
 * divider across the bottom.
 */
#include "ui/admin/employee_role_section_header.h"

#include "core/admin/employee_role_label.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/solid_line.h"
#include "ui/toolkit/theme.h"

#include <QVBoxLayout>

EmployeeRoleSectionHeader::EmployeeRoleSectionHeader(const QString& role, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("employeeRoleSectionHeader"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(6);
    PlainTextLabel* label = plainTextLabel(this, 16, QFont::Bold);
    label->setObjectName(QStringLiteral("roleLabel"));
    label->setText(employeeRoleLabel(role));
    // A hidden widget takes no room in the layout, so without a label the divider moves up and
    // leaves no gap.
    label->setVisible(!label->text().isEmpty());
    layout->addWidget(label);
    layout->addWidget(solidLine(this, ThemeColor::divider));
}
