/*
 * Records a play as JSON lines while it runs and reads such a file back for the report. Between
 * two calls of Second, the cash listener adds each notice to the sums of the current run; Second
 * then closes a run that was left, names or samples the one in play, tracks idle time and writes
 * the line of the second. Finish closes the last run and writes the end line. ReadPlaySeries
 * depends on that order: levels attach to the latest run line, and a series without an end line is
 * refused.
 */
#include "play_record.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "clientsystem/handler_factory.h"
#include "clientsystem/lot_services.h"
#include "economy/currency_manager.h"
#include "economy/resource_data.h"
#include "foundation/enum_names.h"
#include "foundation/idle_number_formatter.h"
#include "game/game_invariants.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "gameplay/runtime_upgradable_data.h"
#include "platform/scene.h"

namespace carlot::sim {

std::string MoneyText(const foundation::IdleNumber& amount) {
    return foundation::IdleNumberFormatter::Default().Format(amount);
}

platform::Json MoneyJson(const foundation::IdleNumber& amount) {
    return {
        {"text", MoneyText(amount)}, {"mantissa", amount.Value()}, {"exponent", amount.Exponent()}};
}

foundation::IdleNumber MoneyFromJson(const platform::Json& json) {
    // The tests run from left to right, so each key is known to exist before it is subscripted. A
    // mantissa may be any number, but an exponent written as 3.0 is refused and gives zero.
    if (!json.is_object() || !json.contains("mantissa") || !json.contains("exponent") ||
        !json["mantissa"].is_number() || !json["exponent"].is_number_integer()) {
        return {};
    }
    return foundation::IdleNumber(json["mantissa"].get<double>(), json["exponent"].get<int>());
}

// The value is mantissa times ten to the exponent, so the logarithm is a sum that works far beyond
// the range of a double: mantissa 2.5 with exponent 6 gives 0.398 + 6 = 6.398.
double Log10AtLeastOne(const foundation::IdleNumber& amount) {
    if (!(amount.Value() > 0.0)) {
        return 0.0;
    }
    return std::max(0.0, std::log10(amount.Value()) + amount.Exponent());
}

// Divides while both are still IdleNumber, so that big exponents cancel before pow: 3 with
// exponent 400 over 6 with exponent 400 gives 0.5, though neither fits a double.
double ShareOf(const foundation::IdleNumber& part, const foundation::IdleNumber& whole) {
    if (!(whole.Value() > 0.0)) {
        return 0.0;
    }
    const foundation::IdleNumber ratio = part / whole;
    return ratio.Value() * std::pow(10.0, ratio.Exponent());
}

// These strings become the keys of a run's earned map and of its JSON, and the report looks its
// sources up by them. A renamed one would drop out of the report without an error.
const char* SourceName(SourceType source) {
    switch (source) {
        case SourceType::Default:
            return "default";
        case SourceType::Lunar:
            return "console";
        case SourceType::Shortcut:
            return "shortcut";
        case SourceType::Upgrade:
            return "upgrade";
        case SourceType::Service:
            return "service_or_task";
        case SourceType::Unlock:
            return "unlock";
        case SourceType::Tip:
            return "tip";
        case SourceType::Reset:
            return "reset";
        case SourceType::Investor:
            return "investor";
    }
    return "other";
}

foundation::IdleNumber RunRecord::EarnedTotal() const {
    foundation::IdleNumber total;
    for (const auto& [source, amount] : earned) {
        total = total + amount;
    }
    return total;
}

void RunRecord::AddIdleSpell(IdleSpell spell) {
    // A spell can have no length: one opened by Second at 900 and closed by Finish at 900 lasted 0
    // seconds.
    if (spell.seconds <= 0) {
        return;
    }
    idleSeconds += spell.seconds;
    // Longest first; of equal spells the earlier one stays ahead.
    auto at = std::find_if(longestIdle.begin(), longestIdle.end(),
                           [&](const IdleSpell& kept) { return kept.seconds < spell.seconds; });
    longestIdle.insert(at, spell);
    if (longestIdle.size() > kKeptIdleSpells) {
        longestIdle.pop_back();
    }
}

// RunRecordFromJson reads the same keys and falls back to defaults for missing ones, so a key
// renamed on one side alone turns into zeros and not into an error.
platform::Json RunRecordJson(const RunRecord& record) {
    platform::Json earned = platform::Json::object();
    for (const auto& [source, amount] : record.earned) {
        earned[source] = MoneyJson(amount);
    }
    platform::Json idle = platform::Json::array();
    for (const IdleSpell& spell : record.longestIdle) {
        idle.push_back({{"start", spell.start}, {"seconds", spell.seconds}});
    }
    return {{"run_id", record.runId},
            {"start", record.start},
            {"end", record.end},
            {"completed", record.completed},
            {"clients_served", record.clientsServed},
            {"tips_collected", record.tipsCollected},
            {"unlocks", record.unlocks},
            {"upgrades", record.upgrades},
            {"tasks_completed", record.tasksCompleted},
            {"earned", earned},
            {"boosted", MoneyJson(record.boosted)},
            {"spent_on_stations", MoneyJson(record.spentOnStations)},
            {"spent_on_tasks", MoneyJson(record.spentOnTasks)},
            {"idle_seconds", record.idleSeconds},
            {"longest_idle", idle}};
}

RunRecord RunRecordFromJson(const platform::Json& json) {
    RunRecord record;
    record.runId = json.value("run_id", "");
    record.start = json.value("start", 0);
    record.end = json.value("end", 0);
    record.completed = json.value("completed", false);
    record.clientsServed = json.value("clients_served", 0);
    record.tipsCollected = json.value("tips_collected", 0);
    record.unlocks = json.value("unlocks", 0);
    record.upgrades = json.value("upgrades", 0);
    record.tasksCompleted = json.value("tasks_completed", 0);
    if (json.contains("earned") && json["earned"].is_object()) {
        for (const auto& [source, amount] : json["earned"].items()) {
            record.earned[source] = MoneyFromJson(amount);
        }
    }
    record.boosted = MoneyFromJson(json.value("boosted", platform::Json()));
    record.spentOnStations = MoneyFromJson(json.value("spent_on_stations", platform::Json()));
    record.spentOnTasks = MoneyFromJson(json.value("spent_on_tasks", platform::Json()));
    record.idleSeconds = json.value("idle_seconds", 0);
    if (json.contains("longest_idle") && json["longest_idle"].is_array()) {
        for (const platform::Json& spell : json["longest_idle"]) {
            // Appended as stored, already longest first. AddIdleSpell would count the seconds a
            // second time, since the total was read above.
            record.longestIdle.push_back({spell.value("start", 0), spell.value("seconds", 0)});
        }
    }
    return record;
}

bool ReadPlaySeries(std::istream& in, PlaySeries& out, std::string& error) {
    out = PlaySeries();
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before blank lines are skipped, so the number in an error matches the line in
        // the file.
        ++number;
        if (text.empty()) {
            continue;
        }
        const platform::Json line = platform::Json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object() || !line.contains("kind")) {
            error = "series line " + std::to_string(number) + " is not a series record";
            return false;
        }
        const std::string kind = line.value("kind", "");
        const int t = line.value("t", 0);
        if (kind == "second") {
            // The time is not stored with the amount: the report takes entry 0 as second 1, so
            // there must be one such line for each second, in order.
            out.cash.push_back(MoneyFromJson(line.value("cash", platform::Json())));
            out.gameSeconds = t;
        } else if (kind == "run") {
            RunTrack track;
            track.runId = line.value("run_id", "");
            track.start = t;
            track.stations = line.value("stations", std::vector<std::string>());
            out.tracks.push_back(std::move(track));
        } else if (kind == "levels") {
            if (out.tracks.empty()) {
                error = "series line " + std::to_string(number) + " has levels before a run";
                return false;
            }
            out.tracks.back().steps.push_back({t, line.value("levels", std::vector<int>())});
        } else if (kind == "run_end") {
            out.runs.push_back(RunRecordFromJson(line.value("record", platform::Json())));
        } else if (kind == "end") {
            out.gameSeconds = t;
            out.invariantFailures = line.value("invariant_failures", 0);
            out.firstInvariantFailure = line.value("first_invariant_failure", "");
            out.firstInvariantFailureAt = line.value("first_invariant_failure_at", -1);
            out.finalCash = MoneyFromJson(line.value("cash", platform::Json()));
            out.finished = true;
        }
    }
    if (!out.finished) {
        error = "series ends before the play's end line";
        return false;
    }
    return true;
}

PlayRecorder::PlayRecorder(platform::Scene& scene, std::ostream* series)
    : _scene(scene), _series(series) {
    if (auto* currency = economy::CurrencyManager::TryInstance()) {
        // The listener captures this, so it must be removed under the same key before the recorder
        // is gone; the destructor does that.
        currency->AddListener(
            platform::ListenerKey{this, 1}, [this](const economy::ResourceData& data) {
                if (data.CurrencyType == CurrencyType::Cash) {
                    OnCash(data.SourceType, data.PreviousAmount, data.CurrentAmount);
                }
            });
    }
}

PlayRecorder::~PlayRecorder() {
    if (auto* currency = economy::CurrencyManager::TryInstance()) {
        currency->RemoveListener(platform::ListenerKey{this, 1});
    }
}

void PlayRecorder::OnCash(SourceType source, const foundation::IdleNumber& before,
                          const foundation::IdleNumber& after) {
    // The direction of the change decides between income and cost. Equal amounts touch no sum, but
    // the counters at the end still see the notice.
    if (before < after) {
        const foundation::IdleNumber gain = after - before;
        foundation::IdleNumber& sum = _earned[source];
        sum = sum + gain;
        foundation::IdleNumber& runSum = _run.earned[SourceName(source)];
        runSum = runSum + gain;
        // Services, tips and investors pay the booster's multiple; the booster added the
        // part above a single share.
        const bool boostable = source == SourceType::Service || source == SourceType::Tip ||
                               source == SourceType::Investor;
        const double multiplier = clientsystem::WalletOf(_scene).GetActiveMultiplier();
        if (boostable && multiplier > 1.0) {
            // At a multiplier of 2 a gain of 100 holds 100 * (1 - 1/2) = 50 from the booster, at 4
            // it holds 75.
            _run.boosted = _run.boosted + gain * foundation::IdleNumber(1.0 - 1.0 / multiplier);
        }
    } else if (after < before) {
        // A fall under any other source, such as Reset, goes into neither spending sum.
        const foundation::IdleNumber cost = before - after;
        // Task purchases are noted with the service source (the two share one value).
        if (source == SourceType::Upgrade || source == SourceType::Unlock) {
            _run.spentOnStations = _run.spentOnStations + cost;
        } else if (source == SourceType::Task) {
            _run.spentOnTasks = _run.spentOnTasks + cost;
        }
    }
    // Every service-source notice counts as a client served, as the timeline always has.
    if (source == SourceType::Service) {
        ++_clientsServed;
        ++_run.clientsServed;
    } else if (source == SourceType::Tip) {
        ++_tipsCollected;
        ++_run.tipsCollected;
    }
}

foundation::IdleNumber PlayRecorder::CashNow() const {
    auto* currency = economy::CurrencyManager::TryInstance();
    return currency != nullptr ? currency->GetAmount(CurrencyType::Cash) : foundation::IdleNumber();
}

// A dump without an indent keeps a record on one line, as ReadPlaySeries needs. Without a stream
// the counting goes on and nothing is written.
void PlayRecorder::Write(const platform::Json& line) {
    if (_series != nullptr) {
        *_series << line.dump() << "\n";
    }
}

// Second calls this again each second until the lot is there, so it must write nothing before it
// is sure to succeed.
void PlayRecorder::StartRun(int t) {
    auto* gameplay = gameplay::GameplayManager::TryInstance();
    gameplay::Run* run = gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
    if (run == nullptr || gameplay->IsSwitching()) {
        return;  // the next lot is not built yet
    }
    _run.runId = gameplay->GetRunId();
    _runStarted = true;
    std::vector<std::string> stations;
    for (clientsystem::HandlerFactory* station : run->GetHandlerFactories()) {
        stations.emplace_back(EnumName(station->GetCorrespondedRequest()));
    }
    // Forgetting the last run's levels makes SampleLevels write a first step even if the new
    // stations start with the same ones.
    _levels.clear();
    // Dated with the run's start, not with t: a run begun at 600 whose lot is ready at 603 gets a
    // run line at 600 and its levels at 603. This line must precede the levels.
    Write({{"kind", "run"}, {"t", _run.start}, {"run_id", _run.runId}, {"stations", stations}});
    SampleLevels(t);
}

void PlayRecorder::SampleLevels(int t) {
    auto* gameplay = gameplay::GameplayManager::TryInstance();
    gameplay::Run* run = gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
    if (run == nullptr || gameplay->IsSwitching()) {
        return;  // a run handed over has no stations left to look at
    }
    std::vector<int> levels;
    for (clientsystem::HandlerFactory* station : run->GetHandlerFactories()) {
        const clientsystem::IStationLevels* data = station->GetRuntimeUpgradableData();
        // The 0 stands for locked or without data, and keeps the station's place: levels are
        // matched to the names in the run line by position.
        levels.push_back(station->IsLocked() || data == nullptr ? 0 : data->InGameCurrentLevel());
    }
    if (levels != _levels) {
        _levels = levels;
        Write({{"kind", "levels"}, {"t", t}, {"levels", levels}});
    }
}

void PlayRecorder::CloseRun(int t, bool completed, const game::AutoplayerStats& stats) {
    // An idle spell still open is cut here: idle from 580 and closed at 600 gives this run 20
    // seconds, and Second may open a new spell at 600 for the next.
    if (_idleSince >= 0) {
        _run.AddIdleSpell({_idleSince, t - _idleSince});
        _idleSince = -1;
    }
    _run.end = t;
    _run.completed = completed;
    // The autoplayer counts over the whole play, so the run's share is the difference: 12 unlocks
    // now and 7 at the start make 5.
    _run.unlocks = stats.unlocks - _atRunStart.unlocks;
    _run.upgrades = stats.upgrades - _atRunStart.upgrades;
    _run.tasksCompleted = stats.tasksCompleted - _atRunStart.tasksCompleted;
    Write({{"kind", "run_end"}, {"t", t}, {"record", RunRecordJson(_run)}});
    // From here the next run is prepared, so the record must be written before. It starts at the
    // second this one ended, which leaves no gap between runs.
    _atRunStart = stats;
    _run = RunRecord();
    _run.start = t;
    _runStarted = false;
}

void PlayRecorder::Second(int t, bool couldBuy, bool travelled, const game::AutoplayerStats& stats,
                          const game::GameInvariants& invariants) {
    // A run left during this second ends here, before the new run's stations are sampled.
    if (travelled && _runStarted) {
        CloseRun(t, true, stats);
    }
    if (!_runStarted) {
        StartRun(t);
    } else {
        SampleLevels(t);
    }
    // Buying possible at 39, not from 40 to 42 and again at 43 gives a spell at 40 of 3 seconds.
    // -1 means that none is open.
    if (couldBuy && _idleSince >= 0) {
        _run.AddIdleSpell({_idleSince, t - _idleSince});
        _idleSince = -1;
    } else if (!couldBuy && _idleSince < 0) {
        _idleSince = t;
    }
    if (_failureAt < 0 && invariants.Failures() > 0) {
        _failureAt = t;
    }
    Write({{"kind", "second"}, {"t", t}, {"cash", MoneyJson(CashNow())}, {"could_buy", couldBuy}});
}

void PlayRecorder::Finish(int t, const game::AutoplayerStats& stats,
                          const game::GameInvariants& invariants) {
    if (!_runStarted) {
        StartRun(t);
    }
    CloseRun(t, false, stats);
    Write({{"kind", "end"},
           {"t", t},
           {"invariant_failures", invariants.Failures()},
           {"first_invariant_failure", invariants.FirstFailure()},
           {"first_invariant_failure_at", _failureAt},
           {"cash", MoneyJson(CashNow())}});
    if (_series != nullptr) {
        _series->flush();
    }
}

}  // namespace carlot::sim
