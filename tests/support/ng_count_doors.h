#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// What a door does with a count of 0.
enum class NgZeroCount {
    refused, // a record must keep pieces: an entry or a correction
    noNg,    // "no NG": a completion, a batch's end or its correction
};

// A door of the client that writes an NG count. The tables that judge the count at every door (on
// the stand-in and on screen) each have a row for every door here, and every function of app/core
// that takes an NgQty is named by one: a new door that the tables miss fails one or the other.
struct NgCountDoor {
    QString name;
    NgZeroCount zero;
    // The functions of app/core its count goes through, "Class::function" or a free "function".
    QStringList sends;
};

inline const std::vector<NgCountDoor>& ngCountDoors()
{
    static const std::vector<NgCountDoor> doors{
        {QStringLiteral("production entry"),
         NgZeroCount::refused,
         {QStringLiteral("ProductionApi::addNg"), QStringLiteral("ngAddBody")}},
        {QStringLiteral("production correction"), NgZeroCount::refused, {QStringLiteral("ProductionApi::updateNg")}},
        {QStringLiteral("production completion"), NgZeroCount::noNg, {QStringLiteral("ProductionApi::completeRun")}},
        {QStringLiteral("setup stage entry"),
         NgZeroCount::refused,
         {QStringLiteral("SetupApi::addNg"), QStringLiteral("ngAddBody")}},
        {QStringLiteral("sample entry"),
         NgZeroCount::refused,
         {QStringLiteral("SetupApi::addNg"), QStringLiteral("ngAddBody")}},
        {QStringLiteral("NG module correction, production record"),
         NgZeroCount::refused,
         {QStringLiteral("ExceptionApi::updateQuantity")}},
        {QStringLiteral("NG module correction, setup record"),
         NgZeroCount::refused,
         {QStringLiteral("ExceptionApi::updateQuantity")}},
        {QStringLiteral("off-line batch end"), NgZeroCount::noNg, {QStringLiteral("completeBatchBody")}},
        {QStringLiteral("work-order batch correction"), NgZeroCount::noNg, {QStringLiteral("editBatchBody")}},
    };
    return doors;
}

// The doors' names, in the list's order.
inline QStringList ngCountDoorNames()
{
    QStringList names;
    for (const NgCountDoor& door : ngCountDoors()) {
        names << door.name;
    }
    return names;
}

inline const NgCountDoor& ngCountDoor(const QString& name)
{
    for (const NgCountDoor& door : ngCountDoors()) {
        if (door.name == name) {
            return door;
        }
    }
    static const NgCountDoor none{QString(), NgZeroCount::refused, {}};
    return none;
}
