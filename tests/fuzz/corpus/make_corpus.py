#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpora of the fuzz targets, one file a case, into the folders beside this
script. Every boundary is worked out here in exact rational arithmetic. Run it again after
changing a case; libFuzzer adds what it finds elsewhere, never here."""
import os
import struct
from fractions import Fraction

here = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(here, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode('latin-1')
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def digits18(x, up):
    """x rounded down (or up) to 18 significant digits, as a text M e K."""
    e = 0
    while x >= 10 ** 18:
        x /= 10
        e += 1
    while x < 10 ** 17:
        x *= 10
        e -= 1
    m = x.numerator // x.denominator
    if up and Fraction(m) != x:
        m += 1
    return '%de%d' % (m, e)


def exact_decimal(x):
    """The exact decimal expansion of a dyadic rational."""
    k = 0
    while (x * 10 ** k).denominator != 1:
        k += 1
    s = str((x * 10 ** k).numerator).rjust(k + 1, '0')
    return s[:len(s) - k] + ('.' + s[len(s) - k:] if k else '')


# --- read_real -----------------------------------------------------------------------------

def read_real_seeds():
    two = Fraction(2)
    bounds = {'2p1023': two ** 1023, '2p1024': two ** 1024, '2m1074': two ** -1074,
              'dbl_max': (2 ** 53 - 1) * two ** 971,
              'dbl_max_half_ulp': (2 ** 53 - 1) * two ** 971 + two ** 969,
              'dbl_min_normal': two ** -1022, 'half_2m1074': two ** -1075}
    for name, x in bounds.items():
        write('read_real', name + '_below', digits18(x, False))
        write('read_real', name + '_above', digits18(x, True))
        write('read_real', name + '_exact', exact_decimal(x))
        write('read_real', name + '_negative', '-' + digits18(x, True))
    # The top binade rounded to 64 bits: one unit below 2^1024, which is cut to the largest
    # double, and the value that rounds up to 2^1024 itself.
    write('read_real', 'ext_below_2p1024', exact_decimal(two ** 1024 - two ** 960))
    write('read_real', 'ext_rounds_to_2p1024', exact_decimal(two ** 1024 - two ** 959))

    # Thresholds of the writer, as texts.
    for t in ['1e25', '9.99999999999999999e24', '1e39', '9.99999999999999999e38', '1e40',
              '1e15', '1e-15', '5e-16', '4.99999999999999999e-16', '1000', '999.999999999999999']:
        write('read_real', 'threshold_' + t, t)

    # 18 significant digits are used, later ones dropped without rounding but still counted
    # for the point's position.
    for i, t in enumerate(['0.12345678901234567890', '1.000000000000000009', '9999999999999999999',
                           '999999999999999999.9e-18', '123456789012345678901234567890',
                           '0.000000000000000000000123456789012345678999',
                           '1' + '0' * 17 + '9' * 300 + 'e-300', '00000000000000000000001.5']):
        write('read_real', 'digits18_%d' % i, t)

    # The grammar: blanks, signs, words, points, exponents, bytes from 128 on.
    grammar = [' \t\n\v\f\r12', '\xa012', '\x8512', '1\xff2', '12abc', '1.5e', '1.2.3', '.5', '5.',
               '-', '-x', '-0', '-0.0e5', '+INF', '-INF', '+INFINITY', 'INF', 'inf', '+inf', '+IN',
               '+NAN', '-NAN', 'NAN', '+N', '+', '.', '-.', 'e5', '.e5', '1e+', '1e-', '1E+2',
               '1e+-2', '+-1', '1 2', '', '0e999999999999999999999', '0x1p3', '1e400', '5e4932',
               '1e5000', '-1e400', '1e-400', '1e-4951', '1e-5000']
    for i, t in enumerate(grammar):
        write('read_real', 'grammar_%02d' % i, t)

    # Exponents of thousands of digits, and mantissas as long.
    write('read_real', 'long_exponent_up', '1e' + '9' * 5000)
    write('read_real', 'long_exponent_down', '1e-' + '9' * 5000)
    write('read_real', 'long_exponent_zeros', '1.5e' + '0' * 4000 + '308')
    write('read_real', 'long_exponent_zeros_down', '4.94065645841246545e-' + '0' * 4000 + '324')
    write('read_real', 'long_fraction_zeros', '0.' + '0' * 3000 + '1e3000')
    write('read_real', 'long_whole', '1' + '0' * 3000 + 'e-3000')
    write('read_real', 'long_mantissa', '7' * 4000)
    write('read_real', 'long_mantissa_point', '3.' + '1' * 4000 + 'e-1')

    # V. Paxson, A Program for Testing IEEE Decimal-Binary Conversion (1991): Tables 1 and 2,
    # stress inputs for conversion to 53-bit binary, below and above half an ulp. Row i holds
    # the two texts of i + 1 significant digits.
    paxson53 = [
        ('5e+125', '9e-265'),
        ('69e+267', '85e-37'),
        ('999e-26', '623e+100'),
        ('7861e-34', '3571e+263'),
        ('75569e-254', '81661e+153'),
        ('928609e-261', '920657e-23'),
        ('9210917e+80', '4603285e-24'),
        ('84863171e+114', '87575437e-309'),
        ('653777767e+273', '245540327e+122'),
        ('5232604057e-298', '6138508175e+120'),
        ('27235667517e-109', '83356057653e+193'),
        ('653532977297e-123', '619534293513e+124'),
        ('3142213164987e-294', '2335141086879e+218'),
        ('46202199371337e-72', '36167929443327e-159'),
        ('231010996856685e-73', '609610927149051e-255'),
        ('9324754620109615e+212', '3743626360493413e-165'),
        ('78459735791271921e+49', '94080055902682397e-242'),
        ('272104041512242479e+200', '899810892172646163e+283'),
        ('6802601037806061975e+198', '7120190517612959703e+120'),
        ('20505426358836677347e-221', '25188282901709339043e-252'),
        ('836168422905420598437e-234', '308984926168550152811e-52'),
        ('4891559871276714924261e+222', '6372891218502368041059e+064'),
    ]
    for i, (below, above) in enumerate(paxson53):
        write('read_real', 'paxson53_below_%02d' % i, below)
        write('read_real', 'paxson53_above_%02d' % i, above)

    # R. Regan, Exploring Binary (2011): the texts that hung two well-known converters, at the
    # edge of the normal range, and the smallest denormal's half-way point.
    for i, t in enumerate(['2.2250738585072011e-308', '2.2250738585072012e-308',
                           '2.4703282292062327e-324', '2.4703282292062328e-324',
                           '4.9406564584124654e-324', '1.7976931348623158e308',
                           '1.7976931348623159e308', '9007199254740993', '1e23', '0.1']):
        write('read_real', 'regan_%d' % i, t)

    for i, t in enumerate(extended_ties()):
        write('read_real', 'ext_tie_%d' % i, t)
    for i, (t, _) in enumerate(extended_hard_cases()):
        write('read_real', 'ext_hard_%02d' % i, t)


def extended_ties():
    """18-digit texts that lie exactly half-way between two 64-bit significands: M·10^e with
    the odd part of M·5^e between 2^64 and 2^65."""
    out = []
    for e in range(27, 40):
        for odd in range(1, 200, 2):
            w = odd * 5 ** e
            if 2 ** 64 <= w < 2 ** 65 and odd % 5:
                out.append('%de%d' % (odd, e))
                break
    return out


def convergents(x):
    p0, q0, p1, q1 = 0, 1, 1, 0
    while True:
        a = x.numerator // x.denominator
        p0, q0, p1, q1 = p1, q1, a * p1 + p0, a * q1 + q0
        yield p1, q1
        frac = x - a
        if frac == 0:
            return
        x = 1 / frac


def extended_hard_cases(count=24):
    """18-digit decimals closest to half-way between two 64-bit significands (the search of
    Paxson's paper, by continued fractions): M·10^e·2^(64-b) near an odd integer, for each
    decimal exponent e across the double range and each binade 2^b that M·10^e can reach."""
    found = []
    for e in range(-340, 291):
        lo, hi = Fraction(10 ** 17) * Fraction(10) ** e, Fraction(10 ** 18) * Fraction(10) ** e
        b_lo = lo.numerator.bit_length() - lo.denominator.bit_length() - 1
        for b in range(b_lo, b_lo + 5):
            beta = Fraction(10) ** e * Fraction(2) ** (64 - b)
            for p, q in convergents(beta):
                if q >= 10 ** 18:
                    break
                for k in range(1, 40, 2):
                    m = q * k
                    if m < 10 ** 17 or m >= 10 ** 18 or (p * k) % 2 == 0:
                        continue
                    x = m * Fraction(10) ** e
                    if not (Fraction(2) ** b <= x < Fraction(2) ** (b + 1)):
                        continue
                    if x < Fraction(2) ** -1074 or x >= Fraction(2) ** 1024:
                        continue
                    distance = abs(m * beta - p * k) / 2  # from half-way, in ulps
                    if distance != 0:
                        found.append((distance, '%de%d' % (m, e)))
    found.sort()
    return [(t, d) for d, t in found[:count]]


# --- read_long -----------------------------------------------------------------------------

def read_long_seeds():
    cases = ['4294967297', '2147483648', '-2147483649', '2147483647', '-2147483648', '-1',
             '65536', '32768', '70000', '65539', '-32769', '2.5', '1e3', ' \t+7', '\xa07', '-',
             '', '+-5', '-0', '18446744073709551616', '99999999999999999999999',
             '0000000000000000000000000000004294967295', '1' + '0' * 5000, '9' * 5000,
             '-' + '7' * 3000, '+INF', '12\x8034']
    for i, t in enumerate(cases):
        write('read_long', 'case_%02d' % i, t)


# --- format_value --------------------------------------------------------------------------

def bits_of(x):
    return struct.pack('<d', x)


def next_up(x):
    n = struct.unpack('<q', struct.pack('<d', x))[0]
    return struct.unpack('<d', struct.pack('<q', n + 1 if x >= 0 else n - 1))[0]


def next_down(x):
    n = struct.unpack('<q', struct.pack('<d', x))[0]
    return struct.unpack('<d', struct.pack('<q', n - 1 if x > 0 else n + 1))[0]


def format_value_seeds():
    values = {'zero': 0.0, 'minus_zero': -0.0, 'tiniest': 5e-324, 'dbl_max': 1.7976931348623157e308,
              'dbl_min_normal': 2.2250738585072014e-308, 'two_1023': 2.0 ** 1023,
              'two_53': 2.0 ** 53, 'two_64': 2.0 ** 64, 'one': 1.0, 'half': 0.5,
              'ten_100': 1e100, 'ten_99': 1e99, 'below_1000': 999.9999999999999,
              'below_one': 0.9999999999999999, 'fifteenth_half': 5e-16, 'e18': 1e18}
    for p in [3, 15, 17, 18, 22, 23, 24, 25, 26, 38, 39, 40, 41]:
        values['ten_%d' % p] = float('1e%d' % p)
    for name, x in list(values.items()):
        if x > 0 and x != 5e-324:
            values[name + '_down'] = next_down(x)
            values[name + '_up'] = next_up(x)
    values['minus_tiny'] = -1e-17
    values['minus_half_unit'] = -4.9e-16
    # Exact ties: at the 15th decimal (odd multiples of 2^-16 below 1000) and at the 18th
    # significant digit (odd multiples of 2^-15 from 1000 to 10^4).
    for k in [1, 3, 65535999, 32769]:
        values['tie15_%d' % k] = k / 65536
    for k in [1000 * 32768 + 1, 1000 * 32768 + 3, 9999 * 32768 + 32767]:
        values['tie18_%d' % k] = k / 32768
    for name, x in values.items():
        write('format_value', name, bits_of(x))
        write('format_value', 'neg_' + name, bits_of(-x))
    for name, pattern in {'inf': 0x7ff0000000000000, 'nan': 0x7ff8000000000000,
                          'nan_payload': 0x7ff0000000000001, 'neg_inf': 0xfff0000000000000,
                          'neg_nan': 0xfff8000000000000}.items():
        write('format_value', name, struct.pack('<Q', pattern))


# --- tool runs -----------------------------------------------------------------------------

def tool_seeds():
    runs = {
        'cyclix': ['0 1 8', '1 1 4', '0 1.0 32767', '1 1000 8', '0 +INF 8', '1 +INF 4', '1 -INF 3',
                   '0 +NAN 3', '1 1e400 8', '65537 1 4', '0 -0 4', '0 1 65540', '0 1 40000',
                   '0 -1 1', '', '1', '0 1', '0 1 2 3'],
        'pulsix': ['1 -1 4 8 0', '1 -1 4 8 1', '1 -1 4 8 0.5', '1 -1 4 8 -1', '5 1 1 4 0',
                   '1 0 5 3 1', '1 0 0 4 1', '1 0 -2 2 1', '1 0 0 0 1', '1 -1 32767 32767 0',
                   '1 1 32767 0 0', '1 0 4 8 0.99999999999999999', '10 0 4 8 -1e308',
                   '0 1e308 1 2 3', '+INF 0 4 8 1', '+INF 0 4 8 2', '+INF +INF 1 2 0',
                   '1 +INF 40 80 0', '+NAN 1 2 4 0.5', '1 2 3 4', '1 2 3 4 5 6'],
        'rampix': ['1 2 3 8', '2 0 0 4', '2 4 0 4', '1 -3 5 8', '1 3 -5 8', '1 2.9999999999999999 0 4',
                   '1 1e2 1e2 8', '1 65538 0 4', '1 1e19 1 4', '1 +INF 1 4', '1 -NAN 1 4',
                   '+INF 1 1 4', '-1 3 0 4', '1 30000 30000 32767', '1 100 100 32767',
                   '1.7976931348623157e308 0 -1000 32767', '1 2 3', '1 2 3 4 5'],
        'noisix': ['0 1 3 1', '0 1 24 1', '10 5 14 1', '0 1 32767 1', '0 1 2 0', '0 1 3 2147483647',
                   '0 1 3 -1', '0 1 65539 2147483646', '0 1 32768 1', '+INF -INF 5 1',
                   '+INF 1 3 1', '1 +INF 3 1', '1e308 1e308 10 1', '1e308 -1e308 10 1',
                   '+NAN 1 2 3', '5 0 3 99', '0 1 3', '0 1 3 1 1'],
    }
    for tool, lines in runs.items():
        for i, line in enumerate(lines):
            write('run_' + tool, 'args_%02d' % i, '\0'.join(line.split(' ')) if line else '')


if __name__ == '__main__':
    read_real_seeds()
    read_long_seeds()
    format_value_seeds()
    tool_seeds()
    for t, d in extended_hard_cases():
        print('%-28s %.3g ulp from half-way' % (t, float(d)))
