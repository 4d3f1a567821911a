/*
 * Turns a run's upgrade table into station data. `Read` and `TryRead` load the file named by
 * `TableFile` and hand its text to `Parse`, which finds the station blocks in the header and then
 * walks the data rows once per block, letting `ReadLevel` add one level per row. A single `Faults`
 * object goes through the whole parse and keeps the first fault. Parsing stops there and gives
 * back no stations at all, so callers never see a half-read table.
 */
#include "tasks/upgrade_csv_reader.h"

#include "foundation/exponent_character_provider.h"
#include "foundation/singletons.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "remote/invariant_text.h"
#include "tasks/csv_text.h"

namespace carlot::tasks {

namespace {

/* Where one station block stands in the table. */
struct Block {
    // Counted from 0, unlike `header`: a block right after a first one of seven cells has 7 here.
    int start = 0;   // column of its "Type" cell
    int count = 0;   // number of cells
    int header = 0;  // 1-based character column of its "Type" in the header
};

/* Station, unlock price, level label, service seconds, level price, prize, bonuses. */
constexpr int kBlockCells = 7;
/* A service shorter than this would serve clients as fast as frames run. */
constexpr float kMinServiceSeconds = 0.1f;
/* The largest exponent a price can have: the last one the money texts have a suffix for. Sums
   of larger prices leave the range arithmetic keeps exact. */
constexpr int kMaxPriceExponent = foundation::ExponentCharacterProvider::kGroupCount * 3 - 1;

// Finds blocks by text search, and gets cell positions by counting the cells in front of each
// match. In "Type,Unlock,Level,Cooldown,Cost,Prize,Events,Type,..." the second "Type" is at offset
// 45; the text before it ends in a comma and counts as 8 cells, so start is 7 and header is 46.
std::vector<Block> FindBlocks(const std::string& header) {
    std::vector<Block> blocks;
    size_t from = 0;
    while (true) {
        const size_t p = header.find("Type", from);
        if (p == std::string::npos) {
            break;
        }
        const size_t events = header.find("Events", p);
        const size_t e = events != std::string::npos ? events + 6 : header.size() - 1;
        blocks.push_back(Block{CountCsvCells(std::string_view(header).substr(0, p)) - 1,
                               CountCsvCells(std::string_view(header).substr(p, e - p)),
                               static_cast<int>(p) + 1});
        if (e <= p) {
            break;
        }
        // The search goes on behind "Events", so a "Type" inside a block's own column names does
        // not open another block.
        from = e;
    }
    return blocks;
}

/* How many double quotes open a text (they are not part of the header's cells). */
int LeadingQuotes(std::string_view text) {
    // A text made of quotes alone has no other character, so its whole length counts.
    const size_t first = text.find_first_not_of('"');
    return static_cast<int>(first == std::string_view::npos ? text.size() : first);
}

/* Collects the first fault of a table with its place. */
class Faults {
public:
    explicit Faults(const std::string& fileName) : _fileName(fileName) {}

    // Returns false whatever happens, so that a reader can report and fail in one return
    // statement. A later fault does not replace the first.
    bool Report(int line, int column, const std::string& what) {
        if (_text.empty()) {
            _text =
                _fileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
        }
        return false;
    }
    const std::string& Text() const { return _text; }

private:
    std::string _fileName;
    std::string _text;
};

/* What is wrong with a price, or nothing. A zero price is refused where `zeroAllowed` is
   false. */
std::optional<std::string> PriceFault(const foundation::IdleNumber& price, bool zeroAllowed) {
    if (price.IsNegative() || (!zeroAllowed && price.IsZero())) {
        return zeroAllowed ? "must not be below 0" : "must be above 0";
    }
    // Normalised first, because the same value can be written with different exponents and must
    // get the same verdict. The limit counts three exponents per suffix group from 0: four groups
    // would allow 0 to 11.
    if (price.Normalized().Exponent() > kMaxPriceExponent) {
        return "is beyond the largest price the game can show (exponent " +
               std::to_string(kMaxPriceExponent) + ")";
    }
    return std::nullopt;
}

// Reads one block's part of one data row as level `index`, counted from 0. The level joins the
// station only after every cell has passed, but the station's own fields may already be set when a
// later cell fails; `Parse` drops the station then.
bool ReadLevel(const CsvLine& row, const Block& block, int index,
               clientsystem::UpgradableData& station, Faults& faults) {
    const std::vector<CsvCell> cells = SplitCsvCells(row.text, false);
    // Must come before `cell` and `column` are used, as they index without a check. A block with
    // start 7 and count 7 needs 14 cells; cells to the right of the block are ignored.
    if (static_cast<int>(cells.size()) < block.start + block.count) {
        return faults.Report(row.number, 1,
                             "row has " + std::to_string(cells.size()) +
                                 " cells, the block at column " + std::to_string(block.start + 1) +
                                 " needs " + std::to_string(block.start + block.count));
    }
    auto cell = [&](int i) { return TrimQuotes(cells[static_cast<size_t>(block.start + i)].text); };
    auto column = [&](int i) { return cells[static_cast<size_t>(block.start + i)].column; };

    // Later rows may leave the station and unlock cells empty or hold anything there, since they
    // are not looked at.
    if (index == 0) {
        if (!ParseEnum(cell(0), station.requestType)) {
            return faults.Report(row.number, column(0), "unknown station '" + cell(0) + "'");
        }
        if (!foundation::IdleNumber::TryParse(cell(1), station.unlockCost)) {
            return faults.Report(row.number, column(1),
                                 "unlock price '" + cell(1) + "' is not a number");
        }
        if (std::optional<std::string> fault = PriceFault(station.unlockCost, false)) {
            return faults.Report(row.number, column(1), "unlock price '" + cell(1) + "' " + *fault);
        }
    }
    clientsystem::UpgradeLevelData level;
    // The level comes from the row's position, so the label in cell 2 has no effect on it.
    level.level = index;
    float cooldown = 0.0f;
    float prize = 0.0f;
    if (!remote::ParseInvariantFloat(cell(3), cooldown)) {
        return faults.Report(row.number, column(3),
                             "service seconds '" + cell(3) + "' are not a number");
    }
    if (cooldown < kMinServiceSeconds) {
        return faults.Report(row.number, column(3),
                             "service seconds '" + cell(3) + "' must be at least " +
                                 remote::FormatInvariantFloat(kMinServiceSeconds));
    }
    if (!foundation::IdleNumber::TryParse(cell(4), level.cost)) {
        return faults.Report(row.number, column(4),
                             "level price '" + cell(4) + "' is not a number");
    }
    // Unlike the unlock price, a level may cost 0.
    if (std::optional<std::string> fault = PriceFault(level.cost, true)) {
        return faults.Report(row.number, column(4), "level price '" + cell(4) + "' " + *fault);
    }
    if (!remote::ParseInvariantFloat(cell(5), prize)) {
        return faults.Report(row.number, column(5), "prize '" + cell(5) + "' is not a number");
    }
    if (prize < 0.0f) {
        return faults.Report(row.number, column(5), "prize '" + cell(5) + "' must not be below 0");
    }
    level.yields = {{UpgradeType::DecreaseCooldown, cooldown}, {UpgradeType::IncreasePrize, prize}};

    // Taken from the block's end and not from a fixed index: in a block of nine cells the bonuses
    // are cell 8, and cells 6 and 7 are skipped.
    const std::string events = cell(block.count - 1);
    size_t from = 0;
    // Empty names are passed over, so "A;;B;" gives A and B. After a final semicolon `from` equals
    // the size, which still allows one last pass that finds an empty name and stops. A repeated
    // name adds a separate bonus each time.
    while (from <= events.size()) {
        const size_t semicolon = events.find(';', from);
        const size_t end = semicolon == std::string::npos ? events.size() : semicolon;
        const std::string name = events.substr(from, end - from);
        if (!name.empty()) {
            clientsystem::EventUpgradeData bonus;
            if (!ParseEnum(name, bonus.upgradeType)) {
                return faults.Report(row.number, column(block.count - 1),
                                     "unknown bonus '" + name + "'");
            }
            bonus.amount = 1.0f;
            // The list is made at the first bonus, so a row without bonuses adds none to its
            // level.
            if (!level.eventUpgradeDataList) {
                level.eventUpgradeDataList.emplace();
            }
            level.eventUpgradeDataList->push_back(bonus);
        }
        if (semicolon == std::string::npos) {
            break;
        }
        from = semicolon + 1;
    }
    station.upgradeLevelDataList.push_back(std::move(level));
    return true;
}

}  // namespace

std::string UpgradeCsvReader::TableName(const std::string& runId, const std::string& outerRunId) {
    return "CSVs/" + outerRunId + "/" + runId + "_upgrades";
}

std::string UpgradeCsvReader::TableFile(const std::string& runId, const std::string& outerRunId) {
    return TableName(runId, outerRunId) + ".csv";
}

std::vector<clientsystem::UpgradableData> UpgradeCsvReader::Read(const std::string& runId,
                                                                 const std::string& outerRunId) {
    std::string error;
    // A successful parse holds at least one station, because a header without blocks is a fault.
    // An empty result from this method therefore means failure.
    std::optional<std::vector<clientsystem::UpgradableData>> stations =
        TryRead(runId, outerRunId, &error);
    if (!stations) {
        platform::Log::Error("Upgrade table unreadable: " + error);
        return {};
    }
    return std::move(*stations);
}

std::optional<std::vector<clientsystem::UpgradableData>> UpgradeCsvReader::TryRead(
    const std::string& runId, const std::string& outerRunId, std::string* error) {
    const std::string file = TableFile(runId, outerRunId);
    std::optional<std::string> text = foundation::DataAssetResources().LoadText(file);
    if (!text) {
        // Line and column 0 mark a fault without a place in the text; faults found by `Parse`
        // count from 1. `error` may be null, and success leaves it untouched.
        if (error != nullptr) {
            *error = file + ":0:0: the table does not exist";
        }
        return std::nullopt;
    }
    return Parse(*text, file, error);
}

std::optional<std::vector<clientsystem::UpgradableData>> UpgradeCsvReader::Parse(
    const std::string& text, const std::string& fileName, std::string* error) {
    Faults faults(fileName);
    auto fail = [&]() -> std::optional<std::vector<clientsystem::UpgradableData>> {
        if (error != nullptr) {
            *error = faults.Text();
        }
        return std::nullopt;
    };

    const std::vector<CsvLine> lines = SplitCsvLines(text);
    if (lines.empty()) {
        faults.Report(1, 1, "the table is empty");
        return fail();
    }
    const std::string header = TrimQuotes(lines.front().text);
    const std::vector<Block> blocks = FindBlocks(header);
    if (blocks.empty()) {
        faults.Report(lines.front().number, 1, "the header names no station block (\"Type\")");
        return fail();
    }

    // All blocks are checked before any row is read, because `ReadLevel` relies on cells 0 to 5
    // and the last one being separate. The header's leading quotes were trimmed, so their number
    // is added back to make the column fit the file: one quote before "Type" gives column 2.
    for (const Block& block : blocks) {
        if (block.count < kBlockCells) {
            faults.Report(lines.front().number, block.header + LeadingQuotes(lines.front().text),
                          "the station block has " + std::to_string(block.count) +
                              " cells, a block needs " + std::to_string(kBlockCells) +
                              " (Type,Unlock,Level,Cooldown,Cost,Prize,Events)");
            return fail();
        }
    }

    std::vector<clientsystem::UpgradableData> stations;
    // Blocks are the outer loop, so the fault reported is the first in block order: a bad cell of
    // the first block in row 5 wins over one of the second block in row 2.
    for (const Block& block : blocks) {
        clientsystem::UpgradableData& station = stations.emplace_back();
        int index = 0;
        // Starts at 1 to pass the header.
        for (size_t r = 1; r < lines.size(); ++r) {
            // Blank lines do not use up a level number: a row, a blank line and a row give levels
            // 0 and 1. The fault text still names the real line through the row's own number.
            if (remote::IsBlank(lines[r].text)) {
                continue;
            }
            if (!ReadLevel(lines[r], block, index, station, faults)) {
                return fail();
            }
            ++index;
        }
        // Reached with 0 when nothing but blank lines follows the header; a station without levels
        // is refused.
        if (index == 0) {
            faults.Report(lines.front().number, 1, "the table has no level rows");
            return fail();
        }
    }
    return stations;
}

}  // namespace carlot::tasks
