#include "core/net/parallel_json_parse.h"

#include "core/net/json_number_text.h"

#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// More pieces than threads, so that a thread that finishes early takes another one.
constexpr int kPiecesPerThread = 4;

bool isJsonBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

qsizetype skipJsonBlanks(const char* text, qsizetype size, qsizetype at)
{
    while (at < size && isJsonBlank(text[at])) {
        ++at;
    }
    return at;
}

// The index after the string whose opening quote is at `quote`; -1 when it never closes.
qsizetype afterJsonString(const char* text, qsizetype size, qsizetype quote)
{
    qsizetype at = quote + 1;
    while (at < size) {
        const void* found = std::memchr(text + at, '"', size_t(size - at));
        if (!found) {
            return -1;
        }
        const qsizetype candidate = static_cast<const char*>(found) - text;
        qsizetype backslashes = 0;
        while (candidate - 1 - backslashes > quote && text[candidate - 1 - backslashes] == '\\') {
            ++backslashes;
        }
        if (backslashes % 2 == 0) {
            return candidate + 1;
        }
        at = candidate + 1;
    }
    return -1;
}

constexpr std::array<bool, 256> kJsonStructureBytes = [] {
    std::array<bool, 256> bytes{};
    for (const char c : {'"', '[', ']', '{', '}', ','}) {
        bytes[static_cast<unsigned char>(c)] = true;
    }
    return bytes;
}();

// The index after the list or object that opens at `open`, -1 when it never closes; the commas
// between its own elements go to `commas` when given.
qsizetype afterJsonNested(const char* text, qsizetype size, qsizetype open, std::vector<qsizetype>* commas)
{
    int depth = 0;
    qsizetype at = open;
    while (at < size) {
        while (at < size && !kJsonStructureBytes[static_cast<unsigned char>(text[at])]) {
            ++at;
        }
        if (at == size) {
            break;
        }
        switch (text[at]) {
        case '"':
            at = afterJsonString(text, size, at);
            if (at < 0) {
                return -1;
            }
            continue;
        case '[':
        case '{':
            ++depth;
            break;
        case ']':
        case '}':
            if (--depth == 0) {
                return at + 1;
            }
            break;
        default: // ','
            if (depth == 1 && commas) {
                commas->push_back(at);
            }
        }
        ++at;
    }
    return -1;
}

// The largest list among the members of a top-level object.
struct LargestJsonList {
    qsizetype open = -1;           // its '['
    qsizetype close = -1;          // its ']'
    std::vector<qsizetype> commas; // between its elements
    int member = -1;               // its place among the object's members
    int members = 0;               // how many members the object has
};

// None unless the text is an object with a list of at least `minBytes` and two elements. Only a
// plan: the pieces are checked by their parse.
std::optional<LargestJsonList> findLargestJsonList(const QByteArray& json, qsizetype minBytes)
{
    const char* text = json.constData();
    const qsizetype size = json.size();
    qsizetype at = skipJsonBlanks(text, size, 0);
    if (at == size || text[at] != '{') {
        return std::nullopt;
    }
    LargestJsonList largest;
    int members = 0;
    at = skipJsonBlanks(text, size, at + 1);
    while (at < size && text[at] == '"') {
        at = afterJsonString(text, size, at);
        if (at < 0) {
            return std::nullopt;
        }
        at = skipJsonBlanks(text, size, at);
        if (at == size || text[at] != ':') {
            return std::nullopt;
        }
        const qsizetype value = skipJsonBlanks(text, size, at + 1);
        if (value == size) {
            return std::nullopt;
        }
        std::vector<qsizetype> commas;
        if (text[value] == '[' || text[value] == '{') {
            at = afterJsonNested(text, size, value, text[value] == '[' ? &commas : nullptr);
        } else if (text[value] == '"') {
            at = afterJsonString(text, size, value);
        } else {
            at = value;
            while (at < size && !isJsonBlank(text[at]) && text[at] != ',' && text[at] != '}') {
                ++at;
            }
        }
        if (at < 0) {
            return std::nullopt;
        }
        const qsizetype bytes = at - value;
        if (text[value] == '[' && !commas.empty() && bytes >= minBytes && bytes > largest.close - largest.open) {
            largest = {value, at - 1, std::move(commas), members, 0};
        }
        ++members;
        at = skipJsonBlanks(text, size, at);
        if (at == size || text[at] != ',') {
            break;
        }
        at = skipJsonBlanks(text, size, at + 1);
    }
    if (at == size || text[at] != '}' || largest.open < 0) {
        return std::nullopt;
    }
    largest.members = members;
    return largest;
}

// A run of the list's elements: the text between the '[' or comma before the first and the comma
// or ']' after the last.
struct JsonListPiece {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype elements = 0;
};

// Pieces of about equal bytes, each cut at a comma between elements.
std::vector<JsonListPiece> cutJsonList(const LargestJsonList& list, int count)
{
    std::vector<JsonListPiece> pieces;
    const qsizetype bytes = list.close - list.open;
    qsizetype begin = list.open + 1;
    auto comma = list.commas.begin();
    for (int piece = 1; piece < count && comma != list.commas.end(); ++piece) {
        const qsizetype target = list.open + bytes * piece / count;
        const auto cut = std::lower_bound(comma, list.commas.end(), target);
        if (cut == list.commas.end()) {
            break;
        }
        pieces.push_back({begin, *cut, qsizetype(cut - comma) + 1});
        begin = *cut + 1;
        comma = cut + 1;
    }
    pieces.push_back({begin, list.close, qsizetype(list.commas.end() - comma) + 1});
    return pieces;
}

// The texts to parse side by side: the document with its largest list left empty, then each piece
// as a list of its own. Shared with the pool threads that help, which may outlive the call.
class JsonPieceParse {
public:
    JsonPieceParse(QByteArray json, const LargestJsonList& list, int pieceCount)
        : _json(std::move(json))
        , _list(list)
        , _pieces(cutJsonList(list, pieceCount))
        , _parsed(_pieces.size() + 1)
    {
    }

    int pieceCount() const { return int(_pieces.size()); }

    // Parses texts no thread has taken yet until none is left.
    void parseWhatIsLeft()
    {
        for (size_t item = _next++; item < _parsed.size(); item = _next++) {
            if (!_failed) {
                parseItem(item);
            }
            std::lock_guard lock(_mutex);
            if (++_done == _parsed.size()) {
                _allDone.notify_all();
            }
        }
    }

    // The document with the pieces' elements put back in order; none when a text did not parse
    // as it must, or the object had a key twice (the whole parse keeps the last value in the
    // first key's place).
    std::optional<Json> assemble()
    {
        {
            std::unique_lock lock(_mutex);
            _allDone.wait(lock, [this] { return _done == _parsed.size(); });
        }
        if (_failed) {
            return std::nullopt;
        }
        Json& document = *_parsed.front();
        auto& members = document.get_ref<Json::object_t&>();
        if (members.size() != size_t(_list.members)) {
            return std::nullopt;
        }
        Json& list = (members.begin() + _list.member)->second;
        if (!list.is_array() || !list.empty()) {
            return std::nullopt;
        }
        auto& elements = list.get_ref<Json::array_t&>();
        elements.reserve(_list.commas.size() + 1);
        for (size_t item = 1; item < _parsed.size(); ++item) {
            for (Json& element : _parsed[item]->get_ref<Json::array_t&>()) {
                elements.push_back(std::move(element));
            }
            _parsed[item].reset();
        }
        return std::move(document);
    }

private:
    void parseItem(size_t item)
    {
        try {
            QByteArray text;
            if (item == 0) {
                text = _json.first(_list.open) + "[]" + _json.sliced(_list.close + 1);
            } else {
                const JsonListPiece& piece = _pieces[item - 1];
                text = '[' + _json.sliced(piece.begin, piece.end - piece.begin) + ']';
            }
            // Each piece quotes its own numbers: the same ones as over the whole text, as a piece
            // starts where a list element may, but on its own thread.
            if (std::optional<QByteArray> quoted = quoteNumbersBeyondRange(text)) {
                text = std::move(*quoted);
            }
            Json parsed = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
            // A piece of fewer elements than cut had an empty one ("[1,,2]"), which the whole
            // parse refuses.
            const bool asCut = item == 0 ? parsed.is_object()
                                         : parsed.is_array() && qsizetype(parsed.size()) == _pieces[item - 1].elements;
            if (asCut) {
                _parsed[item] = std::move(parsed);
                return;
            }
        } catch (...) {
            // Out of memory: the whole parse, which follows, meets it again on the caller's thread.
        }
        _failed = true;
    }

    const QByteArray _json;
    const LargestJsonList _list;
    const std::vector<JsonListPiece> _pieces;
    std::vector<std::optional<Json>> _parsed;
    std::atomic<size_t> _next = 0;
    std::atomic<bool> _failed = false;
    std::mutex _mutex;
    std::condition_variable _allDone;
    size_t _done = 0;
};

} // namespace

ParallelJsonParse parseJsonInParallel(const QByteArray& body, qsizetype listBytes)
{
    // A number beyond range holds no character the cut looks at.
    std::optional<LargestJsonList> list = findLargestJsonList(body, listBytes);
    if (!list) {
        return {parseJson(body), 1};
    }
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = std::max(1, pool->maxThreadCount());
    const auto work = std::make_shared<JsonPieceParse>(body, *list, threads * kPiecesPerThread);
    // Only threads idle now: one queued behind other work would be of no help.
    for (int helper = 1; helper < std::min(threads, work->pieceCount() + 1); ++helper) {
        if (!pool->tryStart([work] { work->parseWhatIsLeft(); })) {
            break;
        }
    }
    work->parseWhatIsLeft();
    const int pieces = work->pieceCount();
    if (std::optional<Json> document = work->assemble()) {
        return {std::move(document), pieces};
    }
    return {parseJson(body), 1};
}
