/*
 * Writes a set of analyses into one string and reads them back. After a fixed first line, each
 * value, numbers included, goes out as its length in bytes, a colon and the bytes themselves.
 * Nothing in the text names a field, so the reader must take the fields in exactly the order the
 * writer puts them, and a change to one side needs the same change in the other.
 */
#include "web/page_snapshot.h"

#include <charconv>

namespace titrex {

namespace {

constexpr std::string_view kMagic = "Titrex page 1\n";

// "abc" becomes 3:abc and an empty field becomes 0: alone. Colons and line breaks inside a field
// need no escaping, because the reader goes by the length.
void putField(std::string& out, std::string_view field) {
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

void putNumber(std::string& out, long long number) { putField(out, std::to_string(number)); }

class FieldReader {
public:
    explicit FieldReader(std::string_view text) : m_text(text) {}

    // Takes the next field off the front. The view returned points into the text given to the
    // constructor, so that text must outlive it.
    std::optional<std::string_view> field() {
        const std::size_t colon = m_text.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        std::size_t length = 0;
        const auto [end, ec] = std::from_chars(m_text.data(), m_text.data() + colon, length);
        // The digits must run right up to the colon, and the length must fit what is left: in
        // "5:abc" only 5 - 1 - 1 = 3 bytes follow, so it is refused. Subtracting from the size,
        // not adding to the length, keeps a huge length from overflowing.
        if (ec != std::errc() || end != m_text.data() + colon || length > m_text.size() - colon - 1)
            return std::nullopt;
        const std::string_view value = m_text.substr(colon + 1, length);
        m_text.remove_prefix(colon + 1 + length);
        return value;
    }

    std::optional<long long> number() {
        const std::optional<std::string_view> text = field();
        if (!text) return std::nullopt;
        long long value = 0;
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
        return value;
    }

private:
    std::string_view m_text;
};

}  // namespace

std::string snapshotText(const std::vector<const AnalysisDocument*>& analyses, int front) {
    std::string out(kMagic);
    putNumber(out, static_cast<long long>(analyses.size()));
    putNumber(out, front);
    for (const AnalysisDocument* document : analyses) {
        putField(out, document->filePath);
        putField(out, document->analysisName);
        putField(out, document->resultsText);
        putNumber(out, document->analysisChanged ? 1 : 0);
        putNumber(out, document->gridEditedUnderResults ? 1 : 0);
        const DataGrid& grid = document->grid;
        putNumber(out, grid.rowCount());
        putNumber(out, grid.lastDataRow());
        for (int row = 0; row <= grid.lastDataRow(); ++row)
            for (int column = 0; column < DataGrid::kColumnCount; ++column) putField(out, grid.cellText(row, column));
    }
    return out;
}

std::optional<PageSnapshot> readSnapshot(std::string_view text) {
    if (!text.starts_with(kMagic)) return std::nullopt;
    FieldReader in(text.substr(kMagic.size()));
    // Declarators are evaluated left to right, so the count is read before the front index; the
    // reads below rely on the same rule.
    const std::optional<long long> count = in.number(), front = in.number();
    if (!count || !front || *count < 0 || *count > 10000) return std::nullopt;
    PageSnapshot snapshot;
    snapshot.front = static_cast<int>(*front);
    for (long long i = 0; i < *count; ++i) {
        AnalysisDocument document;
        const auto file = in.field(), name = in.field(), results = in.field();
        const auto changed = in.number(), edited = in.number(), rows = in.number(), lastRow = in.number();
        if (!file || !name || !results || !changed || !edited || !rows || !lastRow) return std::nullopt;
        // The last data row may equal the row count, since rows run from 0 up to and including it.
        if (*rows < 1 || *lastRow < 0 || *lastRow > *rows || *rows > 100000000) return std::nullopt;
        document.filePath = *file;
        document.analysisName = *name;
        document.resultsText = *results;
        document.analysisChanged = *changed != 0;
        document.gridEditedUnderResults = *edited != 0;
        document.grid.setRowCount(static_cast<int>(*rows));
        // Comes before the cells are filled, so that the stored texts, row labels included, have
        // the last word.
        document.grid.renumberRows();
        for (int row = 0; row <= *lastRow; ++row)
            for (int column = 0; column < DataGrid::kColumnCount; ++column) {
                const std::optional<std::string_view> cell = in.field();
                if (!cell) return std::nullopt;
                document.grid.setCellText(row, column, *cell);
            }
        snapshot.analyses.push_back(std::move(document));
    }
    // An index outside the analyses read falls back to the first.
    if (snapshot.front < 0 || snapshot.front >= static_cast<int>(snapshot.analyses.size())) snapshot.front = 0;
    return snapshot;
}

bool worthRestoring(const PageSnapshot& snapshot) {
    // Row 0 alone does not count as data, nor does a file path or a changed flag.
    for (const AnalysisDocument& document : snapshot.analyses)
        if (!document.analysisName.empty() || document.grid.lastDataRow() > 0 || hasResults(document)) return true;
    return false;
}

}  // namespace titrex
