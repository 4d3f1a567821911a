#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/idle_number.h"
#include "foundation/idle_number_formatter.h"

/* The money type on the values that bench/money_vs_js.mjs gives the browser big-number library,
   drawn with the same generator (SplitMix64), so bench/money_vs_js.sh can set the two side by
   side. Two families: amounts as a lot makes them ("game": exponents mostly 0 to 12, now and then
   up to 51, now and then a plain value below 1) and amounts of any size a double can hold
   ("wide": exponents 0 to 300). */
namespace carlot::foundation {
namespace {

constexpr size_t kPairs = 16384;  // a power of two, for cheap wrapping

/* SplitMix64, as the JavaScript side computes it with BigInt. */
class SplitMix {
public:
    explicit SplitMix(uint64_t seed) : _state(seed) {}
    uint64_t Next() {
        uint64_t z = (_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

private:
    uint64_t _state;
};

enum class Family { Game, Wide };

IdleNumber DrawAmount(SplitMix& draw, Family family) {
    const uint64_t r = draw.Next();
    double mantissa = 1.0 + static_cast<double>(r % 9000000) / 1e6;
    if (family == Family::Wide) {
        return IdleNumber(mantissa, static_cast<int>((r >> 32) % 301));
    }
    int exponent = static_cast<int>((r >> 32) % 13);
    switch ((r >> 48) % 16) {
        case 0:
            exponent += 13 + static_cast<int>((r >> 40) % 27);
            break;
        case 1:
            mantissa = static_cast<double>((r >> 8) % 1000) / 1000.0;
            exponent = 0;
            break;
        default:
            break;
    }
    return IdleNumber(mantissa, exponent);
}

struct Pairs {
    std::vector<IdleNumber> a;
    std::vector<IdleNumber> b;
};

/* The pairs of a family; with `aBelowB` each pair is put in the order that makes a - b
   negative (by exponent, then mantissa: the drawn amounts are normal or plain values below 1). */
Pairs DrawPairs(Family family, bool aBelowB) {
    SplitMix draw(family == Family::Game ? 1 : 2);
    Pairs pairs;
    for (size_t i = 0; i < kPairs; ++i) {
        IdleNumber a = DrawAmount(draw, family);
        IdleNumber b = DrawAmount(draw, family);
        if (aBelowB && (a.Exponent() > b.Exponent() ||
                        (a.Exponent() == b.Exponent() && a.Value() >= b.Value()))) {
            std::swap(a, b);
        }
        pairs.a.push_back(a);
        pairs.b.push_back(b);
    }
    return pairs;
}

/* Texts as the design tables write prices: "250", "1.5E3", "150E1", "12.5". */
std::vector<std::string> DrawTexts() {
    SplitMix draw(3);
    std::vector<std::string> texts;
    for (size_t i = 0; i < kPairs; ++i) {
        const uint64_t r = draw.Next();
        const std::string digits = std::to_string(1 + r % 1000000);
        switch ((r >> 40) % 4) {
            case 0:
                texts.push_back(digits);
                break;
            case 1:
                texts.push_back(digits.substr(0, 1) + "." + digits.substr(1) + "E" +
                                std::to_string((r >> 20) % 40));
                break;
            case 2:
                texts.push_back(digits + "E" + std::to_string((r >> 20) % 12));
                break;
            default:
                texts.push_back(digits + "." + std::to_string((r >> 24) % 100));
                break;
        }
    }
    return texts;
}

template <typename Operation>
void RunPairs(benchmark::State& state, Family family, bool aBelowB, Operation operation) {
    const Pairs pairs = DrawPairs(family, aBelowB);
    size_t i = 0;
    for (auto _ : state) {
        auto result = operation(pairs.a[i], pairs.b[i]);
        benchmark::DoNotOptimize(result);
        i = (i + 1) & (kPairs - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MoneyVsJsAdd(benchmark::State& state, Family family) {
    RunPairs(state, family, false, [](const IdleNumber& x, const IdleNumber& y) { return x + y; });
}
void BM_MoneyVsJsSub(benchmark::State& state, Family family) {
    RunPairs(state, family, false, [](const IdleNumber& x, const IdleNumber& y) { return x - y; });
}
void BM_MoneyVsJsSubNegative(benchmark::State& state, Family family) {
    RunPairs(state, family, true, [](const IdleNumber& x, const IdleNumber& y) { return x - y; });
}
void BM_MoneyVsJsMul(benchmark::State& state, Family family) {
    RunPairs(state, family, false, [](const IdleNumber& x, const IdleNumber& y) { return x * y; });
}
void BM_MoneyVsJsDiv(benchmark::State& state, Family family) {
    RunPairs(state, family, false, [](const IdleNumber& x, const IdleNumber& y) { return x / y; });
}
void BM_MoneyVsJsCompare(benchmark::State& state, Family family) {
    RunPairs(state, family, false,
             [](const IdleNumber& x, const IdleNumber& y) { return x.CompareTo(y); });
}

void BM_MoneyVsJsFormat(benchmark::State& state, Family family) {
    const Pairs pairs = DrawPairs(family, false);
    const IdleNumberFormatter& formatter = IdleNumberFormatter::Default();
    IdleNumberFormatter::Buffer text;
    size_t i = 0;
    for (auto _ : state) {
        size_t length = formatter.Format(pairs.a[i], text);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(text.data());
        i = (i + 1) & (kPairs - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MoneyVsJsParse(benchmark::State& state) {
    const std::vector<std::string> texts = DrawTexts();
    size_t i = 0;
    for (auto _ : state) {
        IdleNumber number;
        bool parsed = IdleNumber::TryParse(texts[i], number);
        benchmark::DoNotOptimize(parsed);
        benchmark::DoNotOptimize(number);
        i = (i + 1) & (kPairs - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(BM_MoneyVsJsAdd, game, Family::Game);
BENCHMARK_CAPTURE(BM_MoneyVsJsSub, game, Family::Game);
BENCHMARK_CAPTURE(BM_MoneyVsJsSubNegative, game, Family::Game);
BENCHMARK_CAPTURE(BM_MoneyVsJsMul, game, Family::Game);
BENCHMARK_CAPTURE(BM_MoneyVsJsDiv, game, Family::Game);
BENCHMARK_CAPTURE(BM_MoneyVsJsCompare, game, Family::Game);
BENCHMARK_CAPTURE(BM_MoneyVsJsFormat, game, Family::Game);
BENCHMARK(BM_MoneyVsJsParse)->Name("BM_MoneyVsJsParse/game");
BENCHMARK_CAPTURE(BM_MoneyVsJsAdd, wide, Family::Wide);
BENCHMARK_CAPTURE(BM_MoneyVsJsSub, wide, Family::Wide);
BENCHMARK_CAPTURE(BM_MoneyVsJsSubNegative, wide, Family::Wide);
BENCHMARK_CAPTURE(BM_MoneyVsJsMul, wide, Family::Wide);
BENCHMARK_CAPTURE(BM_MoneyVsJsDiv, wide, Family::Wide);
BENCHMARK_CAPTURE(BM_MoneyVsJsCompare, wide, Family::Wide);
BENCHMARK_CAPTURE(BM_MoneyVsJsFormat, wide, Family::Wide);

}  // namespace
}  // namespace carlot::foundation
