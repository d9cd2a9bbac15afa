#include "analysis/recovery_record.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "analysis/analysis_file.h"
#include "engine/utf8.h"

namespace titrex {

namespace {

constexpr std::string_view kFirstLine = "Titrex recovery record 1\n";
constexpr std::string_view kEnd = "end ";
// Room below the last data row that a grid may have grown by; a record
// asking for more is no grid's.
constexpr long long kMostRowsBelowData = 1'000'000;

// FNV-1a, 64 bits: enough to tell a damaged record from a whole one.
std::uint64_t checkSum(std::string_view bytes) {
    std::uint64_t sum = 14695981039346656037ull;
    for (const char c : bytes) {
        sum ^= static_cast<unsigned char>(c);
        sum *= 1099511628211ull;
    }
    return sum;
}

void appendText(std::string& out, std::string_view text) {
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

// Reads the record's parts in order; any part not as written fails it.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_rest(bytes) {}
    bool literal(std::string_view expected) {
        if (!m_rest.starts_with(expected)) return false;
        m_rest.remove_prefix(expected.size());
        return true;
    }
    std::optional<long long> number() {
        long long value = 0;
        const auto [end, ec] = std::from_chars(m_rest.data(), m_rest.data() + m_rest.size(), value);
        if (ec != std::errc() || end == m_rest.data() || value < 0) return std::nullopt;
        m_rest.remove_prefix(static_cast<std::size_t>(end - m_rest.data()));
        return value;
    }
    std::optional<std::string_view> text() {
        const std::optional<long long> length = number();
        if (!length || !literal(":") || static_cast<unsigned long long>(*length) > m_rest.size()) return std::nullopt;
        const std::string_view text = m_rest.substr(0, static_cast<std::size_t>(*length));
        m_rest.remove_prefix(text.size());
        // What a grid cell or the name box holds: UTF-8, within their length.
        if (!isValidUtf8(text) || characterCountUpTo(text, kMaximumCellLength + 1) > kMaximumCellLength)
            return std::nullopt;
        return text;
    }
    std::string_view rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

}  // namespace

std::string recoveryRecord(const AnalysisDocument& document, bool captionNamesFile) {
    const DataGrid& grid = document.grid;
    std::string out(kFirstLine);
    out += "file ";
    appendText(out, document.filePath);
    out += captionNamesFile ? "\ncaption 1\nname " : "\ncaption 0\nname ";
    appendText(out, document.analysisName);
    out += "\nrows " + std::to_string(grid.rowCount()) + " " + std::to_string(grid.lastDataRow()) + "\n";
    for (int row = 0; row <= grid.lastDataRow(); ++row) {
        for (const std::string_view cell : grid.rowTexts(row)) appendText(out, cell);
        out += '\n';
    }
    char sum[17];
    const auto end = std::to_chars(sum, sum + 16, checkSum(out), 16).ptr;
    out += kEnd;
    out.append(16 - static_cast<std::size_t>(end - sum), '0');
    out.append(sum, end);
    out += '\n';
    return out;
}

namespace {

// Takes the parts of a record whose sum is right; false at the first that
// is not as written.
bool readParts(std::string_view body, RecoveredWork& work) {
    Reader in(body);
    std::optional<std::string_view> file, name;
    if (!in.literal("file ") || !(file = in.text()) || !in.literal("\ncaption ")) return false;
    if (in.literal("1"))
        work.captionNamesFile = true;
    else if (!in.literal("0"))
        return false;
    if (!in.literal("\nname ") || !(name = in.text()) || !in.literal("\nrows ")) return false;
    const std::optional<long long> rowCount = in.number();
    if (!rowCount || !in.literal(" ")) return false;
    const std::optional<long long> lastRow = in.number();
    if (!lastRow || !in.literal("\n") || *lastRow > *rowCount || *rowCount > *lastRow + kMostRowsBelowData)
        return false;
    // Each row takes ten bytes at least: a row count beyond the bytes is a lie.
    if (static_cast<unsigned long long>(*lastRow) > in.rest().size() / 10) return false;
    work.filePath = *file;
    work.name = *name;
    work.rowCount = static_cast<int>(*rowCount);
    work.rows.resize(static_cast<std::size_t>(*lastRow) + 1);
    for (long long row = 0; row <= *lastRow; ++row) {
        RowTexts texts;
        for (std::string_view& cell : texts) {
            const std::optional<std::string_view> text = in.text();
            if (!text) return false;
            cell = *text;
        }
        if (!in.literal("\n")) return false;
        work.rows.setRow(static_cast<std::size_t>(row), texts);
    }
    work.rows.finishBulkChange();
    return in.rest().empty();
}

}  // namespace

RecordRead readRecoveryRecord(std::string_view bytes) {
    RecordRead read;
    if (bytes.empty()) {
        read.problem = RecordProblem::Empty;
        return read;
    }
    if (!bytes.starts_with(kFirstLine)) {
        read.problem = RecordProblem::Foreign;
        return read;
    }
    // The sum first: nothing of a damaged record is taken apart.
    read.problem = RecordProblem::Damaged;
    const std::size_t end = bytes.rfind(kEnd);
    if (end == std::string_view::npos || bytes.size() - end != kEnd.size() + 17 || !bytes.ends_with('\n')) return read;
    std::uint64_t sum = 0;
    const std::string_view digits = bytes.substr(end + kEnd.size(), 16);
    const auto [sumEnd, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), sum, 16);
    if (ec != std::errc() || sumEnd != digits.data() + digits.size() || sum != checkSum(bytes.substr(0, end)))
        return read;
    if (!readParts(bytes.substr(kFirstLine.size(), end - kFirstLine.size()), read.work)) {
        read.work = {};  // none of it
        return read;
    }
    read.problem = RecordProblem::None;
    return read;
}

}  // namespace titrex
