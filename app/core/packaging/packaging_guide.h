#pragma once

#include "core/net/json_read.h"

#include <QString>

#include <optional>
#include <vector>

// One numbered photo slot of a packaging guide.
struct PackagingSlot {
    long long id = 0; // the photo's id; 0 when there is none
    long long slotNo = 0;
    QString note;
    bool hasPhoto = false;
    QString originalName;

    static PackagingSlot fromJson(const Json& object);
};

// How the parts of one drawing number are packed: the vendor and the photo slots with their notes.
struct PackagingGuide {
    // The screens show these slots; others in the list are kept but not shown.
    static constexpr int kShownSlots = 4;

    bool exists = false; // a guide was stored for the drawing number before
    QString drawingNo;
    QString vendor;
    QString createdByName;
    QString updatedByName;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::vector<PackagingSlot> slotList; // `slots` of the reply (a Qt keyword in C++)

    static PackagingGuide fromJson(const Json& object);

    // The first slot with that number, else an empty slot of that number with id 0.
    PackagingSlot slot(long long slotNo) const;
};
