/*
 * Seeds one packing guide, for DWG-7731-A, with two pictures and a third slot that has a note
 * alone. The pictures are computed pixel by pixel, so no image files are needed, and the slots
 * refer to them by their keys in packagingPhotos.
 */
#include "packaging_seed.h"

#include "png_image.h"
#include "seed.h"

#include <cstdlib>

namespace devserver {

namespace {

// A brown carton with its flaps' seam, on a light bench.
std::string cartonPng()
{
    return makePng(240, 160, [](int x, int y) -> Rgb {
        const bool box = x >= 50 && x < 190 && y >= 30 && y < 140;
        if (!box) {
            return {0xEC, 0xEF, 0xF1};
        }
        // The seam is three columns wide, x from 119 to 121, and the top edge four rows, y from 30
        // to 33.
        if (std::abs(x - 120) < 2 || y < 34) {
            return {0x8D, 0x6E, 0x63};
        }
        return {0xC8, 0x9F, 0x6A};
    });
}

// A part in bubble wrap: a grid of light dots over blue.
std::string bubbleWrapPng()
{
    return makePng(240, 160, [](int x, int y) -> Rgb {
        // Repeats every 16 pixels with the dot in the middle of its cell: dx and dy run from -8 to
        // 7, and a squared distance under 20 gives a radius of about 4.5 pixels.
        const int dx = x % 16 - 8;
        const int dy = y % 16 - 8;
        if (dx * dx + dy * dy < 20) {
            return {0xE3, 0xF2, 0xFD};
        }
        return {0x64, 0xB5, 0xF6};
    });
}

Json slot(long long id, int slotNo, const char* note, bool hasPhoto, const char* originalName)
{
    return Json{
        {"id", id}, {"slot_no", slotNo}, {"note", note}, {"has_photo", hasPhoto}, {"original_name", originalName}};
}

} // namespace

void seedPackagingGuides(DevState& state)
{
    state.packagingPhotos = {
        {1, {"image/png", cartonPng()}},
        {2, {"image/png", bubbleWrapPng()}},
    };
    // Ids 1 and 2 are taken above, so the first upload gets 3 and overwrites neither.
    state.nextPackagingPhotoId = 3;
    state.packagingGuides = Json::object();
    state.packagingGuides["DWG-7731-A"] = Json{{"vendor", "宏盛包材"},
                                               {"created_at", localDaysAgoAt(66, 9, 30)},
                                               {"updated_at", localDaysAgoAt(59, 16, 5)},
                                               {"created_by_name", "林美玲"},
                                               {"updated_by_name", "陳志明"},
                                               {"slots",
                                                Json::array({slot(1, 1, "每箱 20 件，隔板分層放置", true, "carton.png"),
                                                             slot(2, 2, "單件先以氣泡袋包覆", true, "bubble-wrap.png"),
                                                             slot(0, 3, "箱外貼圖號與數量標籤", false, "")})}};
}

} // namespace devserver
