// The frame shared by the Veltrand tools: the run, the argument readers, the value-line
// writer, the usage text, and the arithmetic model every tool computes under.
#ifndef VELTRAND_FRAME_H
#define VELTRAND_FRAME_H

#include <cstddef>
#include <cstdint>
#include <limits>

#if !defined(__x86_64__) || !defined(__GNUC__)
#error "Veltrand computes in the x87 double-extended format: build it for x86-64 with GCC or Clang"
#endif
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the double-extended format with a 64-bit significand");

// The arithmetic model. Every expression is evaluated in `extended`; a value becomes a `real`
// only where a tool stores it or passes it on, and only through round_real.
using extended = long double;
using real = double;
using count = std::int16_t;

// The tool: its entry routine and its own name, both defined by each program.
void tool_main(int argc, char **argv);
extern const char tool_name[];

// Writes the lines, each followed by "\n", to standard output and ends the run with status 0.
[[noreturn]] void show_usage(const char *const lines[], std::size_t n);
template <std::size_t N> [[noreturn]] inline void show_usage(const char *const (&lines)[N])
{
    show_usage(lines, N);
}

// Argument readers: lenient, pure, never fail and never raise a floating-point flag.
extended read_real(const char *text);
std::int32_t read_long(const char *text);
count read_count(const char *text);

// Value lines. format is "%.15lf\n" or "% .15lf\n"; format_value builds the line into out
// (value_line_max bytes suffice) and returns its length; write_value sends it to standard output.
constexpr std::size_t value_line_max = 64;
std::size_t format_value(char *out, const char *format, real v);
void write_value(const char *format, real v);

// Rounds to a double, to nearest with ties to even. An overflow here is a fault, and the
// wait makes the x87 deliver it now, before the caller can use the unwritten value. The "+m"
// operand makes the compiler store the double (the rounding x87 store) before the wait and
// read it back after it.
inline real round_real(extended x)
{
    real r = x;
    __asm__ volatile("fwait" : "+m"(r));
    return r;
}

// Truncates toward zero to a 64-bit signed integer and keeps its low 16 bits, read as signed.
// A value outside the 64-bit range, an infinity or a not-a-number is an invalid operation. The
// conversion is the x87's own integer store, with the rounding control set to chop for it: in
// C++ such a conversion would be undefined, and here it must fault. The wait delivers the fault
// before the integer is used.
inline count trunc_count(extended x)
{
    std::int64_t i;
    std::uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    const std::uint16_t chop = cw | 0x0c00;
    __asm__ volatile("fldcw %2\n\t"
                     "fistpll %0\n\t"
                     "fldcw %3\n\t"
                     "fwait"
                     : "=m"(i)
                     : "t"(x), "m"(chop), "m"(cw)
                     : "st");
    return static_cast<count>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(i)));
}

// The run's set-up, used by the program entry: floating-point environment and fault handler,
// then standard output (unbuffered on a terminal, 512-byte blocks otherwise). At the end,
// output_flush sends the partial block and output_close closes standard output; a failure of
// either ends the run with the write error.
void fp_setup();
void output_setup();
void output_flush();
void output_close();
void output_write(const char *bytes, std::size_t n);
constexpr std::size_t output_block = 512;

#endif
