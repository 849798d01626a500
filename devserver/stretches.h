#pragma once

#include <utility>
#include <vector>

namespace devserver {

// Disjoint, ordered stretches [from, to) in epoch seconds.
class Stretches {
public:
    Stretches() = default;
    Stretches(long long from, long long to);

    void add(long long from, long long to);
    void add(const Stretches& other);
    Stretches minus(const Stretches& other) const;
    Stretches within(long long from, long long to) const;
    long long seconds() const;

private:
    std::vector<std::pair<long long, long long>> _parts;
};

} // namespace devserver
