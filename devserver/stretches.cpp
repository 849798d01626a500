/*
 * Keeps a set of half-open time spans and does arithmetic on it. The two-number add is the one
 * place that writes the list, so minus and within build their results through it, and seconds can
 * sum lengths without counting a moment twice.
 */
#include "stretches.h"

#include <algorithm>

namespace devserver {

Stretches::Stretches(long long from, long long to)
{
    add(from, to);
}

void Stretches::add(long long from, long long to)
{
    // Empty and inverted spans vanish here; minus and within rely on that instead of checking
    // their own bounds.
    if (to <= from) {
        return;
    }
    std::vector<std::pair<long long, long long>> merged;
    for (const auto& part : _parts) {
        // Strict comparisons let touching spans merge: [0,10) plus [10,20) becomes [0,20).
        if (part.second < from || part.first > to) {
            merged.push_back(part);
        } else {
            from = std::min(from, part.first);
            to = std::max(to, part.second);
        }
    }
    merged.emplace_back(from, to);
    std::sort(merged.begin(), merged.end());
    _parts = std::move(merged);
}

void Stretches::add(const Stretches& other)
{
    for (const auto& [from, to] : other._parts) {
        add(from, to);
    }
}

Stretches Stretches::minus(const Stretches& other) const
{
    Stretches out;
    for (auto [from, to] : _parts) {
        for (const auto& [cutFrom, cutTo] : other._parts) {
            if (cutTo <= from || cutFrom >= to) {
                continue;
            }
            // [0,100) minus [20,30) and [50,60) adds [0,20), then [30,50), and the last add gives
            // [60,100). This needs the cuts in ascending order.
            out.add(from, cutFrom);
            from = std::max(from, cutTo);
        }
        out.add(from, to);
    }
    return out;
}

Stretches Stretches::within(long long from, long long to) const
{
    Stretches out;
    for (const auto& part : _parts) {
        out.add(std::max(part.first, from), std::min(part.second, to));
    }
    return out;
}

long long Stretches::seconds() const
{
    long long total = 0;
    for (const auto& [from, to] : _parts) {
        total += to - from;
    }
    return total;
}

} // namespace devserver
