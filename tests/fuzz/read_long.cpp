// SPDX-License-Identifier: MIT
// read_long and read_count on arbitrary bytes: the digits taken modulo 2^32 (worked out here in
// chunks of nine digits, and checked against the C library while the digits fit), the count as
// the low 16 bits, and agreement with read_real on short integers.
#include "fuzz_check.h"

#include <cstdint>
#include <cstring>

namespace {

std::uint32_t model(const char *text, std::size_t &significant)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        p++;
    while (*p == '0')
        p++;
    significant = 0;
    std::uint64_t v = 0; // kept below 2^32
    while (*p >= '0' && *p <= '9') {
        std::uint64_t chunk = 0, scale = 1;
        for (int i = 0; i < 9 && *p >= '0' && *p <= '9'; i++, p++, significant++) {
            chunk = chunk * 10 + (*p - '0');
            scale *= 10;
        }
        v = (v * scale + chunk) & 0xffffffffu;
    }
    return negative ? static_cast<std::uint32_t>(0x100000000ull - v) : static_cast<std::uint32_t>(v);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    run_environment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    traps_on();
    const std::int32_t v = read_long(text.c_str());
    const count c = read_count(text.c_str());
    if (traps_off())
        fail("a fault flag was raised", text);

    const std::string shown = "text [" + text.substr(0, 200) + "] read_long " + std::to_string(v) +
                              " read_count " + std::to_string(c);
    std::size_t significant = 0;
    const std::uint32_t want = model(text.c_str(), significant);
    if (static_cast<std::uint32_t>(v) != want)
        fail("read_long is the digits modulo 2^32", shown + " want " + std::to_string(want));
    if (c != static_cast<count>(static_cast<std::uint16_t>(want)))
        fail("read_count is the low 16 bits of read_long", shown);
    if (significant <= 18) {
        const long long library = std::strtoll(text.c_str(), nullptr, 10);
        if (static_cast<std::uint32_t>(library) != want)
            fail("read_long agrees with strtoll modulo 2^32", shown);
        // A short integer text is the same number to the real reader.
        char *end = nullptr;
        std::strtoll(text.c_str(), &end, 10);
        const bool digits_end = end != text.c_str() && end[-1] >= '0' && end[-1] <= '9';
        if (significant <= 9 && digits_end && *end != '.' && *end != 'e' && *end != 'E' &&
            static_cast<long double>(library) != read_real(text.c_str()))
            fail("read_real reads a short integer as read_long does", shown);
    }
    return 0;
}
