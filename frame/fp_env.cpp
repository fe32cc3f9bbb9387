// SPDX-License-Identifier: MIT
// The floating-point environment of a run and the fault handler that ends it.
#include "frame.h"
#include "soft_extended.h"

#include <csignal>
#include <ucontext.h>
#include <unistd.h>

namespace {

// Exception bits, in the same places in the x87 status word and in MXCSR.
constexpr unsigned ex_invalid = 0x01, ex_denormal = 0x02, ex_zero_divide = 0x04, ex_overflow = 0x08,
                   ex_underflow = 0x10, ex_inexact = 0x20, x87_stack_fault = 0x40;

// x87 control word: invalid, zero divide and overflow unmasked; denormal, underflow and
// inexact masked; precision control 64-bit significand (bits 8-9 = 11); round to nearest
// (bits 10-11 = 00).
constexpr std::uint16_t x87_control =
    0x0300 | (0x3f & ~(ex_invalid | ex_zero_divide | ex_overflow));

// MXCSR: the same three traps, flags clear, round to nearest, no flush-to-zero, no
// denormals-are-zero. Masks sit seven bits above their flags.
constexpr std::uint32_t sse_control = (0x3f & ~(ex_invalid | ex_zero_divide | ex_overflow)) << 7;

// The fault word of the lowest-numbered exception that is both pending and enabled; an
// invalid operation that the x87 marks as a stack fault is reported as one.
const char *fault_word(unsigned pending, bool stack_fault)
{
    if (pending & ex_invalid)
        return stack_fault ? "Stack fault" : "Domain";
    if (pending & ex_denormal)
        return "Denormal";
    if (pending & ex_zero_divide)
        return "Divide by 0";
    if (pending & ex_overflow)
        return "Overflow";
    if (pending & ex_underflow)
        return "Underflow";
    if (pending & ex_inexact)
        return "Partial loss of precision";
    return nullptr;
}

// When the saved state shows no pending trap, the kernel's classification of the signal is
// the best there is.
const char *fault_word_of_code(int code)
{
    switch (code) {
    case FPE_INTDIV:
    case FPE_FLTDIV:
        return "Divide by 0";
    case FPE_INTOVF:
    case FPE_FLTOVF:
        return "Overflow";
    case FPE_FLTUND:
        return "Underflow";
    case FPE_FLTRES:
        return "Partial loss of precision";
    default:
        return "Domain";
    }
}

// A SIGFPE that another process sent (kill, sigqueue, tgkill: a code of 0 or below) is no
// fault: it ends the run as the signal's default action does, by the signal, with no fault
// lines. The blocks already written stay written; the partial one is lost.
[[noreturn]] void die_by_signal(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    raise(signal); // pending while the handler blocks it, delivered at the unblocking
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    _exit(128 + signal); // not reached: the default action ends the process
}

// Runs on the faulting thread and never returns into the computation. Standard output is
// left unflushed: whatever still waits in its block is lost.
void fault_handler(int signal, siginfo_t *info, void *context)
{
    if (info == nullptr || info->si_code <= 0)
        die_by_signal(signal);
    const char *word = nullptr;
#if defined(__x86_64__)
    const auto *uc = static_cast<const ucontext_t *>(context);
    if (uc != nullptr && uc->uc_mcontext.fpregs != nullptr) {
        const auto *fp = uc->uc_mcontext.fpregs;
        unsigned pending = (fp->swd & ~fp->cwd & 0x3f) | (fp->mxcsr & ~(fp->mxcsr >> 7) & 0x3f);
        word = fault_word(pending, (fp->swd & x87_stack_fault) != 0);
    }
#else
    (void)context;
#endif
    if (word == nullptr)
        word = fault_word_of_code(info->si_code);

    report_fault(word);
}

} // namespace

void report_fault(const char *word)
{
    put_error({"Floating point error: ", word, ".\n"});
    put_error({"Abnormal program termination\r\n"});
    _exit(3);
}

// The software form raises the same exception bits and ends the run the same way.
void soft_fault(unsigned raised)
{
    report_fault(fault_word(raised, false));
}

void fp_setup()
{
    struct sigaction action {};
    action.sa_sigaction = fault_handler;
    action.sa_flags = SA_SIGINFO;
    sigfillset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);

    // A blocked mask survives exec: a caller that blocked SIGFPE would otherwise have a fault
    // end the run by the signal instead of the fault lines.
    sigset_t fpe;
    sigemptyset(&fpe);
    sigaddset(&fpe, SIGFPE);
    sigprocmask(SIG_UNBLOCK, &fpe, nullptr);

#if defined(__x86_64__)
    // Pending flags are cleared before the traps are unmasked, or a stale flag would fault
    // at the first arithmetic instruction.
    const std::uint16_t cw = x87_control;
    const std::uint32_t csr = sse_control;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(cw) : "memory");
    __asm__ volatile("ldmxcsr %0" : : "m"(csr) : "memory");
#endif
}
