// SPDX-License-Identifier: MIT
// The frame's variables, which a fuzz target restores before each run so that every run starts
// as a program does. The frame is compiled for these targets with its variables in the sections
// frame_data and frame_bss (tests/fuzz/CMakeLists.txt); this file keeps their first contents.
// It is compiled without sanitizers: the sections hold the address sanitizer's poisoned padding
// between the variables, which an instrumented copy would report.
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
extern std::uint8_t __start_frame_data[] __attribute__((weak, visibility("hidden")));
extern std::uint8_t __stop_frame_data[] __attribute__((weak, visibility("hidden")));
extern std::uint8_t __start_frame_bss[] __attribute__((weak, visibility("hidden")));
extern std::uint8_t __stop_frame_bss[] __attribute__((weak, visibility("hidden")));
}

namespace {

std::vector<std::uint8_t> first_data, first_bss;

void copy(volatile std::uint8_t *to, const std::uint8_t *from, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        to[i] = from[i];
}

} // namespace

void frame_state_save()
{
    first_data.resize(static_cast<std::size_t>(__stop_frame_data - __start_frame_data));
    first_bss.resize(static_cast<std::size_t>(__stop_frame_bss - __start_frame_bss));
    copy(first_data.data(), __start_frame_data, first_data.size());
    copy(first_bss.data(), __start_frame_bss, first_bss.size());
}

void frame_state_restore()
{
    copy(__start_frame_data, first_data.data(), first_data.size());
    copy(__start_frame_bss, first_bss.data(), first_bss.size());
}
