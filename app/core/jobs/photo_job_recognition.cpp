/*
 * Sends a picture of a work order to one of two recognition services and turns the reply into
 * fields and process steps. Both services share the request and the reading rules and differ in
 * label and path. A refusal comes back as a value with its text already translated, while a
 * transport failure or a successful reply with misshapen processes is thrown.
 */
#include "core/jobs/photo_job_recognition.h"

#include "core/jobs/order_quantity.h"
#include "core/l10n/app_text.h"
#include "core/net/api_client.h"
#include "core/net/server_config.h"

#include <chrono>
#include <stdexcept>

namespace {

constexpr std::chrono::seconds kRecognitionLimit{100};

QString recognitionRefusalText(const std::optional<Json>& body)
{
    // Stands in when the reply was no JSON object, so the lookups below find nothing and end at
    // the general text. It is a named local because `object` refers to it.
    const Json none = Json::object();
    const Json& object = body ? *body : none;
    if (const std::optional<QString> message = jsonTextOpt(object, "message"); message && !message->isEmpty()) {
        return *message;
    }
    if (const std::optional<QString> key = jsonTextOpt(object, "message_key"); key && !key->isEmpty()) {
        return appText(*key);
    }
    return appText("recognition_failed");
}

} // namespace

const PhotoJobService& geminiPhotoJobService()
{
    // Created on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const PhotoJobService service{QStringLiteral("Gemini AI"), QStringLiteral("/api/photo_job_analyze_api.php")};
    return service;
}

const PhotoJobService& mistralPhotoJobService()
{
    static const PhotoJobService service{QStringLiteral("Mistral OCR"),
                                         QStringLiteral("/api/mistral_ocr_analyze_api.php")};
    return service;
}

PhotoJobRecognitionFields photoJobFieldsFromApiData(const Json& data)
{
    return PhotoJobRecognitionFields{jsonText(data, "job_no"), jsonText(data, "control_no")};
}

PhotoJobRecognition photoJobRecognitionFromJson(const Json& data)
{
    PhotoJobRecognition recognition;
    recognition.fields = photoJobFieldsFromApiData(data);
    recognition.drawingNo = jsonText(data, "drawing_no");
    // Goes through the rule for typed quantities and back to text: "007" becomes "7", while "0",
    // "-3" and "12.5" leave the field empty.
    if (const long long quantity = orderQuantityFromText(jsonText(data, "quantity")); quantity >= 1) {
        recognition.quantity = QString::number(quantity);
    }
    const Json& processes = jsonMember(data, "processes");
    // A reply without processes is still a valid recognition, with the numbers read so far and no
    // steps.
    if (processes.is_null()) {
        return recognition;
    }
    if (!processes.is_array()) {
        throw std::invalid_argument("photo job recognition: processes is not a list");
    }
    // One entry of the wrong kind gives up the whole recognition; no partial list is returned.
    for (const Json& entry : processes) {
        if (!entry.is_object()) {
            throw std::invalid_argument("photo job recognition: a process entry is not a map");
        }
        PhotoJobRecognisedProcess process{jsonText(entry, "process_name"), jsonText(entry, "code"),
                                          jsonText(entry, "display_name"), jsonText(entry, "default_vendor")};
        if (process.shownName.isEmpty()) {
            process.shownName = process.processName;
        }
        recognition.processes.push_back(std::move(process));
    }
    return recognition;
}

QCoro::Task<PhotoJobRecognitionReply> recognisePhotoJob(PhotoJobService service, QByteArray image, QString fileName,
                                                        QString cookie)
{
    const QByteArray cookieHeader = cookie.toUtf8();
    // Qt tells a null byte array from an empty one. A null cookie is replaced by the empty value,
    // so the header is sent with either.
    const HttpHeaders headers{{QByteArrayLiteral("Cookie"), cookieHeader.isNull() ? QByteArray("") : cookieHeader}};
    // Built before the co_await: GCC 12 destroys an aggregate made inside one twice.
    MultipartFile file{QByteArrayLiteral("image"), std::move(fileName), QByteArrayLiteral("application/octet-stream"),
                       std::move(image)};
    const QList<QPair<QByteArray, QString>> noFields;
    const HttpReply reply = co_await Http::postMultipart(ServerConfig::endpoint(service.path), headers, noFields,
                                                         std::move(file), TimeLimit::whole(kRecognitionLimit));
    const std::optional<Json> body = replyJsonObject(reply);
    // The body is tested first because isApiSuccess reads through it; recognitionRefusalText copes
    // with a missing one.
    if (!body || !isApiSuccess(reply, *body, ApiSuccess::SuccessTrue)) {
        co_return PhotoJobRecognitionReply{false, recognitionRefusalText(body), {}};
    }
    // The same object that carries `success` also holds the recognised fields, so it is passed on
    // whole.
    co_return PhotoJobRecognitionReply{true, {}, photoJobRecognitionFromJson(*body)};
}
