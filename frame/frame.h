// SPDX-License-Identifier: MIT
// The frame shared by the Veltrand tools: the run, the argument readers, the value-line
// writer, the usage text, and the arithmetic model every tool computes under. Where each rule
// lives:
//   main.cpp           the run: set-up, the tool, the final flush, status 0
//   fault.cpp          the run's floating-point set-up and the fault report: the fault word,
//                      the two lines, status 3, standard output left unflushed
//   output.cpp         standard output: unbuffered on a terminal, else 512-byte blocks; the
//                      write error; write_value's block writer and its repeat memo
//   write_all.cpp      the one write loop, for standard output and standard error
//   put_error.cpp      the one writer to standard error, safe in a signal handler
//   error_text.cpp     the words of each error a write or a close reports, on every host
//   format_value.cpp   the characters of a value line: rounding place, zeros, layouts
//   number_start.cpp   the readers' white space and sign
//   read_real.cpp      decimal text to an extended real: syntax, rounding, range rules
//   read_long.cpp      decimal text to a 32-bit integer and a count, wrapping
//   show_usage.cpp     the usage text
// The arithmetic (see "The arithmetic model" below):
//   extended_format.h  the double-extended format's layout (bias, exponent mask, sign bit, the
//                      fields) and its exceptions, shared by both forms
//   x87_form.h/.cpp    the x87 form: its conversions inline, its values in memory, and the set-up
//                      of the x87's precision, rounding and traps
//   soft_form.h/.cpp   the software form: the double-extended arithmetic in integers
// The host (see "The host" below), all that is asked of the operating system:
//   host_posix.cpp     writes and their waits, the terminal, the close, the signals, the exit
//   host_wasi.cpp      the same for a WebAssembly command, through the WASI calls
//   host_windows.cpp   the same on Windows: the standard handles, the console, the exceptions
// This header declares it all.
#ifndef VELTRAND_FRAME_H
#define VELTRAND_FRAME_H

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>

// The arithmetic model. Every expression is evaluated in `extended`; a value becomes a `real`
// only where a tool stores it or passes it on, and only through round_real. The form that
// computes it is chosen once, in frame/CMakeLists.txt: the x87 on x86-64 (x87_form.h), the
// software form everywhere else and where the build asks for it (soft_form.h). Each gives the
// same results, not-a-numbers and faults, and each provides:
//   extended                        the type
//   make_extended, split_extended   a value built from its fields and taken apart, without any
//                                   arithmetic (the fields: extended_format.h)
//   round_real, trunc_count         the conversions to a double and to a count, faulting as the
//                                   x87's stores do
//   arithmetic_setup                the floating-point environment of a run
#if VELTRAND_X87
#include "x87_form.h"
#else
#include "soft_form.h"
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

// Value lines. format is "%.15lf\n" or "% .15lf\n"; format_value builds the line into out
// (value_line_max bytes suffice) and returns its length; write_value sends it to standard output.
constexpr std::size_t value_line_max = 64;
std::size_t format_value(char *out, const char *format, real v);
void write_value(const char *format, real v);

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

// The text of an error a write or a close reports, the same on every host (error_text.cpp
// holds the table); "Unknown error N" for a number it lacks.
const char *error_text(int error);
// The error of a full disk quota: EDQUOT, or where the C library has none (Windows), a number
// above all of its own.
#ifdef EDQUOT
constexpr int error_quota = EDQUOT;
#else
constexpr int error_quota = 256;
#endif

// The host: everything the frame asks of the operating system, and nothing else in the frame or
// the tools asks it anything. A host is one file that defines these seven routines
// (host_posix.cpp for every POSIX system, host_wasi.cpp for WASI, host_windows.cpp for
// Windows); frame/CMakeLists.txt picks the file. Errors are errno values from <cerrno>, and every
// routine may run while a fault is being reported.
//
// Sends bytes from p, n > 0 of them, to the descriptor: as many as it takes at once, at least
// one, waiting while it takes none (an interruption, a full non-blocking descriptor). Returns
// how many went out; or 0 with error set, when the descriptor fails.
std::size_t host_write(int fd, const char *p, std::size_t n, int &error);
// The argument vector the tool reads, each text in the bytes a POSIX system passes (UTF-8
// where the command line is Unicode): argv itself, or one the host builds, with its count, from
// the command line as the system holds it.
char **host_arguments(int &argc, char **argv);
// Whether standard output is a terminal.
bool host_output_is_terminal();
// Closes standard output; returns 0, or the error the close reports (some file systems report a
// lost write only there).
int host_close_output();
// Installs the fault handling before the floating-point environment arms any trap: a trap of
// the arithmetic ends the run through report_exceptions with the exceptions pending (or
// report_fault with their fault_word), while a fault signal that another process sends ends
// the run as that signal does, with no fault lines.
void host_fault_setup();
// Called first by report_fault: from here on holds back a second fault and what a failing
// write to standard error would raise (a reader that has gone, a file-size limit), so that the
// run ends with status 3 whatever becomes of the lines. Nothing else is held back: a signal
// that ends a run still ends one that waits to write them.
void host_fault_hold();
// Ends the run at once with the status: no flush, nothing run at exit.
[[noreturn]] void host_end(int status);

// The fault word of the lowest-numbered exception in the set (the ex_ bits of
// extended_format.h; a stack fault beside an invalid operation names it).
const char *fault_word(unsigned exceptions);

#endif
