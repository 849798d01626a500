/*
 * Counts the maps in a process entry's batch list and finds them by index without copying.
 */
#include "ui/jobs/job_detail_batch_list.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

JobDetailBatchList::JobDetailBatchList(std::shared_ptr<const Json> process)
{
    const Json& list = jsonMember(*process, "batches");
    if (!list.is_array()) {
        return;
    }
    _count = size_t(std::count_if(list.begin(), list.end(), [](const Json& batch) { return batch.is_object(); }));
    // Shares ownership of the whole entry while pointing at its list, so the list cannot outlive
    // its data.
    _list = std::shared_ptr<const Json>(std::move(process), &list);
}

const Json& JobDetailBatchList::at(size_t index) const
{
    if (index >= _count) {
        throw std::out_of_range("job detail: no batch at this index");
    }
    // With only maps in the list, positions match. Otherwise they are counted: in [map, 3, map],
    // index 1 is the last element.
    if (_count == _list->size()) {
        return (*_list)[index];
    }
    for (const Json& batch : *_list) {
        if (batch.is_object() && index-- == 0) {
            return batch;
        }
    }
    throw std::out_of_range("job detail: no batch at this index");
}
