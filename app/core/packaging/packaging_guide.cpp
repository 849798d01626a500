/*
 * Reads a packaging guide and its photo slots from the reply's JSON, and finds a slot by its
 * number. Slot numbers are neither checked nor made unique on reading, so slot() settles both gaps
 * and duplicates when asked.
 */
#include "core/packaging/packaging_guide.h"

#include <algorithm>

PackagingSlot PackagingSlot::fromJson(const Json& object)
{
    PackagingSlot slot;
    slot.id = jsonInt(object, "id");
    slot.slotNo = jsonInt(object, "slot_no");
    slot.note = jsonText(object, "note");
    slot.hasPhoto = jsonFlag(object, "has_photo", FlagRule::TrueOneOrTextOne);
    slot.originalName = jsonText(object, "original_name");
    return slot;
}

PackagingGuide PackagingGuide::fromJson(const Json& object)
{
    PackagingGuide guide;
    guide.exists = jsonFlag(object, "exists", FlagRule::TrueOneOrTextOne);
    guide.drawingNo = jsonText(object, "drawing_no");
    guide.vendor = jsonText(object, "vendor");
    guide.createdByName = jsonText(object, "created_by_name");
    guide.updatedByName = jsonText(object, "updated_by_name");
    guide.createdAt = jsonTextOpt(object, "created_at");
    guide.updatedAt = jsonTextOpt(object, "updated_at");
    for (const Json& item : jsonObjectList(object, "slots")) {
        guide.slotList.push_back(PackagingSlot::fromJson(item));
    }
    return guide;
}

PackagingSlot PackagingGuide::slot(long long slotNo) const
{
    const auto found = std::find_if(slotList.begin(), slotList.end(),
                                    [slotNo](const PackagingSlot& slot) { return slot.slotNo == slotNo; });
    if (found != slotList.end()) {
        return *found;
    }
    // With slots 1 and 2 stored, slot(3) returns number 3 with no photo and an empty note, and
    // slotList gains nothing. The result is a copy in either case, so edits to it do not reach the
    // guide.
    PackagingSlot empty;
    empty.slotNo = slotNo;
    return empty;
}
