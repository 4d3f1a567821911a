#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tasks/task_data.h"

namespace carlot::tasks {

/* Reads the task table: one table for the whole game, delivered as the remote setting
   `task_csv` (its local default when the remote text is absent or blank).

   Rows are separated by line breaks or "|". Row 1 is the header; its cell 8 is the table's
   version. Every further row is one task: id (contains the run id), description, station
   (`RequestType` name), cost (idle-number text), currency (`CurrencyType` name), bonus kind
   (`UpgradeType` name), bonus amount (a decimal number with a point). Empty cells are dropped,
   so an empty cell shifts the following ones left; further cells are ignored. */
class TaskCsvReader {
public:
    /* A parsed table. */
    struct Table {
        int version = 0;
        /* Every well-formed task row in table order. */
        std::vector<TaskData> tasks;
    };

    /* The tasks of the run, in table order (the outer run plays no part). A row that is not
       well formed is skipped with a warning naming its row and cell. When the remote table
       has no valid task for the run, the local default table is used instead. Sends the
       `TaskCsvVersion` analytics event with the version of the table used. */
    static std::vector<TaskData> Read(const std::string& outerRunId, const std::string& runId);

    /* Parses a table text; `sourceName` names it in warnings. */
    static Table Parse(const std::string& text, const std::string& sourceName);
    /* One task row; nothing (and a warning naming the row and cell) when it is not well
       formed. */
    static std::optional<TaskData> ParseTask(const std::string& row, int rowNumber,
                                             const std::string& sourceName);
    /* The tasks whose id contains `runId` (ordinal), in table order. */
    static std::vector<TaskData> ForRun(const std::vector<TaskData>& tasks,
                                        const std::string& runId);
};

}  // namespace carlot::tasks
