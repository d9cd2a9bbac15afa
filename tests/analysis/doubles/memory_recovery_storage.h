#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/error_numbers.h"
#include "files/recovery_storage.h"

namespace titrex {

// Recovery records in memory, as a browser's storage would keep them; it
// notes what was done to each, and when, by the platform double's clock.
class MemoryRecoveryStorage : public RecoveryStorage {
public:
    explicit MemoryRecoveryStorage(const long long* clock = nullptr) : m_clock(clock) {}

    std::string own;                            // this run's record; "" when none
    std::vector<long long> keptAt;              // when each keep came
    std::map<std::string, std::string> left;    // records of other runs, by name
    std::map<std::string, FileResult> failing;  // reads that fail, by record
    std::vector<std::string> log;               // "keep", "forget", "remove x", "aside x", "release x"
    FileResult keepFails;                       // what keep gives

    FileResult keep(std::string_view record) override {
        if (!keepFails.ok()) return keepFails;
        own = record;
        log.push_back("keep");
        keptAt.push_back(m_clock != nullptr ? *m_clock : 0);
        return {};
    }
    void forget() override {
        own.clear();
        log.push_back("forget");
    }
    std::vector<std::string> leftBehind() override {
        std::vector<std::string> names;
        for (const auto& [name, content] : left) names.push_back(name);
        return names;
    }
    FileResult read(const std::string& record, std::string& content, std::size_t maxBytes) override {
        if (const auto failure = failing.find(record); failure != failing.end()) return failure->second;
        content = left.at(record);
        if (content.size() > maxBytes) return {kErrOutOfStringSpace, "file too large"};
        return {};
    }
    void remove(const std::string& record) override {
        left.erase(record);
        log.push_back("remove " + record);
    }
    std::string setAside(const std::string& record) override {
        left.erase(record);
        log.push_back("aside " + record);
        return "/state/" + record + ".unreadable";
    }
    void release(const std::string& record) override { log.push_back("release " + record); }
    std::string place(const std::string& record) const override { return "/state/" + record + ".recovery"; }

private:
    const long long* m_clock;
};

}  // namespace titrex
