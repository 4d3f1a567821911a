/*
 * Cuts table text into lines and lines into cells, remembering where each piece stood so that
 * messages can point to it. SplitCsvLines comes first and SplitCsvCells then takes one line at a
 * time. Quotes do not protect a separator; TrimQuotes only removes them afterwards.
 */
#include "tasks/csv_text.h"

#include <algorithm>
#include <cctype>

namespace carlot::tasks {

std::vector<CsvLine> SplitCsvLines(std::string_view text, std::string_view extraSeparators) {
    std::vector<CsvLine> lines;
    const bool countRows = !extraSeparators.empty();
    int physicalLine = 1;
    std::string current;
    auto flush = [&]() {
        if (!current.empty()) {
            const int number = countRows ? static_cast<int>(lines.size()) + 1 : physicalLine;
            lines.push_back(CsvLine{current, number});
            current.clear();
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            flush();
            // "\r\n" is one line break.
            if (!(c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                ++physicalLine;
            }
        } else if (extraSeparators.find(c) != std::string_view::npos) {
            flush();
        } else {
            current.push_back(c);
        }
    }
    flush();
    return lines;
}

// "a,,b" gives cells at columns 1, 3 and 4, and dropping the empty one leaves 1 and 4. A trailing
// comma ends in one more empty cell.
std::vector<CsvCell> SplitCsvCells(std::string_view row, bool dropEmpty) {
    std::vector<CsvCell> cells;
    size_t start = 0;
    while (true) {
        const size_t comma = row.find(',', start);
        const size_t end = comma == std::string_view::npos ? row.size() : comma;
        if (!(dropEmpty && end == start)) {
            cells.push_back(
                CsvCell{std::string(row.substr(start, end - start)), static_cast<int>(start) + 1});
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return cells;
}

std::string TrimQuotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == '"') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

int CountCsvCells(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), ',')) + 1;
}

std::string SpacedName(std::string_view name) {
    std::string spaced;
    for (size_t i = 0; i < name.size(); ++i) {
        // The cast matters because std::isupper is undefined for negative char values. Each later
        // capital gets its own space, so "ABC" becomes "A B C".
        if (i > 0 && std::isupper(static_cast<unsigned char>(name[i])) != 0) {
            spaced.push_back(' ');
        }
        spaced.push_back(name[i]);
    }
    return spaced;
}

}  // namespace carlot::tasks
