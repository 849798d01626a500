#pragma once

#include "core/net/api_client.h"
#include "core/packaging/packaging_guide.h"

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include <chrono>
#include <utility>
#include <vector>

// Every failure of the packaging client, as the translation key the screen shows.
class PackagingApiException : public ApiError {
public:
    explicit PackagingApiException(QString messageKey);
};

// Note texts by slot number, in the order they go into the save body.
using PackagingNotes = std::vector<std::pair<long long, QString>>;

// The client of /api/packaging_api.php: look a guide up by control number, save its vendor and
// notes, upload a slot's photo and fetch a photo. Fails only with PackagingApiException.
class PackagingApi {
public:
    static constexpr std::chrono::milliseconds kLookupLimit{15000};
    static constexpr std::chrono::milliseconds kSaveLimit{20000};
    // The whole upload, the reply with the stored guide included.
    static constexpr std::chrono::milliseconds kUploadLimit{60000};
    static constexpr std::chrono::milliseconds kPhotoLimit{30000};

    PackagingApi(QString cookie, QString lang);

    QCoro::Task<PackagingGuide> lookup(QString controlNo) const;
    QCoro::Task<PackagingGuide> save(QString drawingNo, PackagingNotes notes, QString vendor) const;
    QCoro::Task<PackagingGuide> uploadPhoto(QByteArray bytes, QString mime, QString drawingNo, QString uploadFileName,
                                            QString note, QString pickedName, long long slotNo, QString vendor) const;
    QCoro::Task<QByteArray> photoBytes(long long photoId) const;

    // The guide of a lookup, save or upload reply: 200 with `ok` true, read from UTF-8 whatever
    // charset the reply declares.
    static PackagingGuide _decodeGuide(const HttpReply& reply);

private:
    QCoro::Task<PackagingGuide> _postJson(Json body, std::chrono::milliseconds limit) const;

    ApiClient _json;  // JSON writes: Content-Type and Cookie always
    ApiClient _plain; // photo reads: Cookie only
};
