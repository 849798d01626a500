#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The texts of some keys as appText gives them now, frozen, so that work on another thread
// reads the same texts while the cache may change. Other keys follow appText's rules without
// the loaded texts: the built-in text, else the key.
class AppTextSnapshot {
public:
    // Takes the texts on the thread that owns the cache (the UI thread).
    static AppTextSnapshot take(const QStringList& keys);

    QString get(const QString& key) const;
    QString language() const { return _language; }

private:
    QString _language;
    QHash<QString, QString> _texts;
};
