#pragma once

#include "core/field_work/process_work_scope.h"
#include "core/net/json_read.h"
#include "ui/toolkit/tappable_card.h"

#include <QString>

#include <optional>

// What one tile of the off-line screen's step list shows.
struct OfflineProcessTileValues {
    QString title;
    QString subtitle;
    bool enabled = false; // a step of the scope with a running batch or something to work
    bool selected = false;
};

// The tile of a step: the label, else the name; why it is locked, or what it has done and may do.
OfflineProcessTileValues offlineProcessTileValues(const Json& process, ProcessWorkScope scope,
                                                  std::optional<long long> selectedProcessId);

// One open step: a machine icon and a chevron when it can be chosen (tapped), lock icons on
// grey when not; the selected step on the primary container colour.
class OfflineProcessTile : public TappableCard {
    Q_OBJECT
public:
    explicit OfflineProcessTile(const OfflineProcessTileValues& values, QWidget* parent = nullptr);

    const OfflineProcessTileValues& values() const { return _values; }

private:
    OfflineProcessTileValues _values;
};
