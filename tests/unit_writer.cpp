// SPDX-License-Identifier: MIT
// The value-line printer: tables of {value, sign style, line} for each rule, and a cross-check of
// the digits against the C library's exact decimal expansion.
#include "frame_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr sign_style plain = sign_style::plain, blank = sign_style::blank;

constexpr double from_bits(std::uint64_t b)
{
    return std::bit_cast<double>(b);
}

struct line_case {
    double v;
    sign_style style;
    const char *line;
};

std::string format_line(sign_style style, double v)
{
    char out[value_line_max + 16];
    std::memset(out, '#', sizeof out);
    std::size_t n = format_value(out, style, v);
    EXPECT_LE(n, value_line_max);
    EXPECT_EQ(std::string(out + value_line_max, 16), std::string(16, '#')) << "wrote past the line buffer";
    return std::string(out, n);
}

template <std::size_t N> void check_lines(const line_case (&cases)[N])
{
    for (const line_case &c : cases)
        EXPECT_EQ(format_line(c.style, c.v), c.line)
            << "bits 0x" << std::hex << std::bit_cast<std::uint64_t>(c.v) << " style "
            << (c.style == blank ? "blank" : "plain");
}

TEST(FormatValue, SignsInfinitiesAndNotANumbers)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    static const line_case cases[] = {
        {0.5, plain, "0.500000000000000\n"},
        {0.5, blank, " 0.500000000000000\n"},
        {-0.5, plain, "-0.500000000000000\n"},
        {-0.5, blank, "-0.500000000000000\n"},
        {0.0, plain, "0.000000000000000\n"},
        {0.0, blank, " 0.000000000000000\n"},
        {-0.0, plain, "-0.000000000000000\n"},
        {-0.0, blank, "-0.000000000000000\n"},
        {inf, plain, "+INF\n"},
        {inf, blank, " +INF\n"},
        {-inf, plain, "-INF\n"},
        {-inf, blank, "-INF\n"},
        {from_bits(0x7ff8000000000000), plain, "+NAN\n"},
        {from_bits(0x7ff8000000000000), blank, " +NAN\n"},
        {from_bits(0xfff8000000000000), blank, "-NAN\n"},
        {from_bits(0x7ff0000000000001), plain, "+NAN\n"}, // signalling, lowest payload
        {from_bits(0xffffffffffffffff), plain, "-NAN\n"},
        // Magnitudes that vanish at the 15th decimal keep their sign and get no blank.
        {-4.9e-16, plain, "-0.000000000000000\n"},
        {-4.9e-16, blank, "-0.000000000000000\n"},
        {4.9e-16, blank, " 0.000000000000000\n"},
        {0x1p-1074, plain, "0.000000000000000\n"},
        {-0x1p-1074, blank, "-0.000000000000000\n"},
        {from_bits(0x000fffffffffffff), plain, "0.000000000000000\n"},
        {-1e50, plain, "-1.000000000000000080000000000000000000000e+50\n"},
        {1e50, blank, " 1.000000000000000080000000000000000000000e+50\n"},
        {-1e30, blank, "-1000000000000000020000000000000.000000000\n"},
    };
    check_lines(cases);
}

TEST(FormatValue, RoundsAtTheFifteenthDecimalBelowAThousand)
{
    static const line_case cases[] = {
        {1.0 / 3, plain, "0.333333333333333\n"},
        {2.0 / 3, plain, "0.666666666666667\n"},
        {0.1, plain, "0.100000000000000\n"},
        {123.456, plain, "123.456000000000003\n"},
        {999.9999999999999, plain, "999.999999999999886\n"},
        // Either side of 5e-16, half a unit of the 15th decimal.
        {5e-16, plain, "0.000000000000001\n"},
        {from_bits(0x3cc203af9ee75615), plain, "0.000000000000000\n"},
        {4.9e-16, plain, "0.000000000000000\n"},
        {9.5e-16, plain, "0.000000000000001\n"},
        // Exact ties go to the even digit.
        {0x1p-16, plain, "0.000015258789062\n"},
        {0x3p-16, plain, "0.000045776367188\n"},
        {1000 - 0x1p-16, plain, "999.999984741210938\n"},
        {1 + 0x1p-16, plain, "1.000015258789062\n"},
        {1 + 0x3p-16, plain, "1.000045776367188\n"},
        // Either side of 2^-11 and of 2^-12: below 2^-12 the fraction's decimals are formed in
        // 128 bits instead of 64.
        {0x1p-11, plain, "0.000488281250000\n"},
        {from_bits(0x3f3fffffffffffff), plain, "0.000488281250000\n"},
        {0x1p-12, plain, "0.000244140625000\n"},
        {from_bits(0x3f2fffffffffffff), plain, "0.000244140625000\n"},
        // Carries out of the last three decimals, and through a run of 9s into the units.
        {0.4999999999999999, plain, "0.500000000000000\n"},
        {0.0009999999999999996, blank, " 0.001000000000000\n"},
        {0.9999999999999999, plain, "1.000000000000000\n"},
        {from_bits(0x3fefffffffffffff), blank, " 1.000000000000000\n"},
    };
    check_lines(cases);
}

TEST(FormatValue, RoundsAtTheEighteenthDigitFromAThousand)
{
    static const line_case cases[] = {
        {1000.0, plain, "1000.000000000000000\n"},
        {1000.1, plain, "1000.100000000000020\n"},
        {123456789012.345678, plain, "123456789012.345673000000000\n"},
        // Exact ties at the 18th digit exist from 1000 up to 2^53: m / 2^j with 5^(18-E) in m.
        {1000.000030517578125, plain, "1000.000030517578120\n"},
        {1000.000091552734375, plain, "1000.000091552734380\n"},
        {1000000000000000.125, plain, "1000000000000000.120000000000000\n"},
        {1000000000000000.375, plain, "1000000000000000.380000000000000\n"},
        // Integers from 2^53 on.
        {0x1p53, plain, "9007199254740992.000000000000000\n"},
        {0x1p53 + 2, plain, "9007199254740994.000000000000000\n"},
        {1e17, plain, "100000000000000000.000000000000000\n"},
        {123456789012345678.0, plain, "123456789012345680.000000000000000\n"},
        {0x1p60, plain, "1152921504606846980.000000000000000\n"},
        {0x1p64, plain, "18446744073709551600.000000000000000\n"},
        // 19th digit 5 with more digits after it: no tie, rounds up past the even 0.
        {18446744073709613056.0, plain, "18446744073709613100.000000000000000\n"},
        {1e22, plain, "10000000000000000000000.000000000000000\n"},
        {1e23, plain, "99999999999999991600000.000000000000000\n"},
    };
    check_lines(cases);
}

TEST(FormatValue, ShortensTheDecimalsFromTenToThe25AndGoesExponentialFrom40Digits)
{
    static const line_case cases[] = {
        {from_bits(0x45208b2a2c280290), plain, "9999999999999998760000000.000000000000000\n"},
        {1e25, plain, "10000000000000000900000000.00000000000000\n"},
        {1e30, plain, "1000000000000000020000000000000.000000000\n"},
        {1e39, plain, "999999999999999940000000000000000000000.0\n"}, // just below 10^39
        {from_bits(0x48078287f49c4a1e), plain, "1000000000000000090000000000000000000000\n"},
        {from_bits(0x483d6329f1c35ca4), plain, "9999999999999999090000000000000000000000\n"},
        {1e40, plain, "1.000000000000000030000000000000000000000e+40\n"},
        {1e50, plain, "1.000000000000000080000000000000000000000e+50\n"},
        {1e99, plain, "9.999999999999999670000000000000000000000e+98\n"},
        {from_bits(0x547d42aea2879f2f), plain, "1.000000000000000090000000000000000000000e+99\n"},
        {1e100, plain, "1.000000000000000020000000000000000000000e+100\n"},
        // Eighteen 9s and then 7: the carry makes a new leading digit and the exponent follows.
        {from_bits(0x5fb317e5ef3ab327), plain, "1.000000000000000000000000000000000000000e+153\n"},
        {std::numeric_limits<double>::max(), plain, "1.797693134862315710000000000000000000000e+308\n"},
        {-std::numeric_limits<double>::max(), blank, "-1.797693134862315710000000000000000000000e+308\n"},
    };
    check_lines(cases);
}

// The line the rules give for v (|v| < 10^25), built from the C library's exact decimal
// expansion: half-even rounding on the digit string at the coarser of the 15th decimal and the
// 18th significant digit, then zeros.
std::string reference_line(double v)
{
    char text[256];
    std::snprintf(text, sizeof text, "%.130f", v); // exact for every v of 2^-70 and more
    std::string s = text;
    std::string sign = s[0] == '-' ? "-" : "";
    if (!sign.empty())
        s.erase(0, 1);
    std::size_t point = s.find('.');
    std::string d = s.substr(0, point) + s.substr(point + 1);
    std::size_t first = d.find_first_not_of('0');
    std::size_t keep = std::min(point + 15, first + 18);
    bool rest = d.find_first_not_of('0', keep + 1) != std::string::npos;
    bool up = d[keep] > '5' || (d[keep] == '5' && (rest || (d[keep - 1] - '0') % 2 == 1));
    for (std::size_t i = keep; i < d.size(); i++)
        d[i] = '0';
    for (std::size_t i = keep; up && i-- > 0;) {
        up = d[i] == '9';
        d[i] = up ? '0' : char(d[i] + 1);
    }
    if (up) {
        d = "1" + d;
        point++;
    }
    std::string whole = d.substr(0, point);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    return sign + whole + "." + d.substr(point, 15) + "\n";
}

TEST(FormatValue, MatchesTheExactExpansionBelowTenToThe25)
{
    std::mt19937_64 random(20240501);
    // Spread over the binary exponents from 2^-70 to 2^83, and odd multiples of small powers of
    // two, which meet exact ties at the 15th decimal and at the 18th digit.
    for (int i = 0; i < 200000; i++) {
        std::uint64_t r = random();
        std::uint64_t bits;
        if (i % 2 == 0) {
            std::uint64_t exponent = 1023 - 70 + (r >> 52) % 154;
            bits = (r & 0x800fffffffffffff) | exponent << 52;
        } else {
            std::uint64_t odd = (r & ((std::uint64_t(1) << ((r >> 58) % 53 + 1)) - 1)) | 1;
            int shift = static_cast<int>((r >> 53) % 24);
            bits = std::bit_cast<std::uint64_t>(static_cast<double>(odd) / double(std::uint64_t(1) << shift));
        }
        double v = std::bit_cast<double>(bits);
        if ((bits & 0x7fffffffffffffff) >= std::bit_cast<std::uint64_t>(1e25))
            continue;
        ASSERT_EQ(format_line(plain, v), reference_line(v)) << "bits 0x" << std::hex << bits;
    }
}

} // namespace

// The frame's writes (value blocks and the fault lines alike) wait out a full non-blocking
// descriptor that a caller handed down, instead of losing the bytes.
TEST(WriteAll, WaitsOutAFullNonBlockingDescriptor)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    const std::string filler(4096, 'x');
    std::size_t filled = 0;
    for (ssize_t w; (w = write(fds[1], filler.data(), filler.size())) > 0;)
        filled += static_cast<std::size_t>(w);
    ASSERT_GT(filled, 0u);

    std::string drained;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char buf[4096];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
            drained.append(buf, static_cast<std::size_t>(n));
    });
    const std::string line = "Floating point error: Domain.\n";
    EXPECT_EQ(write_all(fds[1], line.data(), line.size()), 0);
    close(fds[1]);
    reader.join();
    close(fds[0]);
    EXPECT_EQ(drained.size(), filled + line.size());
    EXPECT_EQ(drained.substr(filled), line);
}

TEST(WriteAll, ReportsTheErrorThatStopsIt)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(write_all(fds[1], "x", 1), EPIPE);
    signal(SIGPIPE, SIG_DFL);
    close(fds[1]);
    EXPECT_EQ(write_all(-1, "x", 1), EBADF);
}

// The write-error line's words: the frame's own text for each error a write or a close reports,
// so that every host prints the same line; each in the GNU C library's words, and a plain text
// with the number otherwise. Under that library, every number reads as its strerror has it.
TEST(ErrorText, EachErrorHasTheCLibraryWordsAndAnyOtherItsNumber)
{
    const struct {
        int error;
        const char *text;
    } cases[] = {
        {EPIPE, "Broken pipe"},
        {ENOSPC, "No space left on device"},
        {EIO, "Input/output error"},
        {error_quota, "Disk quota exceeded"},
        {EFBIG, "File too large"},
        {EBADF, "Bad file descriptor"},
        {EAGAIN, "Resource temporarily unavailable"},
        {EINTR, "Interrupted system call"},
        {EACCES, "Permission denied"},
        {EINVAL, "Invalid argument"},
        {EPERM, "Operation not permitted"},
        {ENXIO, "No such device or address"},
        {ECONNRESET, "Connection reset by peer"},
        {EROFS, "Read-only file system"},
        {ESTALE, "Stale file handle"},
        {ENOLCK, "No locks available"},
        {9999, "Unknown error 9999"},
        {-7, "Unknown error -7"},
        {0, "Unknown error 0"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(error_text(c.error), c.text) << c.error;
#ifdef __GLIBC__
    for (int e = 1; e < unnamed_error; ++e)
        EXPECT_EQ(std::string(error_text(e)), std::strerror(e)) << e;
#endif
}
