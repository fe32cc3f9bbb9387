// SPDX-License-Identifier: MIT
// A WebAssembly command that checks the answers of the WASI calls the toolkit's programs make:
// args_sizes_get and args_get (the count and the size exact, every text where the sizes say and
// nothing written past them), fd_write (every status and byte count, several pieces at once, a
// bad descriptor) and proc_exit (its status ends the run, and it does not return). It writes
// its whole argument area to standard output, program name first, each text ended by its NUL,
// so that the runner compares every byte; a failed check is one line on standard error and
// status 1. All checks passed, it ends by proc_exit(42).
#include <cstdint>
#include <cstring>
#include <vector>
#include <wasi/api.h>

namespace {

const std::uint8_t guard = 0xa5;
constexpr std::size_t margin = 64;

// A line on standard error; the check's failure ends the run with status 1.
void say(const char *text)
{
    const __wasi_ciovec_t line[2] = {{reinterpret_cast<const std::uint8_t *>(text), std::strlen(text)},
                                     {reinterpret_cast<const std::uint8_t *>("\n"), 1}};
    __wasi_size_t sent = 0;
    (void)__wasi_fd_write(2, line, 2, &sent);
}

[[noreturn]] void fail(const char *what)
{
    say(what);
    __wasi_proc_exit(1);
}

void check(bool ok, const char *what)
{
    if (!ok)
        fail(what);
}

bool untouched(const std::uint8_t *p, std::size_t n)
{
    for (std::size_t i = 0; i < n; i++)
        if (p[i] != guard)
            return false;
    return true;
}

} // namespace

int main()
{
    __wasi_size_t count = 0xdeadbeef, size = 0xdeadbeef;
    check(__wasi_args_sizes_get(&count, &size) == 0, "wasi_probe: args_sizes_get failed");
    check(count >= 1 && count < (1u << 20), "wasi_probe: args_sizes_get gave no count");
    check(size >= count && size < (1u << 28), "wasi_probe: args_sizes_get gave no size");

    // The areas exactly as large as the sizes say, with guard bytes after them.
    std::vector<std::uint8_t> texts(size + margin, guard);
    std::vector<std::uint8_t *> pointers(count + margin);
    std::memset(pointers.data(), guard, pointers.size() * sizeof(std::uint8_t *));
    check(__wasi_args_get(pointers.data(), texts.data()) == 0, "wasi_probe: args_get failed");
    check(untouched(texts.data() + size, margin), "wasi_probe: args_get wrote texts past the size args_sizes_get gave");
    check(untouched(reinterpret_cast<const std::uint8_t *>(pointers.data() + count), margin * sizeof(std::uint8_t *)),
          "wasi_probe: args_get wrote pointers past the count args_sizes_get gave");

    // Each text where the one before it ends, the last one ending exactly at the size.
    const std::uint8_t *at = texts.data();
    for (__wasi_size_t i = 0; i < count; i++) {
        check(pointers[i] == at, "wasi_probe: an argument's text is not where the one before it ends");
        const void *end = std::memchr(at, 0, static_cast<std::size_t>(texts.data() + size - at));
        check(end != nullptr, "wasi_probe: an argument's text has no NUL within the size");
        at = static_cast<const std::uint8_t *>(end) + 1;
    }
    check(at == texts.data() + size, "wasi_probe: the texts do not fill the size args_sizes_get gave");

    // The area in three pieces, the middle one empty: one call, every byte counted.
    const std::size_t first = size / 2;
    const __wasi_ciovec_t pieces[3] = {{texts.data(), first}, {texts.data() + first, 0},
                                       {texts.data() + first, size - first}};
    __wasi_size_t sent = 0xdeadbeef;
    check(__wasi_fd_write(1, pieces, 3, &sent) == 0, "wasi_probe: fd_write to standard output failed");
    check(sent == size, "wasi_probe: fd_write counted other than the bytes given");
    sent = 0xdeadbeef;
    check(__wasi_fd_write(1, pieces + 1, 1, &sent) == 0, "wasi_probe: an empty fd_write failed");
    check(sent == 0, "wasi_probe: an empty fd_write counted bytes");
    check(__wasi_fd_write(99, pieces, 1, &sent) == __WASI_ERRNO_BADF,
          "wasi_probe: fd_write to a descriptor never opened did not fail with EBADF");

    __wasi_proc_exit(42);
    fail("wasi_probe: proc_exit returned");
}
