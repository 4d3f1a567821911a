#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "foundation/game_types.h"
#include "foundation/idle_number.h"
#include "game/autoplayer.h"
#include "platform/json.h"

namespace carlot::platform {
class Scene;
}
namespace carlot::game {
class GameInvariants;
}

namespace carlot::sim {

/* The money text the game shows ("1.23M"). */
std::string MoneyText(const foundation::IdleNumber& amount);
/* Money as the simulator's JSON writes it: {"text", "mantissa", "exponent"}. */
platform::Json MoneyJson(const foundation::IdleNumber& amount);
/* Reads MoneyJson back; zero when the value is not of that form. */
foundation::IdleNumber MoneyFromJson(const platform::Json& json);
/* log10 of an amount, 0 for amounts below 1: the floor of the report's log axes. */
double Log10AtLeastOne(const foundation::IdleNumber& amount);
/* part / whole as a plain number; 0 when whole is not above 0. */
double ShareOf(const foundation::IdleNumber& part, const foundation::IdleNumber& whole);
/* The name a cash source has in the simulator's JSON ("service_or_task", "tip", ...). */
const char* SourceName(SourceType source);

/* A spell of whole game seconds in which the player could buy nothing. */
struct IdleSpell {
    int start = 0;
    int seconds = 0;
};

/* What one run of a play earned, spent and waited for; times are game seconds. */
struct RunRecord {
    /* How many of the longest idle spells a record keeps. */
    static constexpr size_t kKeptIdleSpells = 5;

    std::string runId;
    int start = 0;
    int end = 0;
    bool completed = false;  // travelled on; else the play ended inside this run
    int clientsServed = 0;
    int tipsCollected = 0;
    int unlocks = 0;
    int upgrades = 0;
    int tasksCompleted = 0;
    std::map<std::string, foundation::IdleNumber> earned;  // by source name
    foundation::IdleNumber boosted;          // the part of the earnings the profit booster added
    foundation::IdleNumber spentOnStations;  // unlocks and upgrades
    foundation::IdleNumber spentOnTasks;
    int idleSeconds = 0;
    std::vector<IdleSpell> longestIdle;  // longest first, at most kKeptIdleSpells

    double Minutes() const { return (end - start) / 60.0; }
    /* Everything the run earned, all sources together. */
    foundation::IdleNumber EarnedTotal() const;
    /* Adds a finished idle spell to the total and, if long enough, to the longest. */
    void AddIdleSpell(IdleSpell spell);
};

platform::Json RunRecordJson(const RunRecord& record);
RunRecord RunRecordFromJson(const platform::Json& json);

/* The station levels of a run from one game second on (0: locked). */
struct LevelStep {
    int t = 0;
    std::vector<int> levels;
};

/* One run of a play as it went: its stations and their level changes. */
struct RunTrack {
    std::string runId;
    int start = 0;
    std::vector<std::string> stations;  // lot order
    std::vector<LevelStep> steps;
};

/* Everything a play recorded, read back from its series file. */
struct PlaySeries {
    std::vector<foundation::IdleNumber> cash;  // at the end of every game second, from 1
    std::vector<RunTrack> tracks;
    std::vector<RunRecord> runs;
    int invariantFailures = 0;
    std::string firstInvariantFailure;
    int firstInvariantFailureAt = -1;  // game second, -1 when none
    foundation::IdleNumber finalCash;
    int gameSeconds = 0;
    bool finished = false;  // the play reached its end line
};

/* Reads a series file written by PlayRecorder; false with `error` naming the line. */
bool ReadPlaySeries(std::istream& in, PlaySeries& out, std::string& error);

/* Follows one play: counts what the game paid and the player bought, run by run, from the
   game's own cash notices and the autoplayer's looks; with a series stream it writes one JSON
   line per game second and one per run change, level change and finished run. */
class PlayRecorder {
public:
    /* Listens to the game's cash; `series` may be null. */
    PlayRecorder(platform::Scene& scene, std::ostream* series);
    ~PlayRecorder();
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    int ClientsServed() const { return _clientsServed; }
    int TipsCollected() const { return _tipsCollected; }
    /* Cash earned over the whole play, by source. */
    const std::map<SourceType, foundation::IdleNumber>& Earned() const { return _earned; }

    /* After the autoplayer's look at game second `t`: `couldBuy` is what the look found before
       buying, `travelled` whether it moved on to the next lot. */
    void Second(int t, bool couldBuy, bool travelled, const game::AutoplayerStats& stats,
                const game::GameInvariants& invariants);
    /* Closes the current run at game second `t` and writes the end line. */
    void Finish(int t, const game::AutoplayerStats& stats, const game::GameInvariants& invariants);

private:
    void OnCash(SourceType source, const foundation::IdleNumber& before,
                const foundation::IdleNumber& after);
    void StartRun(int t);
    void SampleLevels(int t);
    void CloseRun(int t, bool completed, const game::AutoplayerStats& stats);
    void Write(const platform::Json& line);
    foundation::IdleNumber CashNow() const;

    platform::Scene& _scene;
    std::ostream* _series;
    int _clientsServed = 0;
    int _tipsCollected = 0;
    std::map<SourceType, foundation::IdleNumber> _earned;
    RunRecord _run;
    bool _runStarted = false;  // the current run's id and stations are known
    std::vector<int> _levels;
    int _idleSince = -1;
    game::AutoplayerStats _atRunStart;
    int _failureAt = -1;
};

}  // namespace carlot::sim
