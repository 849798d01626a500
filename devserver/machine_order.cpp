/*
 * Sorts a machine list in place by a key computed from each entry's kind, the numbers in its code
 * and its built-in flag.
 */
#include "machine_order.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>
#include <vector>

namespace devserver {

namespace {

// The numbers in a code, in order: "LATHE_5_2_1" holds 5, 2 and 1.
std::vector<long long> numbersIn(const std::string& code)
{
    std::vector<long long> numbers;
    bool inNumber = false;
    for (const char c : code) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (!inNumber) {
                numbers.push_back(0);
            }
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
        inNumber = std::isdigit(static_cast<unsigned char>(c));
    }
    return numbers;
}

auto orderKey(const Json& machine)
{
    const std::string kind = machine.value("kind", "");
    const int kindRank = kind == "lathe" ? 0 : kind == "mill" ? 1 : 2;
    const std::string code = machine.value("machine_code", "");
    std::vector<long long> numbers = numbersIn(code);
    if (kindRank == 2) {
        numbers.clear(); // other kinds keep their order
    }
    const bool areaNumbered = numbers.size() > 1;
    // Compared left to right, with false before true: lathes, mills, others; then codes with at
    // most one number, so LATHE_7 precedes LATHE_5_2_1; then the numbers by value, so 5_2 precedes
    // 5_10; then built-in machines first.
    return std::tuple{kindRank, areaNumbered, numbers, !machine.value("is_builtin", false)};
}

} // namespace

void orderMachines(Json& machines)
{
    // The sort must be stable: machines with equal keys keep their given order, which the other
    // kinds rely on.
    std::stable_sort(machines.begin(), machines.end(),
                     [](const Json& a, const Json& b) { return orderKey(a) < orderKey(b); });
}

} // namespace devserver
