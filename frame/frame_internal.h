// SPDX-License-Identifier: MIT
// The frame's own header: the run, standard output, the fault report and the host. The frame's
// sources include it, and so do the tests and benchmarks of its parts; a tool never does (it
// includes frame.h, which this header includes). Where each rule lives:
//   main.cpp           the programs' main, which calls frame_run
//   run.cpp            the run: set-up, the tool, the final flush, status 0
//   fault.cpp          the run's floating-point set-up and the fault report: the fault word,
//                      the two lines, status 3, standard output left unflushed
//   output.cpp         standard output: unbuffered on a terminal, else 512-byte blocks; the
//                      write error; write_value's block writer and its repeat memo
//   write_all.cpp      the one write loop, for standard output and standard error
//   put_error.cpp      the one writer to standard error, safe in a signal handler
//   error_text.cpp     the words of each error a write or a close reports, on every host
//   format_value.cpp   the characters of a value line: rounding place, zeros, layouts
//   value_line.h       the common value line (below 1000), inline for the block writer too
//   number_start.cpp   the readers' white space and sign
//   read_real.cpp      decimal text to an extended real: syntax, rounding, range rules
//   read_long.cpp      decimal text to a 32-bit integer and a count, wrapping
//   show_usage.cpp     the usage text
// The arithmetic (frame.h's "The arithmetic model"):
//   extended_format.h  the double-extended format's layout (bias, exponent mask, sign bit, the
//                      fields) and its exceptions, shared by both forms
//   x87_form.h/.cpp    the x87 form: its conversions inline, its values in memory, the set-up
//                      of the x87's precision, rounding and traps, and the report of a trap
//   soft_form.h/.cpp   the software form: the double-extended arithmetic in integers
// The host (see "The host" below), all that is asked of the operating system:
//   host_posix.cpp     writes and their waits, the terminal, the close, the signals, the exit
//   host_wasi.cpp      the same for a WebAssembly command, through the WASI calls
//   host_windows.cpp   the same on Windows: the standard handles, the console, the exceptions
#ifndef VELTRAND_FRAME_INTERNAL_H
#define VELTRAND_FRAME_INTERNAL_H

#include "frame.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// The whole run of a program: the set-up below, tool_main, the final flush and close; returns
// the status of a normal end, 0. The programs' main calls it, and so do the fuzz targets that
// run a tool in their own process.
int frame_run(int argc, char **argv);

// The run's set-up: the fault handling and the floating-point environment, then standard output
// (unbuffered on a terminal, 512-byte blocks otherwise). At the end, output_flush sends the
// partial block and output_close closes standard output; a failure of either ends the run with
// the write error.
void fp_setup();
void output_setup();
void output_flush();
void output_close();
void output_write(const char *bytes, std::size_t n);
constexpr std::size_t output_block = 512;

// Builds the value line of v in that sign style into out (value_line_max bytes suffice) and
// returns its length; write_value sends such a line to standard output.
constexpr std::size_t value_line_max = 64;
std::size_t format_value(char *out, sign_style style, real v);

// Skips the white space before a number; *sign becomes its '+' or '-', or '\0' where there is
// none. Returns where the number's text begins, after the sign.
const char *number_start(const char *text, char *sign);

// Ends the run with the fault report of the lowest-numbered exception in the set (the ex_ bits
// of extended_format.h): the two lines on standard error, status 3, standard output left
// unflushed. Both forms end a faulting run here: the software form's operators (soft_form.h
// declares it for them too), the x87 form's report_trap, and a host's handler that names a trap
// by its own classification.
[[noreturn]] void report_exceptions(unsigned exceptions);

#if VELTRAND_X87
// The end of a trap of the x87 form (x87_form.cpp), from the state the trap saved: the x87's
// status and control words and MXCSR. It reports the exceptions both pending and enabled there,
// or by_code, the exceptions of the host's own classification of the trap, where the saved
// state shows none.
[[noreturn]] void report_trap(std::uint16_t status_word, std::uint16_t control_word, std::uint32_t mxcsr,
                              unsigned by_code);
#endif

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
// The number a host gives an error that its C library does not name (Windows has no EDQUOT,
// WASI no ENOSR): unnamed_error plus the error's number on Linux, above every host's own.
constexpr int unnamed_error = 256;
// The error of a full disk quota: EDQUOT, or unnamed_error plus Linux's 122.
#ifdef EDQUOT
constexpr int error_quota = EDQUOT;
#else
constexpr int error_quota = unnamed_error + 122;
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
// the arithmetic ends the run through report_trap with the state it saved (or report_exceptions
// with the exceptions the host names it by), while a fault signal that another process sends
// ends the run as that signal does, with no fault lines.
void host_fault_setup();
// Called first by the fault report: from here on holds back a second fault and what a failing
// write to standard error would raise (a reader that has gone, a file-size limit), so that the
// run ends with status 3 whatever becomes of the lines. Nothing else is held back: a signal
// that ends a run still ends one that waits to write them.
void host_fault_hold();
// Ends the run at once with the status: no flush, nothing run at exit.
[[noreturn]] void host_end(int status);

#endif
