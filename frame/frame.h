// SPDX-License-Identifier: MIT
// The frame shared by the Veltrand tools: the run, the argument readers, the value-line
// writer, the usage text, and the arithmetic model every tool computes under. Where each rule
// lives:
//   main.cpp          the run: set-up, the tool, the final flush, status 0
//   fault.cpp         the floating-point environment (precision, rounding, traps) and the
//                     fault report: its two lines, status 3, standard output left unflushed
//   output.cpp        standard output: unbuffered on a terminal, else 512-byte blocks; the
//                     write error; write_value's block writer and its repeat memo
//   format_value.cpp  the characters of a value line: rounding place, zeros, layouts
//   number_start.cpp  the readers' white space and sign
//   read_real.cpp     decimal text to an extended real: syntax, rounding, range rules
//   read_long.cpp     decimal text to a 32-bit integer and a count, wrapping
//   show_usage.cpp    the usage text
//   write_all.cpp     the one write loop, for standard output and standard error
//   put_error.cpp     the one writer to standard error, safe in a signal handler
//   host_posix.cpp    the host (see "The host" below): writes, terminal, close, signals, exit
//   extended.cpp      the double-extended format's layout in memory (the x87's)
//   soft_extended.cpp the double-extended arithmetic in software, where there is no x87
//   this header       the types, and the two conversions the tools' arithmetic needs inline
#ifndef VELTRAND_FRAME_H
#define VELTRAND_FRAME_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>

// The arithmetic model. Every expression is evaluated in `extended`; a value becomes a `real`
// only where a tool stores it or passes it on, and only through round_real. On x86-64 the
// x87 computes it, unless the build asks for the software form (VELTRAND_SOFT_EXTENDED), which
// every other host uses: its results, its not-a-numbers and its faults are the x87's.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(VELTRAND_SOFT_EXTENDED)
#define VELTRAND_X87 1
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the double-extended format with a 64-bit significand");
using extended = long double;
#else
#define VELTRAND_X87 0
#include "soft_extended.h"
using extended = soft_extended;
#endif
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
// Skips the white space before a number; *sign becomes its '+' or '-', or '\0' where there is
// none. Returns where the number's text begins, after the sign.
const char *number_start(const char *text, char *sign);

// The double-extended format's fields: builds a value from them, and takes one apart, without
// any arithmetic. The x87 form keeps them in memory (frame/extended.cpp), the software form as
// its two integers.
struct extended_parts {
    bool negative;
    int biased_exponent; // 15 bits, bias 16383
    std::uint64_t significand; // leading bit explicit
};
#if defined(__x86_64__)
// The x87's own layout, for the x87 form and for the software form's comparisons with it.
long double x87_make(bool negative, int biased_exponent, std::uint64_t significand);
extended_parts x87_split(long double x);
#endif
#if VELTRAND_X87
inline extended make_extended(bool negative, int biased_exponent, std::uint64_t significand)
{
    return x87_make(negative, biased_exponent, significand);
}
inline extended_parts split_extended(extended x)
{
    return x87_split(x);
}
#else
inline extended make_extended(bool negative, int biased_exponent, std::uint64_t significand)
{
    return soft_pack(negative, biased_exponent, significand);
}
inline extended_parts split_extended(extended x)
{
    return {(x.sign_exponent & 0x8000) != 0, x.sign_exponent & 0x7fff, x.significand};
}
#endif

// Value lines. format is "%.15lf\n" or "% .15lf\n"; format_value builds the line into out
// (value_line_max bytes suffice) and returns its length; write_value sends it to standard output.
constexpr std::size_t value_line_max = 64;
std::size_t format_value(char *out, const char *format, real v);
void write_value(const char *format, real v);

#if VELTRAND_X87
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
#else
// The same two conversions in software: a fault ends the run at the conversion.
inline real round_real(extended x)
{
    unsigned raised = 0;
    const real r = soft_to_double(x, raised);
    if (raised != 0) [[unlikely]]
        soft_fault(raised);
    return r;
}

inline count trunc_count(extended x)
{
    unsigned raised = 0;
    const std::int64_t i = soft_trunc_int64(x, raised);
    if (raised != 0) [[unlikely]]
        soft_fault(raised);
    return static_cast<count>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(i)));
}
#endif

// The run's set-up, used by the program entry: the fault handling and the floating-point
// environment, then standard output (unbuffered on a terminal, 512-byte blocks otherwise). At
// the end, output_flush sends the partial block and output_close closes standard output; a
// failure of either ends the run with the write error.
void fp_setup();
// Writes the two fault lines with this fault word to standard error and ends the run with
// status 3, leaving standard output unflushed: the trap's handler and the software form's
// operations both end a faulting run here.
[[noreturn]] void report_fault(const char *word);
void output_setup();
void output_flush();
void output_close();
void output_write(const char *bytes, std::size_t n);
constexpr std::size_t output_block = 512;

// The descriptors of standard output and standard error, the same on every host.
constexpr int standard_output = 1, standard_error = 2;

// Writes all n bytes to the descriptor, waiting out interruptions and a full non-blocking
// descriptor; returns 0, or the error that stopped it. Safe in a signal handler.
int write_all(int fd, const char *p, std::size_t n);

// Writes the parts, joined, to standard error at once and unbuffered; at most 256 bytes.
void put_error(std::initializer_list<const char *> parts);

// The host: everything the frame asks of the operating system, and nothing else in the frame or
// the tools asks it anything. A host is one file that defines these six routines
// (host_posix.cpp for every POSIX system); frame/CMakeLists.txt picks the file. Errors are
// errno values from <cerrno>, and every routine may run while a fault is being reported.
//
// Sends bytes from p, n > 0 of them, to the descriptor: as many as it takes at once, at least
// one, waiting while it takes none (an interruption, a full non-blocking descriptor). Returns
// how many went out; or 0 with error set, when the descriptor fails.
std::size_t host_write(int fd, const char *p, std::size_t n, int &error);
// Whether standard output is a terminal.
bool host_output_is_terminal();
// Closes standard output; returns 0, or the error the close reports (some file systems report a
// lost write only there).
int host_close_output();
// Installs the fault handling before the floating-point environment arms any trap: a trap of
// the arithmetic ends the run through report_fault with the fault word of the exceptions
// pending (fault_word), while a fault signal that another process sends ends the run as that
// signal does, with no fault lines.
void host_fault_setup();
// Called first by report_fault: from here on holds back a second fault and what a failing
// write to standard error would raise (a reader that has gone, a file-size limit), so that the
// run ends with status 3 whatever becomes of the lines. Nothing else is held back: a signal
// that ends a run still ends one that waits to write them.
void host_fault_hold();
// Ends the run at once with the status: no flush, nothing run at exit.
[[noreturn]] void host_end(int status);

// The fault word of the lowest-numbered exception in the set, in the x87's numbering (invalid
// operation 0x01 ... inexact 0x20; 0x40 with an invalid operation makes it a stack fault).
const char *fault_word(unsigned exceptions);

#endif
