/*
 * Keeps packing guides, one per drawing number, with a vendor and numbered slots for a note and a
 * picture. A POST is checked for login and permission under the state's lock and then goes to
 * lookup, save or uploadPhoto, which on success answer with the guide as guideView reads it back
 * from the state. A slot holds just the id of its picture; the bytes lie in packagingPhotos, from
 * which the GET route is served. touchGuide and slotOf create what is missing, so they are called
 * after the request has passed its checks.
 */
#include "routes.h"

#include <httplib.h>

#include <cstdlib>
#include <string>

namespace devserver {

namespace {

// Slots are numbered from 1 to this; save ignores notes for other numbers, and uploadPhoto refuses
// them.
constexpr int kShownSlots = 4;
constexpr std::size_t kPhotoMaxBytes = 8 * 1024 * 1024;

// The picture types the guides keep, told from the first bytes as the client tells them.
bool isGuidePicture(const std::string& bytes, const std::string& contentType)
{
    // The WebP test reads up to byte 11, so shorter input is refused before the comparisons. The
    // bytes must also fit the declared type: a PNG sent as image/jpeg is refused.
    if (bytes.size() < 12) {
        return false;
    }
    if (contentType == "image/jpeg") {
        return bytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
    }
    if (contentType == "image/png") {
        return bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    }
    if (contentType == "image/webp") {
        // RIFF also opens other formats, such as WAV, so the tag at byte 8 has to match too; the
        // four bytes between hold a size and are skipped.
        return bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WEBP") == 0;
    }
    return false;
}

// The guide as the client reads it; a drawing number without one gives a new, empty guide.
Json guideView(const DevState& state, const std::string& drawingNo)
{
    const auto stored = state.packagingGuides.find(drawingNo);
    if (stored == state.packagingGuides.end()) {
        return Json{{"exists", false}, {"drawing_no", drawingNo}, {"vendor", ""}, {"slots", Json::array()}};
    }
    Json view = Json{{"exists", true}, {"drawing_no", drawingNo}};
    view.update(*stored);
    return view;
}

// The stored guide of the drawing number, made when it has none, stamped by the employee.
Json& touchGuide(DevState& state, const std::string& drawingNo, const DevEmployee& employee)
{
    // Indexing a missing key inserts null, which is how a new guide is recognised below. On an
    // existing guide the creation stamps stay and the update stamps are renewed.
    Json& guide = state.packagingGuides[drawingNo];
    const std::string now = localNowText();
    if (guide.is_null()) {
        guide = Json{{"vendor", ""},
                     {"created_at", now},
                     {"updated_at", now},
                     {"created_by_name", employee.name},
                     {"updated_by_name", employee.name},
                     {"slots", Json::array()}};
    }
    guide["updated_at"] = now;
    guide["updated_by_name"] = employee.name;
    return guide;
}

// The reference points into the slots array, and adding another slot may move that array, so
// finish with it before the next call. A new slot goes to the end; id 0 with has_photo false means
// it has no picture yet.
Json& slotOf(Json& guide, int slotNo)
{
    for (Json& slot : guide["slots"]) {
        if (slot["slot_no"] == slotNo) {
            return slot;
        }
    }
    guide["slots"].push_back(
        Json{{"id", 0}, {"slot_no", slotNo}, {"note", ""}, {"has_photo", false}, {"original_name", ""}});
    return guide["slots"].back();
}

void lookup(DevState& state, const Json& body, httplib::Response& response)
{
    const std::string controlNo = body.value("control_no", "");
    const auto job = state.jobs.find(controlNo);
    if (controlNo.empty() || job == state.jobs.end()) {
        refuseNotOk(response, "job_not_found");
        return;
    }
    // Guides belong to the drawing number, so work orders for the same drawing share one.
    replyJson(response, Json{{"ok", true}, {"guide", guideView(state, (*job)["job"].value("drawing_no", ""))}});
}

void save(DevState& state, const DevEmployee& employee, const Json& body, httplib::Response& response)
{
    const std::string drawingNo = body.value("drawing_no", "");
    if (drawingNo.empty()) {
        refuseNotOk(response, "packaging_drawing_required");
        return;
    }
    Json& guide = touchGuide(state, drawingNo, employee);
    // The vendor is replaced on each save, and a request without one clears it.
    guide["vendor"] = body.value("vendor", "");
    const Json notes = body.contains("notes") && body["notes"].is_object() ? body["notes"] : Json::object();
    for (int slotNo = 1; slotNo <= kShownSlots; ++slotNo) {
        const std::string key = std::to_string(slotNo);
        // Slots not named keep their notes: {"2": "text"} changes slot 2 alone. An empty string
        // clears a note.
        if (notes.contains(key) && notes[key].is_string()) {
            slotOf(guide, slotNo)["note"] = notes[key];
        }
    }
    replyJson(response, Json{{"ok", true}, {"guide", guideView(state, drawingNo)}});
}

void uploadPhoto(DevState& state, const DevEmployee& employee, const httplib::Request& request,
                 httplib::Response& response)
{
    const auto field = [&request](const char* name) { return request.get_file_value(name).content; };
    const std::string drawingNo = field("drawing_no");
    // atoi gives 0 for text that is not a number, and the range check below refuses 0.
    const int slotNo = std::atoi(field("slot_no").c_str());
    const httplib::MultipartFormData file = request.get_file_value("photo");
    if (drawingNo.empty()) {
        refuseNotOk(response, "packaging_drawing_required");
    } else if (file.content.size() > kPhotoMaxBytes) {
        refuseNotOk(response, "packaging_photo_too_large");
    } else if (slotNo < 1 || slotNo > kShownSlots || !isGuidePicture(file.content, file.content_type)) {
        refuseNotOk(response, "packaging_photo_invalid");
    } else {
        // Each upload takes a new id, even when the slot already has a picture; the slot is then
        // pointed at the new one.
        const long long id = state.nextPackagingPhotoId++;
        state.packagingPhotos[id] = {file.content_type, file.content};
        Json& guide = touchGuide(state, drawingNo, employee);
        guide["vendor"] = field("vendor");
        Json& slot = slotOf(guide, slotNo);
        slot["id"] = id;
        slot["note"] = field("note");
        slot["has_photo"] = true;
        slot["original_name"] = request.has_file("original_name") ? field("original_name") : file.filename;
        replyJson(response, Json{{"ok", true}, {"guide", guideView(state, drawingNo)}});
    }
}

void handlePackagingPost(DevState& state, const httplib::Request& request, httplib::Response& response)
{
    const std::lock_guard<std::mutex> lock(state.mutex);
    const DevEmployee* employee = sessionEmployee(state, request);
    if (!employee) {
        refuseNotOk(response, "login_required", 401);
        return;
    }
    if (!employeeHolds(*employee, "module_packaging")) {
        refuseNotOk(response, "packaging_no_permission", 403);
        return;
    }
    const bool multipart = request.is_multipart_form_data();
    // A multipart request carries its fields as form parts, so the JSON body stays empty.
    // upload_photo is accepted in that form alone, the same action sent as JSON being unknown.
    const Json body = multipart ? Json::object() : requestJson(request);
    const std::string action = multipart ? request.get_file_value("action").content : body.value("action", "");
    if (action == "lookup") {
        lookup(state, body, response);
    } else if (action == "save") {
        save(state, *employee, body, response);
    } else if (action == "upload_photo" && multipart) {
        uploadPhoto(state, *employee, request, response);
    } else {
        refuseNotOk(response, "packaging_unknown_action", 400);
    }
}

} // namespace

void registerPackagingRoutes(httplib::Server& server, DevState& state)
{
    server.Post("/api/packaging_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        handlePackagingPost(state, request, response);
    });
    server.Get("/api/packaging_api.php", [&state](const httplib::Request& request, httplib::Response& response) {
        replyStoredPhoto(state, &DevState::packagingPhotos, "packaging_photo_not_found", request, response);
    });
}

} // namespace devserver
