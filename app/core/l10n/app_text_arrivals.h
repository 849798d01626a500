#pragma once

#include <QObject>

// What the translation cache tells as it changes: texts of its language stored (a load arrived),
// the language changed or the cache cleared, and the last load in flight ended. Something drawn
// before its texts arrived draws itself again on `changed`; a message that would close while a
// load is in flight stays until `loadsSettled`.
class AppTextArrivals : public QObject {
    Q_OBJECT
public:
    static AppTextArrivals& instance();

signals:
    void changed();
    void loadsSettled();

private:
    AppTextArrivals() = default;
};
