#pragma once

// The statistics rows of the benchmark, made the same way by the client (as a stored reply) and
// by the bare program (as cells): 20,000 machine records over three departments and 20,000 NG
// items.

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

constexpr int kStatsRecords = 20000;

struct StatsMachineRecord {
    std::string dept; // "lathe", "mill" or "other"
    std::string date; // yyyy-MM-dd
    std::string code;
    std::string name;
    long long setupCount = 0;
    long long setupSeconds = 0;
    long long productionSeconds = 0;
    long long faultSeconds = 0;
    long long idleSeconds = 0;
    double utilization = 0; // percent
};

struct StatsNgItem {
    std::string date;
    std::string person;
    std::string drawingNo;
    std::string controlNo;
    long long ngQty = 0;
    std::string reason;
};

inline std::string statsBenchDate(int index)
{
    char text[16];
    std::snprintf(text, sizeof text, "2026-%02d-%02d", 1 + index % 12, 1 + index % 28);
    return text;
}

inline std::vector<StatsMachineRecord> statsBenchMachineRecords()
{
    static const char* const depts[] = {"lathe", "mill", "lathe", "mill", "other"};
    std::vector<StatsMachineRecord> records;
    records.reserve(kStatsRecords);
    for (int i = 0; i < kStatsRecords; ++i) {
        const std::string number = std::to_string(100 + i % 90);
        records.push_back({depts[i % 5], statsBenchDate(i), "M" + number, "機台 " + number, i % 7, 600 + i % 5000,
                           20000 + i % 9000, i % 1800, 3000 + i % 4000, double(i % 1000) / 10});
    }
    return records;
}

inline std::vector<StatsNgItem> statsBenchNgItems()
{
    static const char* const people[] = {"陳小明", "Budi Santoso", "Nguyễn Văn An", "林美華"};
    static const char* const reasons[] = {"尺寸超差", "表面刮傷", "毛邊未除", "攻牙不良"};
    std::vector<StatsNgItem> items;
    items.reserve(kStatsRecords);
    for (int i = 0; i < kStatsRecords; ++i) {
        items.push_back({statsBenchDate(i), people[i % 4], "DWG-" + std::to_string(7000 + i % 500) + "-01",
                         "JC20261" + std::to_string(100000 + i), 1 + i % 9, reasons[i % 4]});
    }
    return items;
}

} // namespace bench
