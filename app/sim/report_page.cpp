/*
 * Builds the balance report as one HTML page from figures already gathered, without reading or
 * writing a file. BalanceReportPage runs through the sections in order and joins the strings that
 * the chart and table builders return. These share no changing state, only the constants and small
 * helpers below. Two agreements tie them together: a seed has its colour by its position, in
 * legends and charts alike, and a run is found by its index, which links its label, record and
 * station track.
 */
#include "report_page.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "svg_chart.h"

namespace carlot::sim {
namespace {

// In SVG units, a little under the page's max-width of 1120 in the style below.
constexpr int kWideChart = 1100;

// The class names here are used as plain strings by the table cells and chart texts further down,
// so a rename has to be made in both places.
const char* kStyle = R"(
body { font-family: "Quicksand", "DejaVu Sans", "Helvetica Neue", Arial, sans-serif;
       margin: 24px 32px; color: #20232b; background: #ffffff; max-width: 1120px; }
h1 { font-size: 30px; margin: 0 0 4px 0; }
h2 { font-size: 21px; margin: 30px 0 6px 0; padding-bottom: 4px; border-bottom: 2px solid #e3e6ee; }
h3 { font-size: 16px; margin: 8px 0 2px 0; }
p.note { color: #4f5564; font-size: 14px; margin: 4px 0 10px 0; line-height: 1.4; }
p.sub { color: #4f5564; font-size: 15px; margin: 0 0 14px 0; }
div.banner { padding: 10px 16px; border-radius: 8px; font-size: 16px; margin: 8px 0 4px 0; }
div.ok { background: #e7f6ec; color: #1b6b36; border: 1px solid #9fd5b0; }
div.broken { background: #fdeaea; color: #b3121f; border: 2px solid #d01b2a; font-weight: bold; }
table { border-collapse: collapse; font-size: 13px; margin: 8px 0; }
th, td { padding: 4px 10px; border-bottom: 1px solid #e5e7ee; text-align: right; white-space: nowrap; }
th { background: #f1f3f8; font-weight: bold; }
td.name, th.name { text-align: left; }
td.playing { color: #7a7f8c; font-style: italic; }
td.out { color: #b3121f; font-weight: bold; }
div.legend { font-size: 13px; margin: 2px 0 4px 0; }
div.legend span.item { margin-right: 16px; white-space: nowrap; }
span.key { display: inline-block; width: 13px; height: 13px; border-radius: 3px;
           vertical-align: -2px; margin-right: 5px; }
div.grid { display: flex; flex-wrap: wrap; gap: 6px 18px; }
svg { display: block; }
svg text { font-family: "Quicksand", "DejaVu Sans", Arial, sans-serif; }
svg text.tick { font-size: 12px; fill: #4a4f5c; }
svg text.axis { font-size: 13px; fill: #20232b; font-weight: bold; }
svg text.label { font-size: 12px; fill: #20232b; }
svg text.inside { font-size: 12px; fill: #ffffff; font-weight: bold; }
svg text.band { font-size: 12px; fill: #1b6b36; font-weight: bold; }
)";

// The name must equal what SourceName writes. Sources without an entry get no bar, legend or
// column.
struct Source {
    const char* name;  // in the JSON figures
    const char* label;
    const char* colour;
};
// What a run earns, in the order the income bars stack them.
constexpr Source kSources[] = {
    {"service_or_task", "services", "#3b6fb6"},
    {"tip", "tips", "#e8822a"},
    {"investor", "investor", "#2f9e5b"},
    {"default", "start cash", "#9aa1ad"},
};
// IdleChart draws its spells in this colour as well.
constexpr const char* kBoosterColour = "#d64550";

std::string MinutesText(double minutes) {
    return ShortNumber(minutes, 1);
}

// The start counts from the beginning of the play, not of the run: 40 seconds at second 750 read
// as 40 s at 12.5 min.
std::string SecondsAt(const IdleSpell& spell) {
    return std::to_string(spell.seconds) + " s at " + MinutesText(spell.start / 60.0) + " min";
}

std::string Percent(double fraction) {
    return ShortNumber(fraction * 100.0, 1) + "%";
}

// The colour and the extra CSS go into the attribute as they are and must hold no quotes; the
// label is escaped.
std::string Key(std::string_view colour, std::string_view label, std::string_view extra = {}) {
    return "<span class=\"item\"><span class=\"key\" style=\"background:" + std::string(colour) +
           (extra.empty() ? "" : ";" + std::string(extra)) + "\"></span>" + XmlEscaped(label) +
           "</span>";
}

// Goes by the place in the list, not by the seed's number, so that lines, bars and legends agree.
std::string SeedColour(size_t seedIndex) {
    return std::string(PaletteColour(seedIndex));
}

std::string SeedLegend(const BalanceFigures& figures) {
    std::string out = "<div class=\"legend\">";
    for (size_t i = 0; i < figures.seeds.size(); ++i) {
        out += Key(SeedColour(i), "seed " + std::to_string(figures.seeds[i].seed));
    }
    return out + "</div>";
}

/* Labels of the run positions: a run id, with its round when the runs have wrapped. */
std::vector<std::string> RunLabels(const std::vector<std::string>& runOrder) {
    std::vector<std::string> labels;
    std::map<std::string, int> seen;
    for (const std::string& id : runOrder) {
        // Counts this visit first, so rounds begin at 1: the ids a, b, a give the labels a, b and
        // a (2). The labels are as many as the positions and keep their order.
        const int round = ++seen[id];
        labels.push_back(round == 1 ? id : id + " (" + std::to_string(round) + ")");
    }
    return labels;
}

// An empty class or id leaves its attribute out. Only the text is escaped, so the other two must
// be plain names.
std::string Td(const std::string& text, std::string_view cssClass = {},
               const std::string& id = {}) {
    std::string out = "<td";
    if (!cssClass.empty()) {
        out += " class=\"" + std::string(cssClass) + "\"";
    }
    if (!id.empty()) {
        out += " id=\"" + id + "\"";
    }
    return out + ">" + XmlEscaped(text) + "</td>";
}

std::string Th(const std::string& text, std::string_view cssClass = {}) {
    return "<th" + (cssClass.empty() ? std::string() : " class=\"" + std::string(cssClass) + "\"") +
           ">" + XmlEscaped(text) + "</th>";
}

// ---------------------------------------------------------------- sections

std::string InvariantBanner(const BalanceFigures& figures) {
    if (!figures.broken) {
        return "<div class=\"banner ok\" id=\"invariants\">Invariants: none broken in " +
               std::to_string(figures.seeds.size()) + " plays of " +
               ShortNumber(figures.minutes, 1) + " game minutes.</div>";
    }
    // Reached only with a broken invariant present, so it can be dereferenced. Its time is in
    // seconds and is shown in minutes.
    const BrokenInvariant& broken = *figures.broken;
    return "<div class=\"banner broken\" id=\"invariants\">Invariant broken: " +
           XmlEscaped(broken.what) + " (seed " + std::to_string(broken.seed) + ", at " +
           MinutesText(broken.at / 60.0) + " game minutes; " + std::to_string(broken.failures) +
           " failures over all seeds)</div>";
}

std::string SeedTable(const BalanceFigures& figures) {
    std::string out = "<table><tr>" + Th("seed", "name") + Th("runs completed") +
                      Th("playing at the end") + Th("clients served") + Th("tips") + Th("unlocks") +
                      Th("upgrades") + Th("tasks") + Th("cash at the end") +
                      Th("invariant failures") + "</tr>";
    for (const SeedFigures& seed : figures.seeds) {
        // Prefixes the cell ids, as in s7-unlocks for seed 7; they stay unique as long as no seed
        // number occurs twice.
        const std::string id = "s" + std::to_string(seed.seed) + "-";
        // The recorder closes the run in play when it finishes, so the last record is the one the
        // play ended in.
        const std::string playing = seed.series.runs.empty() ? "-" : seed.series.runs.back().runId;
        out += "<tr>" + Td(std::to_string(seed.seed), "name") +
               Td(std::to_string(seed.runsCompleted), {}, id + "runs_completed") + Td(playing) +
               Td(std::to_string(seed.clientsServed), {}, id + "clients_served") +
               Td(std::to_string(seed.tipsCollected), {}, id + "tips_collected") +
               Td(std::to_string(seed.unlocks), {}, id + "unlocks") +
               Td(std::to_string(seed.upgrades), {}, id + "upgrades") +
               Td(std::to_string(seed.tasksCompleted), {}, id + "tasks_completed") +
               Td(MoneyText(seed.series.finalCash), {}, id + "cash") +
               Td(std::to_string(seed.series.invariantFailures),
                  seed.series.invariantFailures > 0 ? "out" : "", id + "invariant_failures") +
               "</tr>";
    }
    return out + "</table>";
}

std::string CashChart(const BalanceFigures& figures) {
    // Starting at 1 gives even an empty chart a height of two decades, as the margin below lifts
    // 1.05 to 2.
    double top = 1.0;
    for (const SeedFigures& seed : figures.seeds) {
        for (const foundation::IdleNumber& cash : seed.series.cash) {
            top = std::max(top, Log10AtLeastOne(cash));
        }
    }
    // The 0.05 keeps a peak off the upper edge: a top of 6.0 gives 7 decades, and 6.97 gives 8.
    const int decades = static_cast<int>(std::ceil(top + 0.05));
    const int height = 420;
    Svg svg(kWideChart, height, "Cash over game time, log scale, one line per seed");
    Plot plot = MakePlot(kWideChart, height, 0.0, figures.minutes, 0.0, decades);
    std::vector<Tick> yTicks;
    // A grid line every decade; with many decades only every second or third is labelled.
    const int every = decades > 14 ? 3 : decades > 8 ? 2 : 1;
    for (int k = 0; k <= decades; ++k) {
        yTicks.push_back({static_cast<double>(k),
                          k % every == 0 ? MoneyText(foundation::IdleNumber(1.0, k)) : ""});
    }
    std::vector<Tick> xTicks;
    for (double m : NiceTicks(0.0, figures.minutes, 10)) {
        xTicks.push_back({m, ShortNumber(m, 1)});
    }
    DrawAxes(svg, plot, xTicks, yTicks, "game minutes", "cash (log scale)");

    for (size_t s = 0; s < figures.seeds.size(); ++s) {
        const SeedFigures& seed = figures.seeds[s];
        const std::vector<foundation::IdleNumber>& cash = seed.series.cash;
        // The highest cash of each few seconds: purchases cut the line into a saw otherwise.
        const size_t bucket = std::max<size_t>(1, cash.size() / 300);
        // 3600 seconds make buckets of 12 and 300 points; below 600 seconds the whole division
        // gives buckets of one.
        Svg::Points points;
        for (size_t i = 0; i < cash.size(); i += bucket) {
            double peak = 0.0;
            const size_t end = std::min(cash.size(), i + bucket);
            for (size_t j = i; j < end; ++j) {
                peak = std::max(peak, Log10AtLeastOne(cash[j]));
            }
            // Entry 0 is second 1, so the index just past the bucket is the time of its last
            // entry: with buckets of 12 the first point covers seconds 1 to 12 and sits at 12.
            points.emplace_back(plot.x((end) / 60.0), plot.y(peak));
        }
        svg.Polyline(points, SeedColour(s), 1.8, "stroke-opacity=\"0.9\"");
    }
    // Run switches: a ring on each line, the first seed's labelled with the lot it moved to.
    for (size_t s = 0; s < figures.seeds.size(); ++s) {
        const SeedFigures& seed = figures.seeds[s];
        const std::vector<RunRecord>& runs = seed.series.runs;
        for (size_t r = 0; r < runs.size(); ++r) {
            if (!runs[r].completed || runs[r].end < 1) {
                continue;
            }
            // The cash at the end of second 600 is entry 599. The bound covers a series shorter
            // than the run's end, and without cash the ring sits on the axis.
            const size_t at = std::min(seed.series.cash.size(), static_cast<size_t>(runs[r].end));
            const double y =
                at > 0 ? plot.y(Log10AtLeastOne(seed.series.cash[at - 1])) : plot.bottom;
            const double x = plot.x(runs[r].end / 60.0);
            svg.Circle(x, y, 5.0, "#ffffff",
                       "stroke=\"" + SeedColour(s) + "\" stroke-width=\"2.5\"");
            // The label needs the next run's id, so a last run without a successor gets just the
            // ring.
            if (s == 0 && r + 1 < runs.size()) {
                svg.Line(x, plot.top, x, plot.bottom, SeedColour(s), 1.0,
                         "stroke-dasharray=\"4 4\" stroke-opacity=\"0.6\"");
                svg.Text(x + 4.0, plot.top + 14.0, "to " + runs[r + 1].runId, "label");
            }
        }
    }
    return svg.Markup();
}

std::string RunMinutesChart(const BalanceFigures& figures) {
    const std::vector<std::string> labels = RunLabels(figures.runOrder);
    // Keeps the whole band in view with 5 minutes above it, however short the runs were.
    double most = kRunMinutesHigh + 5.0;
    for (const SeedFigures& seed : figures.seeds) {
        for (const RunRecord& run : seed.series.runs) {
            // A tenth more leaves room for the figure over the tallest bar: 60 minutes raise the
            // axis to 66.
            most = std::max(most, run.Minutes() * 1.1);
        }
    }
    const int height = 360;
    Svg svg(kWideChart, height, "Minutes per run and seed, with the band a run should last in");
    // The x axis counts run positions, one unit each; it gets no ticks because the names are
    // written by hand under the middle of each group.
    Plot plot = MakePlot(kWideChart, height, 0.0, static_cast<double>(labels.size()), 0.0, most);
    std::vector<Tick> yTicks;
    for (double m : NiceTicks(0.0, most, 8)) {
        yTicks.push_back({m, ShortNumber(m, 1)});
    }
    DrawAxes(svg, plot, {}, yTicks, "run, in play order", "minutes");
    // SVG's y grows downwards, so the band's upper edge has the smaller y and the difference taken
    // below is a positive height.
    const double bandTop = plot.y(kRunMinutesHigh);
    svg.Rect(plot.left, bandTop, plot.right - plot.left, plot.y(kRunMinutesLow) - bandTop,
             "#2f9e5b", "fill-opacity=\"0.12\"");
    for (double edge : {kRunMinutesLow, kRunMinutesHigh}) {
        svg.Line(plot.left, plot.y(edge), plot.right, plot.y(edge), "#2f9e5b", 1.2,
                 "stroke-dasharray=\"6 4\"");
    }
    svg.Text(plot.right - 6.0, bandTop + 15.0,
             "a run should last " + ShortNumber(kRunMinutesLow) + " to " +
                 ShortNumber(kRunMinutesHigh) + " minutes",
             "band", "end");

    // The lower bound of 1 avoids a division by zero when there are no runs.
    const double group = (plot.right - plot.left) / std::max<size_t>(1, labels.size());
    // The bars of a group fill 80% of it, at most 48 each: a group of 200 with 4 seeds gives 160 /
    // 4 = 40.
    const double bar = std::min(48.0, group * 0.8 / std::max<size_t>(1, figures.seeds.size()));
    for (size_t r = 0; r < labels.size(); ++r) {
        const double centre = plot.left + group * (r + 0.5);
        svg.Text(centre, plot.bottom + 18.0, labels[r], "tick", "middle");
        // Centres the group: 4 bars of 40 begin 80 to the left of the middle.
        const double first = centre - bar * figures.seeds.size() / 2.0;
        for (size_t s = 0; s < figures.seeds.size(); ++s) {
            const std::vector<RunRecord>& runs = figures.seeds[s].series.runs;
            // A seed that got less far leaves its place empty, so the other seeds' bars don't
            // shift.
            if (r >= runs.size()) {
                continue;
            }
            const RunRecord& run = runs[r];
            const double x = first + bar * s;
            const double y = plot.y(run.Minutes());
            svg.Rect(x + 1.0, y, bar - 2.0, plot.bottom - y, SeedColour(s),
                     run.completed ? ""
                                   : "fill-opacity=\"0.3\" stroke-dasharray=\"3 2\" stroke=\"" +
                                         SeedColour(s) + "\"");
            // On narrower bars the figures would run into each other; the table below the chart
            // still has them.
            if (bar >= 22.0) {
                svg.Text(x + bar / 2.0, y - 4.0, MinutesText(run.Minutes()), "label", "middle");
            }
        }
    }
    return svg.Markup();
}

std::string RunMinutesTable(const BalanceFigures& figures) {
    const std::vector<std::string> labels = RunLabels(figures.runOrder);
    std::string out = "<table><tr>" + Th("seed", "name");
    for (const std::string& label : labels) {
        out += Th(label);
    }
    out += "</tr>";
    for (const SeedFigures& seed : figures.seeds) {
        out += "<tr>" + Td(std::to_string(seed.seed), "name");
        for (size_t r = 0; r < labels.size(); ++r) {
            // The blank cell keeps the row as long as the heading.
            if (r >= seed.series.runs.size()) {
                out += Td("");
                continue;
            }
            const RunRecord& run = seed.series.runs[r];
            // An unfinished run isn't judged, as its length was set by the end of the play. The
            // limits themselves count as inside.
            const bool outside = run.completed && (run.Minutes() < kRunMinutesLow ||
                                                   run.Minutes() > kRunMinutesHigh);
            out += Td(MinutesText(run.Minutes()) + (run.completed ? "" : " (playing)"),
                      !run.completed ? "playing"
                      : outside      ? "out"
                                     : "",
                      "s" + std::to_string(seed.seed) + "-run" + std::to_string(r) + "-minutes");
        }
        out += "</tr>";
    }
    return out + "</table>";
}

std::string LevelChart(const RunTrack& track, const RunRecord* record) {
    const int width = 540;
    const int height = 270;
    // A track without a record has no known end and is drawn as if it ended at its start.
    const double end = record != nullptr ? record->end : track.start;
    // At least one second, so that the axis never has a width of zero.
    const double minutes = std::max(1.0 / 60.0, (end - track.start) / 60.0);
    // Charts of runs that stay at or below 25 share one scale and can be compared.
    int maxLevel = 25;
    for (const LevelStep& step : track.steps) {
        for (int level : step.levels) {
            maxLevel = std::max(maxLevel, level);
        }
    }
    Svg svg(width, height, "Station levels of run " + track.runId);
    // Level 0 sits a little above the axis, so locked stations stay visible.
    Plot plot = MakePlot(width, height, 0.0, minutes, -0.8, maxLevel + 0.8, 52.0);
    std::vector<Tick> xTicks;
    for (double m : NiceTicks(0.0, minutes, 6)) {
        xTicks.push_back({m, ShortNumber(m, 1)});
    }
    std::vector<Tick> yTicks;
    for (int level = 0; level <= maxLevel; level += 5) {
        yTicks.push_back({static_cast<double>(level), std::to_string(level)});
    }
    DrawAxes(svg, plot, xTicks, yTicks, "minutes into the run", "level");
    const size_t stations = track.stations.size();
    for (size_t i = 0; i < stations; ++i) {
        // Stations on the same level would hide each other: each line sits a little apart.
        const double nudge = (static_cast<double>(i) - (stations - 1) / 2.0) * 1.6;
        // The offset is in drawing units, not in levels: three stations get -1.6, 0 and 1.6.
        Svg::Points points;
        int level = 0;
        points.emplace_back(plot.x(0.0), plot.y(0.0) + nudge);
        for (const LevelStep& step : track.steps) {
            // A step with fewer levels than the run has stations counts as 0 for the rest.
            const int next = i < step.levels.size() ? step.levels[i] : 0;
            // A step is written when any station changes, so many say nothing new about this one.
            if (next == level) {
                continue;
            }
            const double x = plot.x((step.t - track.start) / 60.0);
            // Two points make a stair, flat up to the change and then straight: a step from 3 to 4
            // at second 90 of a run begun at 30 gives (1, 3) and (1, 4) in minutes and levels.
            points.emplace_back(x, plot.y(level) + nudge);
            points.emplace_back(x, plot.y(next) + nudge);
            level = next;
        }
        // Carries the last level on to the end of the run; without it the line would stop at the
        // last change.
        points.emplace_back(plot.x(minutes), plot.y(level) + nudge);
        svg.Polyline(points, PaletteColour(i), 2.0);
    }
    return svg.Markup();
}

std::string LevelSection(const BalanceFigures& figures) {
    if (figures.seeds.empty()) {
        return {};
    }
    const SeedFigures& seed = figures.seeds.front();
    std::string out = "<div class=\"grid\">";
    for (size_t r = 0; r < seed.series.tracks.size(); ++r) {
        const RunTrack& track = seed.series.tracks[r];
        // Tracks and records are paired by position, which works because the recorder closes one
        // run before it writes the line of the next.
        const RunRecord* record = r < seed.series.runs.size() ? &seed.series.runs[r] : nullptr;
        out += "<div><h3>" + XmlEscaped(track.runId) + " (" +
               (record != nullptr ? MinutesText(record->Minutes()) + " min" : "-") +
               (record != nullptr && !record->completed ? ", still playing" : "") +
               ")</h3><div class=\"legend\">";
        for (size_t i = 0; i < track.stations.size(); ++i) {
            // The same colour index as in LevelChart, or the legend would name the wrong lines.
            out += Key(PaletteColour(i), track.stations[i]);
        }
        out += "</div>" + LevelChart(track, record) + "</div>";
    }
    return out + "</div>";
}

/* What the runs at one position of the play order earned, over all seeds. */
struct IncomeMix {
    std::map<std::string, foundation::IdleNumber> earned;
    foundation::IdleNumber boosted;
    // The sum over the listed sources alone, so the shares in a bar add up to the whole.
    foundation::IdleNumber total;
};

std::string IncomeChart(const BalanceFigures& figures) {
    const std::vector<std::string> labels = RunLabels(figures.runOrder);
    // Amounts are added before shares are taken, so a seed that earned more weighs more: 100 of
    // 100 from tips in one and 0 of 300 in another give 25%, not 50%.
    std::vector<IncomeMix> mixes(labels.size());
    for (const SeedFigures& seed : figures.seeds) {
        for (size_t r = 0; r < seed.series.runs.size() && r < mixes.size(); ++r) {
            const RunRecord& run = seed.series.runs[r];
            for (const Source& source : kSources) {
                auto it = run.earned.find(source.name);
                if (it != run.earned.end()) {
                    mixes[r].earned[source.name] = mixes[r].earned[source.name] + it->second;
                    mixes[r].total = mixes[r].total + it->second;
                }
            }
            mixes[r].boosted = mixes[r].boosted + run.boosted;
        }
    }
    const double row = 46.0;
    const double left = 90.0;
    const double right = kWideChart - 20.0;
    const int height = static_cast<int>(row * labels.size() + 34.0);
    Svg svg(kWideChart, height, "Income by source per run, summed over the seeds");
    const Scale x{0.0, 1.0, left, right};
    for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        svg.Line(x(f), 4.0, x(f), row * labels.size() + 4.0, "#dfe1e8");
        svg.Text(x(f), row * labels.size() + 22.0, Percent(f), "tick", "middle");
    }
    for (size_t r = 0; r < labels.size(); ++r) {
        const double y = 8.0 + row * r;
        svg.Text(left - 10.0, y + 18.0, labels[r], "axis", "end");
        // The left edge of the next piece, as a share: after 0.6 for services, tips of 0.3 reach
        // from 0.6 to 0.9.
        double at = 0.0;
        for (const Source& source : kSources) {
            // A source the runs never had is created here as zero; it then gives no share, and
            // neither does a total of zero.
            const double share = ShareOf(mixes[r].earned[source.name], mixes[r].total);
            if (share <= 0.0) {
                continue;
            }
            svg.Rect(x(at), y, x(at + share) - x(at), 26.0, source.colour);
            // Narrower pieces stay without text, which would spill into the next one.
            if (x(at + share) - x(at) > 110.0) {
                svg.Text(x(at) + 6.0, y + 18.0, std::string(source.label) + " " + Percent(share),
                         "inside");
            }
            at += share;
        }
        // The booster's part is already contained in the pieces above, so it gets a line of its
        // own and isn't stacked on them.
        const double boosted = ShareOf(mixes[r].boosted, mixes[r].total);
        svg.Rect(x(0.0), y + 28.0, x(boosted) - x(0.0), 7.0, kBoosterColour);
        svg.Text(x(boosted) + 6.0, y + 35.0, "booster added " + Percent(boosted), "label");
    }
    return svg.Markup();
}

std::string IncomeTable(const BalanceFigures& figures) {
    const std::vector<std::string> labels = RunLabels(figures.runOrder);
    std::string out = "<table><tr>" + Th("seed", "name") + Th("run", "name");
    for (const Source& source : kSources) {
        out += Th(source.label);
    }
    out += Th("booster added") + Th("spent on stations") + Th("spent on tasks") + "</tr>";
    for (const SeedFigures& seed : figures.seeds) {
        for (size_t r = 0; r < seed.series.runs.size(); ++r) {
            const RunRecord& run = seed.series.runs[r];
            // A run beyond the common run order has no label and falls back to its id.
            out += "<tr>" + Td(std::to_string(seed.seed), "name") +
                   Td(r < labels.size() ? labels[r] : run.runId, "name");
            for (const Source& source : kSources) {
                auto it = run.earned.find(source.name);
                out +=
                    Td(MoneyText(it != run.earned.end() ? it->second : foundation::IdleNumber()));
            }
            // Measured against all sources, also those without a column, so it can be lower than
            // what the chart's total would give.
            out += Td(MoneyText(run.boosted) + " (" +
                      Percent(ShareOf(run.boosted, run.EarnedTotal())) + ")") +
                   Td(MoneyText(run.spentOnStations)) + Td(MoneyText(run.spentOnTasks)) + "</tr>";
        }
    }
    return out + "</table>";
}

std::string IdleChart(const BalanceFigures& figures) {
    const double row = 34.0;
    const double left = 90.0;
    // 34 for each strip, and 52 more for the margin, the minutes and the axis title.
    const int height = static_cast<int>(row * figures.seeds.size() + 52.0);
    Svg svg(kWideChart, height, "Idle spells over game time, one strip per seed");
    const Scale x{0.0, figures.minutes, left, kWideChart - 20.0};
    for (double m : NiceTicks(0.0, figures.minutes, 10)) {
        svg.Line(x(m), 4.0, x(m), row * figures.seeds.size() + 4.0, "#dfe1e8");
        svg.Text(x(m), row * figures.seeds.size() + 22.0, ShortNumber(m, 1), "tick", "middle");
    }
    svg.Text((left + kWideChart - 20.0) / 2.0, row * figures.seeds.size() + 44.0, "game minutes",
             "axis", "middle");
    for (size_t s = 0; s < figures.seeds.size(); ++s) {
        const SeedFigures& seed = figures.seeds[s];
        const double y = 8.0 + row * s;
        svg.Text(left - 10.0, y + 17.0, "seed " + std::to_string(seed.seed), "axis", "end");
        const std::vector<RunRecord>& runs = seed.series.runs;
        for (size_t r = 0; r < runs.size(); ++r) {
            const double x0 = x(runs[r].start / 60.0);
            const double x1 = x(runs[r].end / 60.0);
            // Two greys in turn show where one run ends and the next begins.
            svg.Rect(x0, y, x1 - x0, 24.0, r % 2 == 0 ? "#e6ebf3" : "#d3dbe8");
            // Records keep just their longest spells, so the red can cover less time than the idle
            // total in the table.
            for (const IdleSpell& spell : runs[r].longestIdle) {
                const double sx = x(spell.start / 60.0);
                // A spell is drawn at least 2 wide to stay visible: over 600 minutes the 990 units
                // of the scale leave 0.275 for 10 seconds.
                const double sw = std::max(2.0, x((spell.start + spell.seconds) / 60.0) - sx);
                svg.Rect(sx, y + 2.0, sw, 20.0, kBoosterColour, "fill-opacity=\"0.85\"");
            }
            // The run's name over its spells, with a light halo to stay readable.
            if (x1 - x0 > 30.0) {
                svg.Text(x0 + 4.0, y + 16.0, runs[r].runId, "label", "start",
                         "stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\"");
            }
        }
    }
    return svg.Markup();
}

std::string IdleTable(const BalanceFigures& figures) {
    const std::vector<std::string> labels = RunLabels(figures.runOrder);
    std::string out = "<table><tr>" + Th("seed", "name") + Th("run", "name") + Th("longest") +
                      Th("second") + Th("third") + Th("idle in all") + Th("share of the run") +
                      "</tr>";
    for (const SeedFigures& seed : figures.seeds) {
        for (size_t r = 0; r < seed.series.runs.size(); ++r) {
            const RunRecord& run = seed.series.runs[r];
            out += "<tr>" + Td(std::to_string(seed.seed), "name") +
                   Td(r < labels.size() ? labels[r] : run.runId, "name");
            for (size_t i = 0; i < 3; ++i) {
                // Shows three of the up to five kept; a run with fewer gets dashes.
                out += Td(i < run.longestIdle.size() ? SecondsAt(run.longestIdle[i]) : "-");
            }
            // Can be 0 for a run closed in the second it began, and then there is no share to
            // give. 90 idle seconds of 600 make 15%.
            const int length = run.end - run.start;
            out += Td(std::to_string(run.idleSeconds) + " s") +
                   Td(length > 0 ? Percent(run.idleSeconds / static_cast<double>(length)) : "-") +
                   "</tr>";
        }
    }
    return out + "</table>";
}

}  // namespace

std::string BalanceReportPage(const BalanceFigures& figures) {
    // Names the first and last seed only, which describes the list when the seeds are in order
    // without holes.
    std::string seeds = figures.seeds.empty() ? "none" : std::to_string(figures.seeds.front().seed);
    if (figures.seeds.size() > 1) {
        seeds += " to " + std::to_string(figures.seeds.back().seed);
    }
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>";
    // The style is put into the page itself, so that it needs no file beside it.
    page += "<title>Car Lot balance report</title><style>" + std::string(kStyle) +
            "</style></head><body>";
    // Comes before the heading, so that a broken invariant is the first thing seen.
    page += InvariantBanner(figures);
    page += "<h1>Car Lot balance report</h1><p class=\"sub\">Seeds " + seeds + " · " +
            ShortNumber(figures.minutes, 1) + " game minutes each · " + XmlEscaped(figures.policy) +
            " autoplayer · " +
            (figures.data.empty() ? std::string("shipped data")
                                  : "data from " + XmlEscaped(figures.data)) +
            "</p>";

    page += "<h2>Seeds</h2>" + SeedTable(figures);

    page +=
        "<h2>Cash over game time</h2><p class=\"note\">The highest cash of every few "
        "seconds, on a log scale: each grid line is ten times the one below. A ring marks "
        "a run switch (cash drops back to the new lot's start); the dashed lines name the "
        "lot the first seed moved to.</p>";
    page += SeedLegend(figures) + CashChart(figures);

    page +=
        "<h2>Minutes per run</h2><p class=\"note\">Game minutes from a run's start to the "
        "trip to the next lot, per seed. The green band is what a run should last; pale "
        "dashed bars are runs still being played when the play ended.</p>";
    page += SeedLegend(figures) + RunMinutesChart(figures) + RunMinutesTable(figures);

    page +=
        "<h2>Station levels, seed " +
        (figures.seeds.empty() ? std::string("-") : std::to_string(figures.seeds.front().seed)) +
        "</h2><p class=\"note\">Each station's level over the run (0: still locked). Steep "
        "steps are fast, cheap levels; long flat stretches are where the price curve "
        "outgrows the income.</p>";
    page += LevelSection(figures);

    page +=
        "<h2>Income by source</h2><p class=\"note\">The share of each source in what the "
        "runs at that place of the play order earned, over all seeds. The red line below "
        "each bar is the part the profit booster added (the doubled half while it ran). "
        "Tasks pay no cash: their prizes are bonuses, so the table shows what they "
        "cost.</p>";
    page += "<div class=\"legend\">";
    // Taken from the same table as the bars, so a new source appears in the legend, chart and
    // columns together.
    for (const Source& source : kSources) {
        page += Key(source.colour, source.label);
    }
    page += Key(kBoosterColour, "booster added") + "</div>" + IncomeChart(figures) +
            IncomeTable(figures);

    page +=
        "<h2>Idle spells</h2><p class=\"note\">Red: the longest spells (up to five per run) "
        "in which the cash covered nothing the player could buy: no unlock, upgrade, task "
        "or trip to the next lot. Long spells late in a run mean the last levels or the "
        "trip cost too much for the income.</p>";
    page += IdleChart(figures) + IdleTable(figures);
    page += "</body></html>\n";
    return page;
}

}  // namespace carlot::sim
