// SPDX-License-Identifier: MIT
// Micro-benchmarks: the value-line writer per class of value, the real reader, and cyclix's
// sine and cosine against the library's sine on the angles of the largest table.
#include "frame_internal.h"
#include "sine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <vector>

const char tool_name[] = "bench_frame";

namespace {

// 4096 values of one magnitude class, log-uniform in [lo, hi), both signs.
std::vector<real> values_in(double lo, double hi)
{
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> e(std::log(lo), std::log(hi));
    std::vector<real> v(4096);
    for (real &x : v)
        x = (g() & 1 ? -1 : 1) * std::exp(e(g));
    return v;
}

void format_class(benchmark::State &state, double lo, double hi)
{
    const std::vector<real> v = values_in(lo, hi);
    char line[value_line_max];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format_value(line, sign_style::plain, v[i++ & 4095]));
        benchmark::ClobberMemory();
    }
}

void bm_format_below_1e3(benchmark::State &state) { format_class(state, 1e-3, 1e3); }
void bm_format_below_1e25(benchmark::State &state) { format_class(state, 1e3, 1e25); }
void bm_format_above_1e25(benchmark::State &state) { format_class(state, 1e25, 1e308); }

// The whole per-line path of the writer: format and append to the 512-byte block, standard
// output pointed at /dev/null meanwhile.
void bm_write_value_below_1e3(benchmark::State &state)
{
    const std::vector<real> v = values_in(1e-3, 1e3);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    std::size_t i = 0;
    for (auto _ : state)
        write_value(sign_style::plain, v[i++ & 4095]);
    output_flush();
    dup2(saved, STDOUT_FILENO);
    close(null);
    close(saved);
}

// A sine table's column, the same value again and again (a plateau), and an alternating pair.
void bm_write_value_plateau(benchmark::State &state)
{
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    for (auto _ : state)
        write_value(sign_style::plain, -1.0);
    output_flush();
    dup2(saved, STDOUT_FILENO);
    close(null);
    close(saved);
}

void bm_read_real(benchmark::State &state)
{
    const char *texts[] = {"1", "-1", "0.707106781186547", "32767", "1e400", "3.25", "-0", "1000.1"};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(read_real(texts[i++ & 7]));
}

std::vector<real> cyclix_angles()
{
    const real pi = round_real(atanl(1.0L) * 4.0L);
    std::vector<real> x;
    for (count n = 0; n < 32767; ++n) {
        extended theta = 2.0L * pi;
        theta = theta * n;
        theta = theta / 32767;
        x.push_back(round_real(theta));
    }
    return x;
}

void bm_sine_library(benchmark::State &state)
{
    const std::vector<real> x = cyclix_angles();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sinl(x[i]));
        i = i + 1 == x.size() ? 0 : i + 1;
    }
}

void bm_sine(benchmark::State &state)
{
    const std::vector<real> x = cyclix_angles();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sine(x[i]));
        i = i + 1 == x.size() ? 0 : i + 1;
    }
}

void bm_cosine(benchmark::State &state)
{
    const std::vector<real> x = cyclix_angles();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cosine(x[i]));
        i = i + 1 == x.size() ? 0 : i + 1;
    }
}

} // namespace

BENCHMARK(bm_format_below_1e3);
BENCHMARK(bm_format_below_1e25);
BENCHMARK(bm_format_above_1e25);
BENCHMARK(bm_write_value_below_1e3);
BENCHMARK(bm_write_value_plateau);
BENCHMARK(bm_read_real);
BENCHMARK(bm_sine_library);
BENCHMARK(bm_sine);
BENCHMARK(bm_cosine);
BENCHMARK_MAIN();
