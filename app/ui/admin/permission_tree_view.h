#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class PermissionSet;
class QCheckBox;

// The grantable keys as tick tiles: a title band per section, each parent in bold with its
// hint, a note before its children, the children indented. A tile reports only its own key.
class PermissionTreeView : public QWidget {
    Q_OBJECT
public:
    explicit PermissionTreeView(const PermissionSet& held, QWidget* parent = nullptr);

    // Puts a tile back without reporting it (a refused untick).
    void setTicked(const QString& key, bool ticked);
    QCheckBox* tile(const QString& key) const { return _tiles.value(key); }

signals:
    void tileToggled(const QString& key, bool ticked);

private:
    QCheckBox* _addTile(QWidget* parent, const QString& key, bool held, bool parentKey);

    QMap<QString, QCheckBox*> _tiles;
};
