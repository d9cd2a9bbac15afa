#include "analysis/packed_rows.h"

#include <algorithm>

namespace titrex {

namespace {

// The buffer is compacted once records no row uses take half of it (and
// at least this much), so rewriting costs a constant factor in all; after a
// change of many rows already at an eighth, so a loaded grid carries little
// of what it held before.
constexpr std::size_t kCompactionFloor = 1 << 16;

void appendLength(std::string& out, std::size_t length) {
    while (length >= 0x80) {
        out.push_back(static_cast<char>(0x80 | (length & 0x7F)));
        length >>= 7;
    }
    out.push_back(static_cast<char>(length));
}

std::size_t readLength(const char*& at) {
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return length;
    }
}

}  // namespace

RowTexts PackedRows::row(std::size_t index) const {
    RowTexts texts{};
    const std::uint64_t record = m_recordOf[index];
    if (record == kNoRecord) return texts;
    const char* at = m_records.data() + record;
    std::array<std::size_t, texts.size()> lengths;
    for (std::size_t& length : lengths) length = readLength(at);
    for (std::size_t column = 0; column < texts.size(); ++column) {
        texts[column] = std::string_view(at, lengths[column]);
        at += lengths[column];
    }
    return texts;
}

std::size_t PackedRows::sizeOf(std::uint64_t record) const {
    const char* at = m_records.data() + record;
    std::size_t texts = 0;
    for (std::size_t column = 0; column < RowTexts().size(); ++column) texts += readLength(at);
    return static_cast<std::size_t>(at - (m_records.data() + record)) + texts;
}

std::size_t PackedRows::recordBytes(std::size_t index) const {
    const std::uint64_t record = m_recordOf[index];
    return record == kNoRecord ? 0 : sizeOf(record);
}

void PackedRows::dropRecord(std::size_t index) {
    m_unusedBytes += recordBytes(index);
    m_recordOf[index] = kNoRecord;
}

void PackedRows::setRow(std::size_t index, const RowTexts& texts) {
    const bool empty = std::all_of(texts.begin(), texts.end(), [](std::string_view text) { return text.empty(); });
    // The texts may be views of the old record: the new one is composed
    // apart before the buffer changes.
    m_scratch.clear();
    if (!empty) {
        for (std::string_view text : texts) appendLength(m_scratch, text.size());
        for (std::string_view text : texts) m_scratch += text;
    }
    dropRecord(index);
    if (!empty) {
        m_recordOf[index] = m_records.size();
        m_records += m_scratch;
    }
    compactIfWasteful();
}

void PackedRows::resize(std::size_t rows) {
    for (std::size_t index = rows; index < m_recordOf.size(); ++index) dropRecord(index);
    m_recordOf.resize(rows, kNoRecord);
    compactIfWasteful();
}

void PackedRows::insertEmpty(std::size_t at, std::size_t count) {
    m_recordOf.insert(m_recordOf.begin() + static_cast<std::ptrdiff_t>(at), count, kNoRecord);
}

void PackedRows::erase(std::size_t first, std::size_t last) {
    for (std::size_t index = first; index <= last; ++index) dropRecord(index);
    m_recordOf.erase(m_recordOf.begin() + static_cast<std::ptrdiff_t>(first),
                     m_recordOf.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    compactIfWasteful();
}

void PackedRows::reserve(std::size_t bytes) { m_records.reserve(m_records.size() + bytes); }

bool PackedRows::holds(std::string_view text) const {
    const auto begin = reinterpret_cast<std::uintptr_t>(m_records.data());
    const auto from = reinterpret_cast<std::uintptr_t>(text.data());
    return from >= begin && from < begin + m_records.size();
}

void PackedRows::compactIfWasteful(std::size_t share) {
    if (m_unusedBytes < kCompactionFloor || share * m_unusedBytes < m_records.size()) return;
    std::string compact;
    // In the middle of a change (a paste) the room it made stays; after a
    // change of many rows the buffer takes only what it holds.
    compact.reserve(share == kBulkShare ? m_records.size() - m_unusedBytes : m_records.capacity() - m_unusedBytes);
    for (std::uint64_t& record : m_recordOf) {
        if (record == kNoRecord) continue;
        const std::size_t size = sizeOf(record);
        const std::uint64_t moved = compact.size();
        compact.append(m_records, record, size);
        record = moved;
    }
    m_records.swap(compact);
    m_unusedBytes = 0;
}

}  // namespace titrex
