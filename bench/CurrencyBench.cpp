// Cost of the on-screen short money text against the standard library's own number printing.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/Currency.h"
#include "core/NumberText.h"

namespace {

constexpr std::size_t kValueCount = 1024;  // a power of two: the index wraps with a mask

// What the screen shows: small counts and prices, fractional stocks, totals up to the
// largest suffixes, a few negatives, and whole numbers.
std::vector<float> FloatSpread() {
    // The seed is fixed, so each call returns the same values and the float benchmarks all format
    // identical input.
    std::mt19937 generator(20240611u);
    std::uniform_real_distribution<float> decade(-3.0f, 15.0f);
    std::uniform_int_distribution<int> pick(0, 9);
    std::vector<float> values;
    for (std::size_t i = 0; i < kValueCount; ++i) {
        // Drawing the exponent evenly gives each power of ten from 0.001 to 1e15 an equal share; a
        // draw of 4.5 becomes about 31623.
        float value = std::pow(10.0f, decade(generator));
        switch (pick(generator)) {
            case 0:
                value = -value;
                break;
            case 1:
                value = std::round(value);
                break;
            case 2:
                // A fresh draw, tripled, puts the exponent between -9 and 45. Float ends near
                // 3.4e38, so a draw of 14 asks for 1e42 and yields infinity.
                value = std::pow(10.0f, 3.0f * decade(generator));
                break;  // up to 1e45
            default:
                break;
        }
        // Replaces that overflow with a value just below the largest finite float, so no infinity
        // reaches the formatters.
        values.push_back(std::isinf(value) ? 3.4e38f : value);
    }
    return values;
}

// Returns values whose magnitude stays below `limit`, built from the same leading digits at a
// random power of ten.
std::vector<std::int64_t> IntegerSpread(std::int64_t limit) {
    std::mt19937_64 generator(20240611u);
    std::uniform_int_distribution<int> digits(0, 18);
    std::vector<std::int64_t> values;
    for (std::size_t i = 0; i < kValueCount; ++i) {
        const double magnitude = std::pow(10.0, digits(generator));
        // The remainder wraps what is too large: with INT32_MAX, 12345678901 becomes 1608260666.
        // With INT64_MAX the largest product, about 1.23e18, already fits and passes unchanged.
        // The cast then drops the fraction, so 1.23 becomes 1.
        std::int64_t value = static_cast<std::int64_t>(std::fmod(magnitude * 1.2345678901, static_cast<double>(limit)));
        // Indices 0, 5, 10 and so on turn negative; the magnitude is below the limit, so negating
        // cannot overflow.
        values.push_back(i % 5 == 0 ? -value : value);
    }
    return values;
}

void BM_Currency_ToCharsFloat(benchmark::State& state) {
    const std::vector<float> values = FloatSpread();
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & (kValueCount - 1)]);
        // Letting the pointer escape and then clobbering memory obliges the compiler to really
        // write the digits, since no later code reads the buffer.
        benchmark::DoNotOptimize(result.ptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Currency_ToCharsFloat);

// Adds building a string to the bare conversion, which makes it the like-for-like baseline for the
// float formatters below that return one.
void BM_Currency_ToCharsFloatToString(benchmark::State& state) {
    const std::vector<float> values = FloatSpread();
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & (kValueCount - 1)]);
        // to_chars writes no terminating null, so the returned end pointer sets the length.
        std::string text(buffer, result.ptr);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Currency_ToCharsFloatToString);

void BM_Currency_ToFCurrency(benchmark::State& state) {
    const std::vector<float> values = FloatSpread();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = Currency::ToFCurrency(values[i++ & (kValueCount - 1)]);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Currency_ToFCurrency);

void BM_Currency_FormatFloat(benchmark::State& state) {
    const std::vector<float> values = FloatSpread();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = NumberText::FormatFloat(values[i++ & (kValueCount - 1)]);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Currency_FormatFloat);

void BM_Currency_ToCharsInt64(benchmark::State& state) {
    const std::vector<std::int64_t> values = IntegerSpread(INT64_MAX);
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & (kValueCount - 1)]);
        benchmark::DoNotOptimize(result.ptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Currency_ToCharsInt64);

// The INT32_MAX limit keeps the narrowing below lossless, and it happens before the timed loop.
void BM_Currency_ToICurrency(benchmark::State& state) {
    std::vector<std::int32_t> values;
    for (const std::int64_t v : IntegerSpread(INT32_MAX)) {
        values.push_back(static_cast<std::int32_t>(v));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = Currency::ToICurrency(values[i++ & (kValueCount - 1)]);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Currency_ToICurrency);

// Formats the same sequence as the 64-bit to_chars benchmark, but its time includes producing a
// string.
void BM_Currency_ToLCurrency(benchmark::State& state) {
    const std::vector<std::int64_t> values = IntegerSpread(INT64_MAX);
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = Currency::ToLCurrency(values[i++ & (kValueCount - 1)]);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Currency_ToLCurrency);

}  // namespace
