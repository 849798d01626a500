#pragma once

#include "core/net/json_read.h"

#include <cstddef>
#include <memory>

// The batch maps of a process entry as the reply sent them, read through the shared entry rather
// than copied: a process may hold thousands, and its card's values are worked out on every
// update. Two lists are equal when they are the list of the same entry, which the work order's
// data keeps while the process is unchanged. Anything in the list but a map is skipped.
class JobDetailBatchList {
public:
    JobDetailBatchList() = default;
    explicit JobDetailBatchList(std::shared_ptr<const Json> process);

    size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    // The batch at this index of the maps; throws std::out_of_range past the end.
    const Json& at(size_t index) const;

    bool operator==(const JobDetailBatchList&) const = default;

private:
    std::shared_ptr<const Json> _list; // the entry's `batches`, kept alive by the entry
    size_t _count = 0;
};
