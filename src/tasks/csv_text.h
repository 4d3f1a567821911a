#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace carlot::tasks {

/* One piece of a table text with where it stands, for messages that point at it. */
struct CsvLine {
    std::string text;
    /* 1-based: the physical line of the text (tables cut at line breaks), or the row's
       position among the non-empty rows (the task table, whose rows may share a line). */
    int number = 0;
};

/* One cell of a row with the 1-based character column it starts at. */
struct CsvCell {
    std::string text;
    int column = 0;
};

/* Cuts at every "\r" and "\n" (and at every character of `extraSeparators`), dropping empty
   pieces. With no extra separators a piece's number is its physical line; otherwise it is the
   piece's position among the kept pieces. */
std::vector<CsvLine> SplitCsvLines(std::string_view text, std::string_view extraSeparators = {});

/* Cuts a row at every ","; empty cells are kept unless `dropEmpty`. */
std::vector<CsvCell> SplitCsvCells(std::string_view row, bool dropEmpty);

/* Without double quotes at both ends (spaces stay). */
std::string TrimQuotes(std::string_view text);

/* Number of ","-separated cells of a text (an empty text is one empty cell). */
int CountCsvCells(std::string_view text);

/* A `RequestType` name with a space put before every capital letter but the first
   ("TireFix" reads "Tire Fix"). */
std::string SpacedName(std::string_view name);

}  // namespace carlot::tasks
