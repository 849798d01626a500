#pragma once

#include "core/net/json_read.h"

#include <QByteArray>

#include <optional>

// A reply object whose largest list is at least this long is parsed in pieces on several threads:
// a 5 MB list took a single core about 100 ms, longer than a screen may wait for its first cards.
inline constexpr qsizetype kParallelParseListBytes = 512 * 1024;

struct ParallelJsonParse {
    std::optional<Json> json;
    // How many texts the body was parsed as: 1 when it was parsed whole.
    int pieces = 1;
};

// What parseJson gives (the same document, none for a body that is not JSON), parsed faster on
// several cores: the largest list of a top-level object, when it is at least `listBytes` long, is
// cut at its elements into pieces parsed side by side with the rest of the document on threads of
// the global pool that are idle; the calling thread parses whatever no idle thread took, so it
// never waits for a thread to come free. Any other body, or a piece that does not parse, is
// parsed whole.
ParallelJsonParse parseJsonInParallel(const QByteArray& body, qsizetype listBytes = kParallelParseListBytes);
