/*
 * Sends the packaging requests and turns the replies into a PackagingGuide or raw photo bytes.
 * lookup and save fill a JSON body that _postJson completes with the language, while uploadPhoto
 * posts a multipart form; these three end in guideOf, which decodes the reply and sorts the
 * failures. photoBytes goes its own way and maps its failures to a single key.
 */
#include "core/packaging/packaging_api.h"

#include "core/net/cookie_header.h"
#include "core/net/server_config.h"
#include "core/net/transport_failure_keys.h"

namespace {

const QString kPackagingPath = QStringLiteral("/api/packaging_api.php");
const QString kPackagingSaveFailed = TransportFailureKey::packagingSaveFailed;
const QString kPhotoNotFound = TransportFailureKey::packagingPhotoNotFound;

// The one way a guide request ends in failure: its own refusal, a time-out, or anything else.
QCoro::Task<PackagingGuide> guideOf(QCoro::Task<HttpReply> request)
{
    // The order of the handlers matters: a PackagingApiException from _decodeGuide already carries
    // its key and must pass unchanged, as the last handler would replace it with the save-failed
    // key. Lookups and uploads fall back to that same key.
    try {
        const HttpReply reply = co_await std::move(request);
        co_return PackagingApi::_decodeGuide(reply);
    } catch (const PackagingApiException&) {
        throw;
    } catch (const HttpException& error) {
        if (error.kind() == HttpException::Kind::Timeout) {
            throw unanswered(PackagingApiException(TransportFailureKey::systemConnectionFailed));
        }
        throw unanswered(PackagingApiException(kPackagingSaveFailed));
    } catch (const std::exception&) {
        throw unanswered(PackagingApiException(kPackagingSaveFailed));
    }
}

} // namespace

PackagingApiException::PackagingApiException(QString messageKey)
    : ApiError(std::move(messageKey), "packaging request failed")
{
}

// Members are initialised in declaration order, _json before _plain, so _json is built from cookie
// and lang before _plain moves them away. Swapping the two fields in the header would leave _json
// with moved-from strings.
PackagingApi::PackagingApi(QString cookie, QString lang)
    : _json(kPackagingPath,
            ApiHabits{.cookie = HeaderHabit::Always,
                      .contentType = HeaderHabit::Always,
                      .contentTypeValue = QByteArrayLiteral("application/json; charset=utf-8")},
            cookie, lang)
    , _plain(kPackagingPath, ApiHabits{.cookie = HeaderHabit::Always, .contentType = HeaderHabit::Never},
             std::move(cookie), std::move(lang))
{
}

PackagingGuide PackagingApi::_decodeGuide(const HttpReply& reply)
{
    const Json body = acceptApiReply<PackagingApiException>(reply, ApiSuccess::OkTrue, kPackagingSaveFailed);
    const Json& guide = jsonMember(body, "guide");
    // A null guide is let through to PackagingGuide::fromJson; a list, text or number is refused.
    if (!guide.is_null() && !guide.is_object()) {
        throw unanswered(PackagingApiException(kPackagingSaveFailed));
    }
    return PackagingGuide::fromJson(guide);
}

QCoro::Task<PackagingGuide> PackagingApi::_postJson(Json body, std::chrono::milliseconds limit) const
{
    body["lang"] = toStd(_json.language());
    return guideOf(_json.postJson(std::move(body), TimeLimit::whole(limit)));
}

QCoro::Task<PackagingGuide> PackagingApi::lookup(QString controlNo) const
{
    Json body = Json::object();
    body["action"] = "lookup";
    body["control_no"] = toStd(controlNo.trimmed());
    return _postJson(std::move(body), kLookupLimit);
}

QCoro::Task<PackagingGuide> PackagingApi::save(QString drawingNo, PackagingNotes notes, QString vendor) const
{
    // Starts as an object so that an empty list of notes goes out as {} and not as null. Slot
    // numbers become text keys, 2 turning into "2", and a slot given twice keeps its later note.
    Json bySlot = Json::object();
    for (const auto& [slotNo, note] : notes) {
        bySlot[std::to_string(slotNo)] = toStd(note);
    }
    Json body = Json::object();
    body["action"] = "save";
    body["drawing_no"] = toStd(drawingNo.trimmed());
    body["vendor"] = toStd(vendor.trimmed());
    body["notes"] = std::move(bySlot);
    return _postJson(std::move(body), kSaveLimit);
}

QCoro::Task<PackagingGuide> PackagingApi::uploadPhoto(QByteArray bytes, QString mime, QString drawingNo,
                                                      QString uploadFileName, QString note, QString pickedName,
                                                      long long slotNo, QString vendor) const
{
    QList<QPair<QByteArray, QString>> fields{
        {QByteArrayLiteral("action"), QStringLiteral("upload_photo")},
        {QByteArrayLiteral("drawing_no"), drawingNo.trimmed()},
        {QByteArrayLiteral("vendor"), vendor.trimmed()},
        {QByteArrayLiteral("slot_no"), QString::number(slotNo)},
        {QByteArrayLiteral("note"), note},
        {QByteArrayLiteral("original_name"), pickedName},
        {QByteArrayLiteral("lang"), _plain.language()},
    };
    // The file part goes by uploadFileName, while pickedName travels separately in original_name.
    MultipartFile file{QByteArrayLiteral("photo"), uploadFileName, mime.toUtf8(), std::move(bytes)};
    return guideOf(Http::postMultipart(ServerConfig::endpoint(kPackagingPath), cookieOnlyHeaders(_plain.cookie()),
                                       std::move(fields), std::move(file), TimeLimit::whole(kUploadLimit)));
}

QCoro::Task<QByteArray> PackagingApi::photoBytes(long long photoId) const
{
    QueryItems query{{QStringLiteral("action"), QStringLiteral("photo")},
                     {QStringLiteral("id"), QString::number(photoId)},
                     {QStringLiteral("lang"), _plain.language()}};
    HttpReply reply;
    try {
        reply = co_await _plain.getJson(std::move(query), TimeLimit::whole(kPhotoLimit));
    } catch (const std::exception&) {
        // Time-outs and connection failures end here too, so callers cannot tell them from a
        // missing photo.
        throw PackagingApiException(kPhotoNotFound);
    }
    // A missing photo is refused with a JSON body.
    if (reply.status != 200 || reply.header("content-type").toLower().contains("application/json")) {
        throw PackagingApiException(kPhotoNotFound);
    }
    co_return reply.body;
}
