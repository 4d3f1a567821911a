/*
 * Times adding, multiplying, comparing, formatting and parsing of IdleNumber, one benchmark for
 * each. Inputs are built from fixed seeds before the timed loop, so drawing them costs no measured
 * time and the operations are compared on repeatable data. The three arithmetic benchmarks share
 * one paired loop, while formatting and parsing prepare their own sets. Each loop walks its 1024
 * inputs in a circle and reports one item per iteration.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/idle_number.h"
#include "foundation/idle_number_formatter.h"
#include "platform/random.h"

namespace carlot::foundation {
namespace {

constexpr size_t kSetSize = 1024;  // a power of two, for cheap wrapping

/* Amounts as a lot produces them: normal numbers whose exponents are mostly within a dozen
   orders of magnitude of each other, now and then a far one, now and then a plain small value. */
std::vector<IdleNumber> Amounts(uint64_t seed) {
    platform::Random random(seed);
    std::vector<IdleNumber> amounts;
    amounts.reserve(kSetSize);
    for (size_t i = 0; i < kSetSize; ++i) {
        // The draws share one generator, so adding, removing or reordering a draw changes all the
        // later amounts of that seed and makes timings hard to compare with earlier runs.
        double mantissa = random.Range(1000000, 10000000) / 1000000.0;
        int exponent = random.Range(0, 13);
        switch (random.Range(0, 16)) {
            case 0:
                // Added to the first draw, not replacing it: 5 plus a draw of 20 gives exponent
                // 25.
                exponent += random.Range(13, 40);
                break;
            case 1:
                mantissa = random.Range(0, 1000) / 1000.0;  // below 1 with exponent 0
                exponent = 0;
                break;
            default:
                break;
        }
        amounts.emplace_back(mantissa, exponent);
    }
    return amounts;
}

// The operation is a template parameter, so the lambda's own type is known here and its call can
// be inlined instead of going through a pointer.
template <typename Operation>
void RunPairs(benchmark::State& state, Operation operation) {
    // The seeds must differ: with equal ones a[i] would equal b[i], and the comparison would only
    // ever see equal numbers.
    const std::vector<IdleNumber> a = Amounts(1);
    const std::vector<IdleNumber> b = Amounts(2);
    size_t i = 0;
    for (auto _ : state) {
        auto result = operation(a[i], b[i]);
        benchmark::DoNotOptimize(result);
        // The mask wraps only because the size is a power of two: 1023 + 1 = 1024, and 1024 & 1023
        // = 0.
        i = (i + 1) & (kSetSize - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_IdleNumberAdd(benchmark::State& state) {
    RunPairs(state, [](const IdleNumber& x, const IdleNumber& y) { return x + y; });
}
BENCHMARK(BM_IdleNumberAdd);

void BM_IdleNumberMul(benchmark::State& state) {
    RunPairs(state, [](const IdleNumber& x, const IdleNumber& y) { return x * y; });
}
BENCHMARK(BM_IdleNumberMul);

void BM_IdleNumberCompare(benchmark::State& state) {
    RunPairs(state, [](const IdleNumber& x, const IdleNumber& y) { return x.CompareTo(y); });
}
BENCHMARK(BM_IdleNumberCompare);

void BM_IdleNumberFormat(benchmark::State& state) {
    std::vector<IdleNumber> amounts = Amounts(3);
    // Indices 0, 3, 6 up to 1023 are raised, 342 of the 1024, so large and ordinary amounts
    // alternate within one run.
    for (size_t i = 0; i < amounts.size(); i += 3) {
        amounts[i] = IdleNumber(amounts[i].Value(), amounts[i].Exponent() + 30);  // past T
    }
    const IdleNumberFormatter& formatter = IdleNumberFormatter::Default();
    IdleNumberFormatter::Buffer text;
    size_t i = 0;
    for (auto _ : state) {
        size_t length = formatter.Format(amounts[i], text);
        benchmark::DoNotOptimize(length);
        // The text is never read here, so its address is handed over to keep the writes into the
        // buffer from counting as unused.
        benchmark::DoNotOptimize(text.data());
        i = (i + 1) & (kSetSize - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleNumberFormat);

void BM_IdleNumberParse(benchmark::State& state) {
    // Texts as the upgrade and task tables write prices and prizes.
    platform::Random random(4);
    std::vector<std::string> texts;
    texts.reserve(kSetSize);
    for (size_t i = 0; i < kSetSize; ++i) {
        std::string digits = std::to_string(random.Range(1, 1000000));
        switch (random.Range(0, 4)) {
            case 0:
                texts.push_back(digits);  // "250"
                break;
            case 1:
                // A single digit leaves nothing after the point: "7" with exponent 3 becomes
                // "7.E3".
                texts.push_back(digits.substr(0, 1) + "." + digits.substr(1) + "E" +
                                std::to_string(random.Range(0, 40)));  // "1.5E3"
                break;
            case 2:
                texts.push_back(digits + "E" + std::to_string(random.Range(0, 12)));  // "150E1"
                break;
            default:
                texts.push_back(digits + "." + std::to_string(random.Range(0, 100)));  // "12.5"
                break;
        }
    }
    size_t i = 0;
    for (auto _ : state) {
        // A new number for every pass, so no result carries over from the text before.
        IdleNumber number;
        bool parsed = IdleNumber::TryParse(texts[i], number);
        benchmark::DoNotOptimize(parsed);
        benchmark::DoNotOptimize(number);
        i = (i + 1) & (kSetSize - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleNumberParse);

}  // namespace
}  // namespace carlot::foundation
