#pragma once

#include <QString>

// The translated label of a role code; an unknown role shows as its code.
QString employeeRoleLabel(const QString& roleCode);

// "登入成功：<name>（<role label>）｜Session：OK" — "NO" instead of "OK" when no session
// cookie is held.
QString formatLoginSuccessMessage(const QString& displayName, const QString& roleCode, bool sessionUsable);
