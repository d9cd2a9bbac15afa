#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/grid_texts.h"

namespace titrex {

// Rows of five texts packed one after the other in one buffer, for grids
// of a million rows: each row's record holds its five lengths (7 bits a
// byte, the high bit set on every byte but a length's last), then its five
// texts; a row of five empty texts takes no room. A rewritten row leaves its
// old record behind until the buffer is compacted.
class PackedRows {
public:
    std::size_t size() const { return m_recordOf.size(); }
    // Rows added at the end are empty.
    void resize(std::size_t rows);

    // The texts stay valid until the rows next change.
    RowTexts row(std::size_t index) const;
    // The texts may be views of this buffer's own.
    void setRow(std::size_t index, const RowTexts& texts);

    // Empty rows before `at`.
    void insertEmpty(std::size_t at, std::size_t count);
    // Removes rows first to last; the rows below move up.
    void erase(std::size_t first, std::size_t last);

    // Room for `bytes` more of records, ahead of a change of many rows.
    void reserve(std::size_t bytes);
    // What the row's record takes; 0 for an empty row.
    std::size_t recordBytes(std::size_t index) const;
    // The memory the rows take, their buffer's and their index's.
    std::size_t memoryBytes() const {
        return m_records.capacity() + m_recordOf.capacity() * sizeof(std::uint64_t) + m_scratch.capacity();
    }
    // Whether the text lies in the buffer (and so may move with it).
    bool holds(std::string_view text) const;
    // Ends a change of many rows: the buffer is compacted already when an
    // eighth of it is records no row uses, and keeps no more room than it fills.
    void finishBulkChange() { compactIfWasteful(kBulkShare); }

private:
    static constexpr std::uint64_t kNoRecord = ~std::uint64_t{0};
    static constexpr std::size_t kSingleShare = 2, kBulkShare = 8;
    // Compacts when records no row uses are more than 1/share of the buffer.
    void compactIfWasteful(std::size_t share = kSingleShare);
    void dropRecord(std::size_t index);
    std::size_t sizeOf(std::uint64_t record) const;

    std::string m_records;
    std::vector<std::uint64_t> m_recordOf;  // per row; kNoRecord for an empty row
    std::size_t m_unusedBytes = 0;          // of records no row uses any more
    std::string m_scratch;                  // the record being written
};

}  // namespace titrex
