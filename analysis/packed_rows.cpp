#include "analysis/packed_rows.h"

#include <algorithm>
#include <cstring>

namespace titrex {

namespace {

// Copies a few bytes without a call: two copies of fixed size that may
// overlap cover every size up to 16.
void copyBytes(char* to, const char* from, std::size_t size) {
    if (size >= 16) {
        std::memcpy(to, from, size);
    } else if (size >= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 4, &tail, 4);
    } else if (size > 0) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}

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
    if (std::none_of(at, at + lengths.size(), [](char c) { return (c & 0x80) != 0; })) {
        // five texts shorter than 128 bytes: a byte each
        for (std::size_t column = 0; column < lengths.size(); ++column)
            lengths[column] = static_cast<unsigned char>(at[column]);
        at += lengths.size();
    } else {
        for (std::size_t& length : lengths) length = readLength(at);
    }
    for (std::size_t column = 0; column < texts.size(); ++column) {
        texts[column] = std::string_view(at, lengths[column]);
        at += lengths[column];
    }
    return texts;
}

std::size_t PackedRows::sizeOf(std::uint64_t record) const {
    const char* at = m_records.data() + record;
    if (std::none_of(at, at + RowTexts().size(), [](char c) { return (c & 0x80) != 0; })) {
        std::size_t size = RowTexts().size();
        for (std::size_t column = 0; column < RowTexts().size(); ++column)
            size += static_cast<unsigned char>(at[column]);
        return size;
    }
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
    std::size_t textBytes = 0, lengthBytes = 0;
    bool ownTexts = false;
    for (const std::string_view text : texts) {
        textBytes += text.size();
        for (std::size_t length = text.size(); length >= 0x80; length >>= 7) ++lengthBytes;
        ++lengthBytes;
        ownTexts = ownTexts || (!text.empty() && holds(text));
    }
    dropRecord(index);
    if (textBytes == 0) {
        compactIfWasteful();
        return;
    }
    const std::size_t record = m_records.size();
    const std::size_t recordSize = lengthBytes + textBytes;
    if (ownTexts && m_records.capacity() - record < recordSize) {
        // Views of this buffer, which moves as it grows: the record is
        // composed apart first.
        m_scratch.clear();
        for (const std::string_view text : texts) appendLength(m_scratch, text.size());
        for (const std::string_view text : texts) m_scratch += text;
        m_records += m_scratch;
    } else if (lengthBytes == texts.size()) {
        // Written in place: a length byte a text, then the texts.
        m_records.resize(record + recordSize);
        char* out = m_records.data() + record;
        for (const std::string_view text : texts) *out++ = static_cast<char>(text.size());
        for (const std::string_view text : texts) {
            copyBytes(out, text.data(), text.size());
            out += text.size();
        }
    } else {
        for (const std::string_view text : texts) appendLength(m_records, text.size());
        for (const std::string_view text : texts) m_records += text;
    }
    m_recordOf[index] = record;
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
