#pragma once

#include <QString>
#include <QStringList>

// The permission keys of the employee being edited: ordered, without duplicates. Keys that the
// tree does not show stay and go back to the server untouched.
class PermissionSet {
public:
    PermissionSet() = default;
    explicit PermissionSet(const QStringList& keys);

    bool holds(const QString& key) const { return _keys.contains(key); }
    // Appended at the end when not held yet.
    void add(const QString& key);
    void remove(const QString& key);
    const QStringList& keys() const { return _keys; }

    // Older keys gain their present forms; "module_admin" alone gains the six administration keys.
    void applyLoadAliases();
    // The list "update_permissions" sends: the keys in order, plus the production NG right
    // beside its older form.
    QStringList savedKeys() const;

    // Whether unticking `key` would take the last administration key from one's own account.
    bool isLastSelfAdminKey(const QString& key, bool editingSelf) const;

private:
    QStringList _keys;
};
