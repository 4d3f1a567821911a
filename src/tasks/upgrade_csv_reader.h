#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clientsystem/station_levels.h"

namespace carlot::tasks {

/* Reads a run's upgrade table: station blocks side by side, one level per data row.

   Header (line 1): each block starts at a cell "Type" and ends with the cell "Events"; the
   cells in between are names for people. Block cells of a data row: 0 station (`RequestType`
   name, first row only), 1 unlock price (first row only), 2 level label (not read), 3 service
   seconds, 4 price of the next level, 5 prize per service, last: bonus names separated by
   ";" (`IncreaseHandler`, `IncreaseWorker`, `MultiplyYield`, ...). Prices are idle-number
   texts ("1.5E3"); seconds and prizes are decimal numbers with a point. */
class UpgradeCsvReader {
public:
    /* The resource name of a run's table, without the ".csv" of its file. */
    static std::string TableName(const std::string& runId, const std::string& outerRunId);
    /* The file of a run's table in the data folder. */
    static std::string TableFile(const std::string& runId, const std::string& outerRunId);

    /* The stations of the run's shipped table. A table that is missing or malformed is a
       defect of the shipped data: it is logged as an error naming the file, line and column,
       and no station is returned. */
    static std::vector<clientsystem::UpgradableData> Read(const std::string& runId,
                                                          const std::string& outerRunId);
    /* As `Read`, but reports the fault in `error` instead of logging it. */
    static std::optional<std::vector<clientsystem::UpgradableData>> TryRead(
        const std::string& runId, const std::string& outerRunId, std::string* error);
    /* Parses a table text; `fileName` names it in the fault text
       ("<fileName>:<line>:<column>: <what>"). */
    static std::optional<std::vector<clientsystem::UpgradableData>> Parse(
        const std::string& text, const std::string& fileName, std::string* error);
};

}  // namespace carlot::tasks
