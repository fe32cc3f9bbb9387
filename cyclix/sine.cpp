// SPDX-License-Identifier: MIT
// sine and cosine in fixed point. The angle is reduced by quarter turns, exactly: x − k·π/2
// against a 256-bit π/2, which keeps the relative precision of a remainder as small as the
// 6·10^-17 at the double nearest π/2. The remainder r, 0 ≤ |r| ≤ π/4, is split as r_i + h with
// r_i = i/256 and |h| ≤ 1/512; then
//     sin r = sin r_i·cos h + cos r_i·sin h,   cos r = cos r_i·cos h − sin r_i·sin h,
// with sin r_i and cos r_i from a table and sin h = h·S(h²), cos h = C(h²) from their Taylor
// series. The quick way evaluates short series in 64-bit words and is within 2^-78; where that
// cannot decide the rounding to 64 bits, the exact way evaluates longer series in 128-bit words
// and is within 2^-121. For i = 0 the sine is h·S(h²) with h normalised, so that a tiny result
// keeps its relative precision. The bounds are derived beside their test, tests/unit_sine.cpp.
#include "sine.h"

#include <algorithm>
#include <bit>

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr u128 q(u64 hi, u64 lo) { return u128(hi) << 64 | lo; }

// Fixed point with 127 fraction bits: one is 2^127. The product is truncated; it lies below
// the exact one by less than 4·2^-127.
constexpr u128 one = u128(1) << 127;
inline u128 mul(u128 a, u128 b)
{
    const u64 a1 = a >> 64, a0 = a, b1 = b >> 64, b0 = b;
    return (u128(a1) * b1 << 1) + (u128(a1) * b0 >> 63) + (u128(a0) * b1 >> 63);
}

int leading_zeros(u128 m)
{
    const u64 high = m >> 64;
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<u64>(m));
}

// The top 64 bits of the 128-bit product, truncated.
inline u64 mul_high(u64 a, u64 b) { return (u128(a) * b) >> 64; }

// k·π/2 for k = 0 … 5 in units of 2^-253, rounded to nearest, least significant word first.
constexpr u64 quarter_turns[6][4] = {
    {0x0000000000000000, 0x0000000000000000, 0x0000000000000000, 0x0000000000000000},
    {0x0082efa98ec4e6c9, 0x4a4093822299f31d, 0x313198a2e0370734, 0x3243f6a8885a308d},
    {0x0105df531d89cd91, 0x948127044533e63a, 0x62633145c06e0e68, 0x6487ed5110b4611a},
    {0x0188cefcac4eb45a, 0xdec1ba8667cdd957, 0x9394c9e8a0a5159c, 0x96cbe3f9990e91a7},
    {0x020bbea63b139b22, 0x29024e088a67cc74, 0xc4c6628b80dc1cd1, 0xc90fdaa22168c234},
    {0x028eae4fc9d881eb, 0x7342e18aad01bf91, 0xf5f7fb2e61132405, 0xfb53d14aa9c2f2c1},
};

// The same in units of 2^-125, for the quick way.
constexpr u128 quarter_turns_short[6] = {
    q(0x0000000000000000, 0x0000000000000000), q(0x3243f6a8885a308d, 0x313198a2e0370734),
    q(0x6487ed5110b4611a, 0x62633145c06e0e69), q(0x96cbe3f9990e91a7, 0x9394c9e8a0a5159d),
    q(0xc90fdaa22168c234, 0xc4c6628b80dc1cd1), q(0xfb53d14aa9c2f2c1, 0xf5f7fb2e61132405),
};

// The bits of the largest doubles below π/4, 3π/4, 5π/4, 7π/4 and 9π/4: a positive double
// above the j-th lies nearer to a larger multiple of π/2. Positive doubles order as their bits.
constexpr u64 octant_edges[5] = {0x3fe921fb54442d18, 0x4002d97c7f3321d2, 0x400f6a7a2955385e,
                                 0x4015fdbbe9bba775, 0x401c463abeccb2bb};

// sin(i/256) and cos(i/256) for i = 0 … 201, with 127 fraction bits, rounded to nearest.
constexpr u128 table[202][2] = {
    {q(0x0000000000000000, 0x0000000000000000), q(0x8000000000000000, 0x0000000000000000)},
    {q(0x007fffeaaaabbbbb, 0xb53b53cc593724c6), q(0x7fffc00005555527, 0xd27df7df7ba8158c)},
    {q(0x00ffff5555777774, 0x3743a27309108086), q(0x7fff0000555549f4, 0xa01a0196dada0c19)},
    {q(0x017ffdc0010332fb, 0xa8417506bf093579), q(0x7ffdc001afff7e66, 0x7b3a81930487d460)},
    {q(0x01fffaaaaeeeed4e, 0xd549c6560f889ee5), q(0x7ffc000555527d28, 0xa28a03a5ef356723)},
    {q(0x027ff595625aa2ea, 0x8cd990c56667531f), q(0x7ff9c00d054a7b93, 0x10f68706cd345732)},
    {q(0x02ffee0020664aa0, 0xf7f15a8a9399b39c), q(0x7ff7001affdf99ae, 0x6dae86977bcf24ae)},
    {q(0x037fe36af0b1d06e, 0xf906119527815be3), q(0x7ff3c0320503a23c, 0x1c17a81d2d07dedc)},
    {q(0x03ffd555dddd0dd1, 0x95fc826eda8f232b), q(0x7ff00055549f4ac4, 0xabb6d2764a4a37dd)},
    {q(0x047fc340f607bf1b, 0x74e4aa1f4c7f57cf), q(0x7febc088ae8ef3af, 0x67fb003c052313cf)},
    {q(0x04ffacac4b51754a, 0x762a101e8e08a324), q(0x7fe700d0529ee866, 0x47d2f9b166fc7da8)},
    {q(0x057f9117f45983dd, 0x7a6e37a237937788), q(0x7fe1c13100871f89, 0xfce9b66d273b529e)},
    {q(0x05ff70040cbeea2a, 0x66420b916686623b), q(0x7fdc01aff7e67b3a, 0x6254fcdb950a0c1b)},
    {q(0x067f48f0b5a037b4, 0x7a72ea2d0537d108), q(0x7fd5c252f83d8978, 0x0a6d6b9aac93238b)},
    {q(0x06ff1b5e161b6b03, 0x1c9fa07b7e46c206), q(0x7fcf032040e8c4a4, 0x2b6deee07331c72a)},
    {q(0x077ee6cc5bcdca79, 0x314934c9c0624fa2), q(0x7fc7c41e911a5424, 0xaa5a3aac27ab892b)},
    {q(0x07feaabbbb53b6ad, 0x2e92cd97b496a565), q(0x7fc0055527d34d32, 0x8387b99426f10adc)},
    {q(0x087e66ac70c875c2, 0x1563490c91885851), q(0x7fb7c6cbc3dc73d9, 0x4ff9f7b8cec4b791)},
    {q(0x08fe1a1ec045f741, 0x859a32188361b3fa), q(0x7faf088aa3be7c2f, 0x269269ea98ee278e)},
    {q(0x097dc492f6648ff7, 0x2988a4b5da247fbc), q(0x7fa5ca9a85b9cbcc, 0x97db0a98556f5ab6)},
    {q(0x09fd658968baad4d, 0xbcdd5acd72e93c65), q(0x7f9c0d04a7bdbb8d, 0x02f320da41a5f031)},
    {q(0x0a7cfc82765c7fad, 0xfbb17f19b4ebed54), q(0x7f91cfd2c75f59a0, 0x01dd2227ed434e86)},
    {q(0x0afc88fe885b9b5f, 0xcf61fa82ddfbb737), q(0x7f87130f21cfabf5, 0x2b1b7d41dafec53f)},
    {q(0x0b7c0a7e12468f6e, 0x185eb1d864966e67), q(0x7f7bd6c473d1730b, 0xe62fbce5be7cf91c)},
    {q(0x0bfb808192a8720d, 0x7e168c00280d0804), q(0x7f701afdf9ae6d31, 0x902b535f8db59470)},
    {q(0x0c7aea8993886206, 0xb8a411b79f21ee10), q(0x7f63dfc76f2c1a38, 0xad1305567a4a3c5f)},
    {q(0x0cfa4816aae8fca4, 0xd2dafd583b82bff7), q(0x7f57252d0f7fffb4, 0x625cd2c1b41ccb5b)},
    {q(0x0d7998a97b47c7a7, 0xeed317ba47e16803), q(0x7f49eb3b95436dc3, 0xf64be936b4128f78)},
    {q(0x0df8dbc2b41c8ebd, 0x23083bd4998f94ac), q(0x7f3c32003a66c47a, 0x8f5e1b461ab08d95)},
    {q(0x0e7810e31258b3fc, 0x12a2411809d81f27), q(0x7f2df988b82439ef, 0xee620ded0434edc4)},
    {q(0x0ef7378b60e672ea, 0xf071d048e98d590d), q(0x7f1f41e346f22107, 0x5d2447db685086d9)},
    {q(0x0f764f3c79281589, 0xa9a8bac43fb33edc), q(0x7f100b1e9e74b0fa, 0x8aeb0f1dbe8ae018)},
    {q(0x0ff5577743771ae5, 0x034d43390fc4fc2d), q(0x7f005549f56f4db6, 0x8f35094efb78c673)},
    {q(0x10744fbcb7a34eb2, 0x83dfd2ee46e5afd5), q(0x7ef0207501b55119, 0xca5c619c11453acc)},
    {q(0x10f3378ddd71d176, 0x11a1c93c3e7939d7), q(0x7edf6caff81a5521, 0xdadf4f65ab1316a6)},
    {q(0x11720e6bcd1c10b2, 0x3d625cf5ccdc08cc), q(0x7ece3a0b8c61ff19, 0x5d1eb910d187ad0d)},
    {q(0x11f0d3d7afceaea4, 0x41abd9a2596d28bd), q(0x7ebc8898f12f4bd5, 0xaa63d98bb12e9661)},
    {q(0x126f8752c028590c, 0xce9fccab070b37ea), q(0x7eaa5869d7f35d15, 0x4aedc530b8fd8da9)},
    {q(0x12ee285e4ab88e86, 0xcbc3e8847ea1c67b), q(0x7e97a99070dbc810, 0x4da6ed17cc7bce55)},
    {q(0x136cb67bae7e51ed, 0x4a736c7a01f327b5), q(0x7e847c1f6ac0654c, 0x36f0cfac1a1fcefe)},
    {q(0x13eb312c5d66cb51, 0xf599ad9b2e43eaca), q(0x7e70d029f310a1c5, 0xb6b063b74622df85)},
    {q(0x146997f1dccbd605, 0x5dc9de7b6a930af6), q(0x7e5ca5c3b5c05182, 0xd46ff943b089a966)},
    {q(0x14e7ea4dc5f27b32, 0x93b65580e5f82135), q(0x7e47fd00dd3403a0, 0xbf02cb1586cfef90)},
    {q(0x156627c1c689588f, 0x96764183281c6c39), q(0x7e32d5f6122cd7f0, 0xeb9acd6d99b3e611)},
    {q(0x15e44fcfa126f2a4, 0x2ef3e701d928a4a9), q(0x7e1d30b87bb3d639, 0xaeb1eccd4ea1cf0f)},
    {q(0x166261f92dc7f228, 0xe64711606710960c), q(0x7e070d5dbf04c72e, 0xf7846b17dec03e80)},
    {q(0x16e05dc05a4d4bff, 0xd9a746e8fc6dcefc), q(0x7df06bfbff788f38, 0x5521dc55fa7b522c)},
    {q(0x175e42a72afa5349, 0x44076ef8f7849c19), q(0x7dd94ca9de6f0b19, 0xea4cf0460f466766)},
    {q(0x17dc102fbaf2b515, 0xab50e23c97c2b12c), q(0x7dc1af7e7b386e96, 0x737f3c9234bf750a)},
    {q(0x1859c5dc3cb85d37, 0xb5963762a654e129), q(0x7da9949172fe2521, 0x006d1ee03240d21c)},
    {q(0x18d7632efaa943b7, 0xc17674d11ab38992), q(0x7d90fbfae0ab34b5, 0x80560ff14562febb)},
    {q(0x1954e7aa577d226b, 0x74478ac0d203aae8), q(0x7d77e5d35cd422ef, 0xbe46e3be1d757643)},
    {q(0x19d252d0cec31233, 0x887b016226fa7d29), q(0x7d5e5233fd9e5c78, 0xe834f80ec7519d6f)},
    {q(0x1a4fa424f55f0f62, 0x3f09846a8953eec9), q(0x7d44413656a71ee4, 0x3982bdbc8d050991)},
    {q(0x1accdb297a0764cc, 0xef895052642b0ef1), q(0x7d29b2f478e9e513, 0xdf0edaebb57326cc)},
    {q(0x1b49f76125c1fd0b, 0x4be864c358c8ab3a), q(0x7d0ea788f2a6563f, 0xa866e08bd1907e44)},
    {q(0x1bc6f84edc619967, 0x0695a9ec32ac1723), q(0x7cf31f0ecf45b7b7, 0x9714b5d72daf6ce1)},
    {q(0x1c43dd759d02edfe, 0xa433d1cfb99da419), q(0x7cd719a1973fe17c, 0xda41f3feef879a86)},
    {q(0x1cc0a6588289a29e, 0x5cbd90de0e53519c), q(0x7cba975d4fffb5cc, 0x4215f56d582a5499)},
    {q(0x1d3d527ac41d37d2, 0x0b4cb770bd97e13d), q(0x7c9d985e7bc71bb5, 0xb341d9e10d28479f)},
    {q(0x1db9e15fb5a5cfb3, 0x477ca4ce40f86cb3), q(0x7c801cc219927cdc, 0xa020b60cc25b65f7)},
    {q(0x1e36528ac848d9f6, 0xdfa460634e00e4c8), q(0x7c6224a5a4fbc67e, 0x09a9156b33133307)},
    {q(0x1eb2a57f8ae5a2bd, 0x07e542a34c55d198), q(0x7c43b027161cedd9, 0x072762c1282cd3c5)},
    {q(0x1f2ed9c1aa91c3a7, 0xaf485fbcf523b1bf), q(0x7c24bf64e171f817, 0x50563a9bed863ea5)},
    {q(0x1faaeed4f31576ba, 0x89debdc7351e8b1b), q(0x7c05527df7ba85d3, 0xc1e99e5cafca7c52)},
    {q(0x2026e43d4f67ca88, 0x7d0ea88318a9b4cb), q(0x7be56991c5dae25d, 0x5103f990daea081c)},
    {q(0x20a2b97eca2ab732, 0x39eb101389c46ea4), q(0x7bc504c034bc96d5, 0x5e4f7212c8dbe2d3)},
    {q(0x211e6e1d8e2713b9, 0xf0a0af68604e60e6), q(0x7ba42429a92e8148, 0xd59a9171632192dd)},
    {q(0x219a019de6c86b30, 0x27af9b60ea5c2229), q(0x7b82c7ef03c46fe4, 0x02dc7f443c4f27a1)},
    {q(0x221573844098b13d, 0xe1ceb52fc2044f30), q(0x7b60f031a0b64061, 0x816a4456fab744ea)},
    {q(0x2290c35529bbd590, 0x5df92927a971d035), q(0x7b3e9d1357be83d5, 0x25eb6a157c600340)},
    {q(0x230bf095526b35aa, 0xde44862c9139ef2b), q(0x7b1bceb67bf8a6f4, 0x3f4044951561ecd9)},
    {q(0x2386fac98d70eca3, 0x03b7f06e7fa3ff19), q(0x7af8853ddbbe9efd, 0x060ed45abc213c19)},
    {q(0x2401e176d0a3004c, 0x6f725a3bd61ec82e), q(0x7ad4c0ccc0861b5f, 0x8e0bf40f4dfa312d)},
    {q(0x247ca422355e6b58, 0x7bfe6588073d0d93), q(0x7ab08186eebd3c4b, 0x0754fa51963290ab)},
    {q(0x24f74250f90203ef, 0x04be75aa7e5020da), q(0x7a8bc790a5a6ce42, 0x99499d82fe92da61)},
    {q(0x2571bb887d693e45, 0x54e267cb601a8cdd), q(0x7a66930e9f360add, 0x9b4e43ac31869560)},
    {q(0x25ec0f4e4966cab8, 0x7b5a3de9fe217199), q(0x7a40e4260fe9ded7, 0x6ab38072270b2915)},
    {q(0x26663d28093f0ef0, 0x65b5a061816328fc), q(0x7a1abafca6a7b593, 0x97afdbb58a695325)},
    {q(0x26e0449b8f227991, 0x48d74fcee0bef084), q(0x79f417b88c95ca3b, 0x9de49a2dd04e466f)},
    {q(0x275a252ed3a7b001, 0x03d550487839a714), q(0x79ccfa8064f4fe9b, 0xd74cab931ed5c43c)},
    {q(0x27d3de67f64595c6, 0x4f4a9981dc98bf18), q(0x79a5637b4cfa37e5, 0xd2b59d4ff36776ca)},
    {q(0x284d6fcd3dcd2d07, 0xb1c547d1d3050cca), q(0x797d52d0dba7417e, 0xb0fd02fc8bb9c074)},
    {q(0x28c6d8e518e34fb0, 0x58dc81b67962f9bb), q(0x7954c8a921a33600, 0xa640b4f7f7bedd00)},
    {q(0x294019361e7a40c1, 0x1dd35d8475641610), q(0x792bc52ca9126e97, 0x35fd17597cce633a)},
    {q(0x29b930470e4b1554, 0x2481e40f593db65e), q(0x79024884756df8de, 0x3ab9d663cf449018)},
    {q(0x2a321d9ed14ef4d9, 0xab8aaf77879997da), q(0x78d852da035a936c, 0x4362aff56e4686e6)},
    {q(0x2aaae0c47a383014, 0xcdaa70975dbe1199), q(0x78ade457487f3131, 0x49be81a8fd2cd8b2)},
    {q(0x2b23793f45eb2e5f, 0x1d2eb0ff832b9148), q(0x7882fd26b35b03d3, 0x3ea2702139290222)},
    {q(0x2b9be6969bf730ba, 0x2c5a49d0e8feecd3), q(0x78579d732b1b0d32, 0x61811c2a8d5f571f)},
    {q(0x2c1428520f0eea36, 0x3fb017512266dde0), q(0x782bc5680f6f383f, 0xd1ce04ee35cc257f)},
    {q(0x2c8c3df95d80ed35, 0x91c743a1465cd4c8), q(0x77ff7531385ef951, 0x415af2903960c850)},
    {q(0x2d04271471afed13, 0xbb6fedddaa98eba6), q(0x77d2acfaf61d761d, 0x2758198c93c516a1)},
    {q(0x2d7be32b628ad3b8, 0xfe8acafa192048cc), q(0x77a56cf210dd358b, 0x4bf71c7de422e168)},
    {q(0x2df371c67404aaa1, 0x5e0a774ed069b242), q(0x7777b543c8a35785, 0xfcdcaf517505606a)},
    {q(0x2e6ad26e178c56df, 0x9a215eea93f11b2b), q(0x7749861dd51a54f8, 0xb28bec1dde4fa23b)},
    {q(0x2ee204aaec8427a4, 0x54a33ad124c6f2ec), q(0x771adfae65644829, 0x66c8eedb9a69d23f)},
    {q(0x2f590805c0b936d1, 0xcf1cf54f92e03a71), q(0x76ebc2241fecbd9a, 0x5395924f2ff78f41)},
    {q(0x2fcfdc0790da9b24, 0xe2192a052871162a), q(0x76bc2dae223a0da2, 0x49e2b5e5ce99c50b)},
    {q(0x3046803988f06b7b, 0xfb723934d9cbb2f1), q(0x768c227c00be3eea, 0x4659d29febefe742)},
    {q(0x30bcf42504d292c5, 0x2074dafd6701f293), q(0x765ba0bdc6a771ff, 0x61bd5d2039d52479)},
    {q(0x31333753909f741c, 0x1fef1753c7bf58d4), q(0x762aa8a3f5afd628, 0xb14a0d7589a84662)},
    {q(0x31a9494ee9325ea2, 0x501753b3192ec554), q(0x75f93a5f85ed27b1, 0x223f2b5049b133cc)},
    {q(0x321f29a0fc99d099, 0x647d979751290547), q(0x75c75621e59fb7d5, 0xd23ff84c4538517e)},
    {q(0x3294d7d3ea8d894b, 0x18f60cbe05420509), q(0x7594fc1cf900fe89, 0xdc9bcb413c8b53c8)},
    {q(0x330a537204e46947, 0x9f9ee715bfbc1751), q(0x75622c831a11b641, 0x0ab4f0cd588b7b9d)},
    {q(0x337f9c05d00a2084, 0xf1cd1905851fd2ff), q(0x752ee787186781f3, 0x4bb77858f61328b0)},
    {q(0x33f4b11a0374a9e9, 0x55ca51a21e95b7dc), q(0x74fb2d5c38fa1d8b, 0x4d9843b2bf4c6697)},
    {q(0x346992398a1993cb, 0x9de3895e62666ee2), q(0x74c6fe3635f018f3, 0x06e9844e5ee8c53b)},
    {q(0x34de3eef82e314f3, 0xd851a4324a767e62), q(0x74925a493e6b1df1, 0x7673d6927fed74cf)},
    {q(0x3552b6c74124eda7, 0x5b053b0ff1fcf2ad), q(0x745d41c9f653c10d, 0x52b1ec1a48db0809)},
    {q(0x35c6f94c4d11144b, 0x4a533e4609891f62), q(0x7427b4ed7624dda8, 0xd847bc2c5baad4ee)},
    {q(0x363b060a642c2d28, 0xede9a33057362956), q(0x73f1b3e94ab67d8b, 0x5b5508f2a0ce6803)},
    {q(0x36aedc8d79c1ccdf, 0x5c517ce6f4489620), q(0x73bb3ef375084c0d, 0xb4153b6bf481df01)},
    {q(0x37227c61b758850e, 0x3a96849e007a6a3e), q(0x738456426a0b951f, 0x139bb31109a14f0a)},
    {q(0x3795e5137d25bac5, 0x8372fdc6d55df052), q(0x734cfa0d126cd058, 0x41a3345b6a7dc7dd)},
    {q(0x3809162f62814646, 0x7f99d5fa7e9a0666), q(0x73152a8aca5cb853, 0xb858aea0ea607242)},
    {q(0x387c0f423658dba2, 0x4f67ab086ee2f10b), q(0x72dce7f36158ee81, 0x86c4aa1595e7c01f)},
    {q(0x38eecfd8ffa33bc2, 0x9d65cb854fb394e3), q(0x72a4327f19f42bae, 0x55fade872e78d8d4)},
    {q(0x39615780fdd32d69, 0x48a018c1fd83e2e1), q(0x726b0a66a99dfd75, 0x60844703577db7fb)},
    {q(0x39d3a5c7a94a3db4, 0x0dd7b494759fd811), q(0x72316fe3386a10d5, 0x9e8d0ac8091478a3)},
    {q(0x3a45ba3ab3cb47b1, 0x6f1861caaf00667d), q(0x71f7632e60d70a22, 0xdc3c5587a096ac38)},
    {q(0x3ab7946808ecc294, 0x52253afe14e3bcdf), q(0x71bce4822f94ea8b, 0xe24045524be102be)},
    {q(0x3b2933ddce8ad614, 0x0792a7dee83c809c), q(0x7181f419234b036f, 0x4b02f8b98dc938e5)},
    {q(0x3b9a982a65393486, 0xa6370b8feccf359d), q(0x7146922e2c5d77b9, 0x112f11955e001e22)},
    {q(0x3c0bc0dc68b4ba43, 0xe0e14d78ea4ac367), q(0x710abefcacb24b83, 0x56213e03ac68e8ad)},
    {q(0x3c7cad82b054d1de, 0xb6fbdecc0ee1c631), q(0x70ce7ac077760235, 0x50a117d3a403f678)},
    {q(0x3ced5dac4f7c9cc4, 0x9bebff1fabf54010), q(0x7091c5b5d0dfcb5b, 0xc5bd78d136cb58ef)},
    {q(0x3d5dd0e8960bdfd0, 0xec9786c9fb06f6cd), q(0x7054a0196df53e76, 0xdeeeced17d7d6cc3)},
    {q(0x3dce06c710cfb363, 0xc6872a851a15ab56), q(0x70170a28744da5f9, 0xa1ac93aee951cd85)},
    {q(0x3e3dfed789f2f68b, 0x9097c53a92dfd88a), q(0x6fd9042079d4d9b7, 0xbd71628a9a14485b)},
    {q(0x3eadb8aa096e84d0, 0xc21a7e32f4040553), q(0x6f9a8e3f848da8fe, 0xd5bac3d815603baf)},
    {q(0x3f1d33ced5792e33, 0xb2a15e5a014684b2), q(0x6f5ba8c40a53d498, 0xdde6446084e6a0e3)},
    {q(0x3f8c6fd672f770ec, 0x7a83d9751214e38a), q(0x6f1c53ecf09d98f5, 0x8ce45036187e46e8)},
    {q(0x3ffb6c51a5eaf47d, 0x2a64ba416da8acf0), q(0x6edc8ff98c3cc8b9, 0x5e92296851c44fa9)},
    {q(0x406a28d171e1c5a6, 0xdeb08435ee05353d), q(0x6e9c5d29a11f77f1, 0x0826bb5604c4b7a7)},
    {q(0x40d8a4e71a6552d2, 0x73287c684fea6b55), q(0x6e5bbbbd62103828, 0xb4798f1f5bc0674e)},
    {q(0x4146e0242369287d, 0xda1ae5be3c369669), q(0x6e1aabf57075e5a6, 0xcc07549db1522564)},
    {q(0x41b4da1a51b96d3f, 0x5ae4538ff1b670f0), q(0x6dd92e12dc13060a, 0x7b73de4c764c8db8)},
    {q(0x4222925bab691cf0, 0x3bc0093b3365569d), q(0x6d97425722c4b88e, 0x99e5a6d935e89505)},
    {q(0x4290087a78400290, 0x9bc5ec6eb0a3a9e8), q(0x6d54e90430413831, 0xfef28e04f42af4ca)},
    {q(0x42fd3c0942287076, 0x833b5a57f90dfdf4), q(0x6d12225c5dd5f006, 0xc5f001c30a053ad1)},
    {q(0x436a2c9ad59cb65a, 0x7210f4116f72a79b), q(0x6cceeea2722521ea, 0x6a51d1f6ca902083)},
    {q(0x43d6d9c2421454d3, 0xf689f2fdd82b7577), q(0x6c8b4e19a0e31fe9, 0x165a0b00a4828195)},
    {q(0x44434312da70edd9, 0x1899880998112939), q(0x6c4741058a93188e, 0xeab0f7de060d4d2a)},
    {q(0x44af6820356af1d3, 0xa97fee7e95976a9b), q(0x6c02c7aa3c43766a, 0x728e6aa04c12f255)},
    {q(0x451b487e2dfe08df, 0xca9af139cd42897a), q(0x6bbde24c2f49d303, 0xe4ec345c835de35e)},
    {q(0x4586e3c0e3d537c7, 0x42346436fd108dd1), q(0x6b78913048fe7d8d, 0x3fc4dfa0f9b9976b)},
    {q(0x45f2397cbbb6c04d, 0x795c40b8921eb1eb), q(0x6b32d49bda77958f, 0xb6a8dd6b6cc45221)},
    {q(0x465d49465fefbc60, 0x428b638d1a29f0bf), q(0x6aecacd4a043b9db, 0x59f6f843f90e0873)},
    {q(0x46c812b2c0bf73c1, 0xcde71e689403008d), q(0x6aa61a20c2244bfe, 0x47c29f832af8dd35)},
    {q(0x4732955714c26bc0, 0x758499dbeaf90aad), q(0x6a5f1cc6d2c74889, 0x22eb0a27066a21fc)},
    {q(0x479cd0c8d95d3091, 0x51fd27a0ead1ffea), q(0x6a17b50dcf80b466, 0xf818e17b1e46c982)},
    {q(0x4806c49dd326d7e2, 0xce01d6c2efcbb833), q(0x69cfe33d20039f8f, 0x2344ad08410267db)},
    {q(0x4870706c0e533c3c, 0xb6649647546140ae), q(0x6987a79c961abd58, 0x330e2fd453ecd933)},
    {q(0x48d9d3c9df1cf0c3, 0x8b3fb0942ff714f7), q(0x693f02746d6092b3, 0x318be04cc5b786ee)},
    {q(0x4942ee4de22eecf5, 0x1e8122bde672ce21), q(0x68f5f40d4af73a97, 0x245135e6996b7491)},
    {q(0x49abbf8efd0deff4, 0xd425ff7f9e2ce0c3), q(0x68ac7cb03d3fc0e4, 0xff3a4776e4e375f3)},
    {q(0x4a1447245e819afe, 0x20e265e949024bd4), q(0x68629ca6bb91140c, 0xaf12b9b601aba384)},
    {q(0x4a7c84a57efd4294, 0x2ccc4f4f34536120), q(0x6818543aa5ee8dbc, 0x4a6cdcbf21443818)},
    {q(0x4ae477aa21087605, 0xc8e24de95504f429), q(0x67cda3b644be12e2, 0xdff3a86e9f984758)},
    {q(0x4b4c1fca51a73cdd, 0x2ff2fc90f05ae221), q(0x67828b64487dcb50, 0xc22ea14d87aeaa70)},
    {q(0x4bb37c9e68c209d3, 0x557e0e7e37e1455e), q(0x67370b8fc979713f, 0x99112993f62206ed)},
    {q(0x4c1a8dbf098d62de, 0xcfa459b8c54e2337), q(0x66eb2484477f390c, 0xe9c6f353e99b9a32)},
    {q(0x4c8152c522f13df6, 0xb42095a135b3af6b), q(0x669ed68da9945172, 0x2cfcc9fa7a88440d)},
    {q(0x4ce7cb49eff01222, 0x0b8e8dab190dbaff), q(0x665221f83da8fc85, 0xf3675238e812310f)},
    {q(0x4d4df6e6f80d9c6c, 0xc9f9ebc103c0ef15), q(0x66050710b84c41d1, 0xff80488f08d03f72)},
    {q(0x4db3d5360fb5585b, 0x87c8322d6df46776), q(0x65b78624345f39ca, 0xa25dc8e699088fef)},
    {q(0x4e1965d158a0ab77, 0x8292b627c2bcc8e5), q(0x65699f8032c7f2f4, 0x1025de079d335073)},
    {q(0x4e7ea853423cc38c, 0xba6d1dcc5bf66f7b), q(0x651b53729a23f102, 0xc6f2978af1d22de9)},
    {q(0x4ee39c568a102734, 0x4d62c1687c2c132d), q(0x64cca249b67a4644, 0x88ffc9ff3259eedc)},
    {q(0x4f4841763c1ff845, 0x80a90b52cf4f16ac), q(0x647d8c5438ed479f, 0xd0b301308347da25)},
    {q(0x4fac974db354e7c8, 0x351e3d51e080ccc2), q(0x642e11e1376bdb78, 0x0a77aa3623c94b41)},
    {q(0x50109d7899dfdb03, 0xd32a90bb01718fb7), q(0x63de33402c6263c5, 0x4584aca7845a4e4d)},
    {q(0x50745392e99e4146, 0x08fd287ecf4d0b00), q(0x638df0c0f66b43ae, 0x716d2b0ad01e6510)},
    {q(0x50d7b938ec7e19fd, 0x056673615652d6d7), q(0x633d4ab3d7ff00f5, 0xa2db8d63e62adcc5)},
    {q(0x513ace073ce1aac1, 0x293e195aafaa02e1), q(0x62ec416977240186, 0x3e03e9474c0f1a40)},
    {q(0x519d919ac602e4ea, 0x795311e55e9a4317), q(0x629ad532dd1de575, 0x4938eccac3799510)},
    {q(0x52000390c4567a4e, 0x6b58b9c12f01c1a3), q(0x62490661761c7dc4, 0x8d9c413ed844427e)},
    {q(0x52622386c5eea0c2, 0xf91b5cf7b48dfec4), q(0x61f6d54710ea6039, 0x8f20843c2b3314ec)},
    {q(0x52c3f11aaadd8404, 0x36815ce33166e94a), q(0x61a44235de9b1899, 0xc7ff15ff4ee89c0d)},
    {q(0x53256beaa5976599, 0xf87b905eef6eb431), q(0x61514d807238f79d, 0xf65eb062a7d605de)},
    {q(0x538693953b546a5b, 0x6d076483895dba46), q(0x60fdf779c0727fee, 0xad309f643917b220)},
    {q(0x53e767b94472152e, 0xd6c74c625f71e101), q(0x60aa40751f47717c, 0xbb4128c4c1d87f14)},
    {q(0x5447e7f5ecd46ea3, 0xf179e3b77cf121cd), q(0x605628c645b57388, 0x5d1bd1f75c8658ad)},
    {q(0x54a813eab446d907, 0xd7bd78bcb9c0c9b8), q(0x6001b0c14b645daa, 0x8fb560a8d9539833)},
    {q(0x5507eb376edc9091, 0x961429069c88dc50), q(0x5facd8baa8522034, 0x3acb494b2b3e79f2)},
    {q(0x55676d7c4550d746, 0xeb040914fd7cfc06), q(0x5f57a107347e4c37, 0x4a925f4da3126299)},
    {q(0x55c69a59b566cc39, 0x08769a1f632ebf1d), q(0x5f0209fc27953b8e, 0x30a4a354465fa6d1)},
    {q(0x562571709248edb9, 0x7f22c957c4e86cfd), q(0x5eac13ef189ad936, 0xa41f9c81509b9e1c)},
    {q(0x5683f26204e84627, 0xd1d482bdd856125c), q(0x5e55bf35fd950a54, 0xd89162ba51bb5f65)},
    {q(0x56e21ccf8c5b42f8, 0x83cc32a18aec2c72), q(0x5dff0c272b35b834, 0xc2aa0111b6ca4332)},
    {q(0x573ff05afe3c3596, 0xcb370eb578a05244), q(0x5da7fb1954847b9f, 0x60a8c1ce5cecc9da)},
    {q(0x579d6ca687077dc2, 0x66e6544ba28cee58), q(0x5d508c638a87e9da, 0x5b28e9eb3b8aca40)},
    {q(0x57fa9154aa795d0b, 0x6cef7ee20b719faf), q(0x5cf8c05d3bee83a8, 0xb14709ad4a8414c8)},
    {q(0x58575e0843eb730e, 0x3ec179fe67587b28), q(0x5ca0975e34b746a3, 0x8116f4bff5715e21)},
    {q(0x58b3d26486b1e212, 0x267aa49dbe611dea), q(0x5c4811be9dd9e142, 0x5b0a5029c80b5fd1)},
    {q(0x590fee0cfe781bad, 0x78e8cbeef4ccedc7), q(0x5bef2fd6fcee89ea, 0xec3811b3b5d04b2e)},
    {q(0x596bb0a58f9d5512, 0x6f96b71053bf0e52), q(0x5b95f20033d57960, 0x286dedbd0a61ebea)},
    {q(0x59c719d27790a2a8, 0x46a21e1e020a2ee1), q(0x5b3c5893805e08e9, 0x799528f4173ce0a0)},
    {q(0x5a2229384d2cba94, 0x82c89bb2a1a52ce9), q(0x5ae263ea7bed748a, 0xd63c3667a58d24c7)},
    {q(0x5a7cde7c01135dd8, 0x9d29f8584f86a0eb), q(0x5a88145f1b2541a6, 0xfd059b9724ba7f20)},
};

// The remainder of a reduction: which function of r gives the result and its sign, the table
// index i, h = |r| − i/256 as a magnitude with 127 fraction bits and its sign, and |r| itself
// in units of 2^-253 (for the sine at i = 0).
struct remainder {
    bool negative;
    bool use_cosine;
    bool h_negative;
    unsigned i;
    u128 h;
    u64 r[4];
};

// The nearest multiple of π/2 to a non-negative double, from its bits.
int nearest_quarter(u64 magnitude)
{
    return (magnitude > octant_edges[0]) + (magnitude > octant_edges[1]) +
           (magnitude > octant_edges[2]) + (magnitude > octant_edges[3]) +
           (magnitude > octant_edges[4]);
}

// sin(|x|) = sin(r + k·π/2) and cos(|x|) = sin(r + (k+1)·π/2): a sine of r when k (or k+1
// for the cosine) is even, else a cosine, with a sign from the quarter, from r for the sine,
// and from x for the sine of −x.
bool result_negative(int k, bool want_cosine, bool r_negative, bool x_negative)
{
    const int quarter = (k + want_cosine) & 3;
    return (quarter >> 1) ^ (!(quarter & 1) & r_negative) ^ (!want_cosine & x_negative);
}

// The exact reduction, for 2^-60 ≤ |x| < 8.
remainder reduce(real x, bool want_cosine)
{
    const u64 bits = std::bit_cast<u64>(x);
    const bool x_negative = bits >> 63;
    const u64 magnitude = bits & ~(u64(1) << 63);

    // |x| = m·2^(e−52) as an integer in units of 2^-253: exact, since 2^-60 ≤ |x| < 8.
    const u64 m = (magnitude & ((u64(1) << 52) - 1)) | u64(1) << 52;
    const int shift = static_cast<int>(magnitude >> 52) - 1023 + 201;
    remainder v{};
    v.r[shift / 64] = m << (shift % 64);
    if (shift % 64 != 0 && shift / 64 < 3)
        v.r[shift / 64 + 1] = m >> (64 - shift % 64);

    // r = |x| − k·π/2 with k the nearest multiple, |r| ≤ π/4; the subtraction is exact, so r
    // carries the table's error alone, 2^-254 against |r| ≥ 2^-60.
    const int k = nearest_quarter(magnitude);
    u64 borrow = 0;
    for (int j = 0; j < 4; j++) {
        const u64 a = v.r[j], b = quarter_turns[k][j];
        v.r[j] = a - b - borrow;
        borrow = (a < b) | ((a == b) & borrow);
    }
    const bool r_negative = borrow;
    if (r_negative) {
        u64 carry = 1;
        for (int j = 0; j < 4; j++) {
            v.r[j] = ~v.r[j] + carry;
            carry = carry & (v.r[j] == 0);
        }
    }

    v.use_cosine = (k + want_cosine) & 1;
    v.negative = result_negative(k, want_cosine, r_negative, x_negative);

    // i = |r|·256 rounded, h = |r| − i/256; bit 53 of the top word is 1/256.
    v.i = static_cast<unsigned>((v.r[3] + (u64(1) << 52)) >> 53);
    const auto h_top = static_cast<std::int64_t>(v.r[3] - (u64(v.i) << 53));
    const __int128 h = (__int128(h_top) << 66) + (u128(v.r[2]) << 2) + (v.r[1] >> 62);
    v.h_negative = h < 0;
    v.h = v.h_negative ? -u128(h) : u128(h);
    return v;
}

// The top 128 bits of a non-zero 256-bit w (least significant word first) and the count of
// zero bits above them.
u128 top_bits(const u64 (&w)[4], int &lz)
{
    int j = 3;
    while (w[j] == 0)
        j--;
    const int z = std::countl_zero(w[j]);
    const u128 top = u128(w[j]) << 64 | (j >= 1 ? w[j - 1] : 0);
    const u64 after = j >= 2 ? w[j - 2] : 0;
    lz = 64 * (3 - j) + z;
    return z == 0 ? top : top << z | after >> (64 - z);
}

// Below 2^-60, sin x is x and cos x is 1 within 2^-120 relative (x²/6 and x²/2): far less than
// half a unit in the last place. That covers zero and the denormals.
bool tiny(real x, bool want_cosine, sine_value &v)
{
    const u64 bits = std::bit_cast<u64>(x);
    const u64 magnitude = bits & ~(u64(1) << 63);
    const int biased = static_cast<int>(magnitude >> 52);
    if (biased >= 1023 - 60)
        return false;
    const u64 fraction = magnitude & ((u64(1) << 52) - 1);
    const u64 m = biased == 0 ? fraction : fraction | u64(1) << 52;
    if (want_cosine)
        v = {false, one, -127, 64};
    else if (magnitude == 0)
        v = {bool(bits >> 63), 0, 0, 0};
    else // m·2^(e−52) with m moved up by 75 bits, within 2^8 units
        v = {bool(bits >> 63), u128(m) << 75, (biased == 0 ? 1 : biased) - 1075 - 75, 256};
    return true;
}

// 1/(2j+1)! and 1/(2j)! for j = 1 … 5 with 127 fraction bits, rounded to nearest: S and C
// without their leading 1.
constexpr u128 sine_coefficients[5] = {
    q(0x1555555555555555, 0x5555555555555555), q(0x0111111111111111, 0x1111111111111111),
    q(0x0006806806806806, 0x8068068068068068), q(0x0000171de3a556c7, 0x338faac1c88e5001),
    q(0x00000035cc8acfea, 0x89c71fce8fc97070)};
constexpr u128 cosine_coefficients[5] = {
    q(0x4000000000000000, 0x0000000000000000), q(0x0555555555555555, 0x5555555555555555),
    q(0x002d82d82d82d82d, 0x82d82d82d82d82d8), q(0x0000d00d00d00d00, 0xd00d00d00d00d00d),
    q(0x0000024fc9f6ef13, 0xeb8e5de02da7d4cd)};

// 1 − z·(c1 − z·(c2 − … z·c5)): the terms fall by more than 2^18 each, so every bracket is
// positive and the evaluation stays unsigned.
u128 even_series(const u128 (&c)[5], u128 z)
{
    u128 t = c[4];
    for (int j = 3; j >= 0; j--)
        t = c[j] - mul(z, t);
    return one - mul(z, t);
}

// m moved up until its top bit is set, the exponent and the error moved to match; for an m
// whose high word is not zero.
inline sine_value normalised_high(const sine_value &v)
{
    const u64 high = v.m >> 64, low = static_cast<u64>(v.m);
    const int lz = std::countl_zero(high);
    const u64 top = high << lz | low >> 1 >> (63 - lz);
    return {v.negative, q(top, low << lz), v.exponent - lz, v.error << lz};
}

// The quick way for 2^-60 ≤ |x| < 8, normalised; an error of 2^64 − 1 where it cannot say.
inline sine_value quick_reduced(real x, bool want_cosine)
{
    // The reduction in 128 bits: |x| in units of 2^-125 is exact, as its last bit is at least
    // 2^-112, and r = |x| − k·π/2 is within 2^-126.
    const u64 bits = std::bit_cast<u64>(x);
    const u64 magnitude = bits & ~(u64(1) << 63);
    const int k = nearest_quarter(magnitude);
    const u128 ax = u128((magnitude & ((u64(1) << 52) - 1)) | u64(1) << 52)
                    << ((magnitude >> 52) - 1023 + 73);
    const u128 d = ax - quarter_turns_short[k];
    const bool r_negative = d >> 127;
    const u128 r = r_negative ? -d : d;
    const bool use_cosine = (k + want_cosine) & 1;
    const bool negative = result_negative(k, want_cosine, r_negative, bits >> 63);

    // i = |r|·256 rounded and h = |r| − i/256 with 127 fraction bits, from 4|r|: its top word
    // holds 1/256 at bit 55, and h is that word less i/256 above the low word. z is formed from
    // the signed h (the square is the same), the product with the table from |h|.
    const u128 r4 = r << 2;
    const u64 r_top = static_cast<u64>(r4 >> 64), r_low = static_cast<u64>(r4);
    const unsigned i = static_cast<unsigned>((r_top + (u64(1) << 54)) >> 55);
    const auto h_top = static_cast<std::int64_t>(r_top - (u64(i) << 55));
    const u64 h_sign = static_cast<u64>(h_top >> 63);
    const bool h_negative = h_sign != 0;
    const u128 h_full = q(static_cast<u64>(h_top) ^ h_sign, r_low ^ h_sign) + (h_sign & 1);

    // h in units of 2^-72 and z = h² in units of 2^-81, both at most 2^63 as |h| ≤ 2^-9. Then
    // 1 − S(z) = z/6 − z²·(1/120 − z/5040) and 1 − C(z) = z/2 − z²·(1/24 − z/720) in units of
    // 2^-82, with z² beside the brackets rather than after them: two products deep, not three.
    // The brackets' coefficients are in units of 2^-66 and 2^-64.
    const auto h_signed = static_cast<std::int64_t>(static_cast<u64>(h_top) << 9 | r_low >> 55);
    const u64 z = static_cast<u64>(static_cast<u128>(__int128(h_signed) * h_signed) >> 63);
    const u64 z2 = static_cast<u64>((u128(z) * z) >> 81);
    const u64 sine_bracket = 0x888888888888889 - static_cast<u64>((u128(z) * 0x34034034034034) >> 81);
    const u64 cosine_bracket = 0xaaaaaaaaaaaaaab - static_cast<u64>((u128(z) * 0x5b05b05b05b05b) >> 81);
    const u64 sine_rest = static_cast<u64>((u128(z) * 0xaaaaaaaaaaaaaaab) >> 65) -
                          static_cast<u64>((u128(z2) * sine_bracket) >> 65);
    const u64 cosine_rest = z - static_cast<u64>((u128(z2) * cosine_bracket) >> 63);

    // Each result within 2^-78: 2^49 units of 127 fraction bits, or of the normalised |r|.
    constexpr u64 error = u64(1) << 49;
    if (i == 0) {
        if (use_cosine)
            return normalised_high({negative, one - (u128(cosine_rest) << 45), -127, error});
        // sin r = |r|·(1 − (1 − S)); below 2^-40 the reduction's 2^-126 is too much for that
        // bound, and the exact way decides.
        const int lz = leading_zeros(r);
        if (lz > 42)
            return {negative, r << lz, -125 - lz, ~u64(0)};
        const u128 top = r << lz;
        const u128 m = top - (u128(mul_high(static_cast<u64>(top >> 64), sine_rest)) << 46);
        return normalised_high({negative, m, -125 - lz, error});
    }

    // sin r = s − s·(1 − C) + c·h − c·h·(1 − S) and cos r = c − c·(1 − C) − s·h + s·h·(1 − S),
    // c·h or s·h cut to units of 2^-71 (below 2^62) for the product with 1 − S.
    const u128 a = table[i][use_cosine], b = table[i][!use_cosine];
    const u128 b_h_full = mul(b, h_full);
    const u128 a_c = u128(mul_high(static_cast<u64>(a >> 64), cosine_rest)) << 46;
    const u64 b_h_short = static_cast<u64>(b_h_full >> 56);
    const u128 b_h = b_h_full - (u128(mul_high(b_h_short, sine_rest)) << 38);
    const u128 subtract = -u128(h_negative != use_cosine);
    return normalised_high({negative, a - a_c + ((b_h ^ subtract) - subtract), -127, error});
}

} // namespace

sine_value sine_exact(real x, bool want_cosine)
{
    sine_value v;
    if (tiny(x, want_cosine, v))
        return v;
    const remainder p = reduce(x, want_cosine);
    const u128 z = mul(p.h, p.h);
    const u128 C = even_series(cosine_coefficients, z);

    // Each result within 2^-121: 64 units of 127 fraction bits, or of the normalised |r|.
    constexpr u64 error = 64;
    if (p.i == 0) {
        if (p.use_cosine)
            return {p.negative, C, -127, error};
        int lz;
        const u128 r = top_bits(p.r, lz);
        return {p.negative, mul(r, even_series(sine_coefficients, z)), -125 - lz, error};
    }
    const u128 sin_h = mul(p.h, even_series(sine_coefficients, z));
    const u128 s = table[p.i][0], c = table[p.i][1];
    const u128 a = p.use_cosine ? c : s, b = p.use_cosine ? s : c;
    const bool add = p.h_negative == p.use_cosine;
    return {p.negative, add ? mul(a, C) + mul(b, sin_h) : mul(a, C) - mul(b, sin_h), -127, error};
}

namespace {

// m moved up until its top bit is set, the exponent moved to match.
inline sine_value normalised(const sine_value &v)
{
    const int lz = leading_zeros(v.m);
    return {v.negative, v.m << lz, v.exponent - lz, v.error << lz};
}

// For a normalised m: the rounding to the top 64 bits is decided when the error is below 2^62
// and the bits below lie farther than the error from half a unit. No branch on those bits:
// they are random.
inline bool decided_normalised(const sine_value &v)
{
    const u64 rest = static_cast<u64>(v.m);
    return (v.error >> 62 == 0) & (rest - (u64(1) << 63) + v.error > 2 * v.error);
}

inline bool decided(const sine_value &v)
{
    if (v.error == 0 || v.m == 0)
        return true;
    if (v.error >> (62 - std::min(leading_zeros(v.m), 62)) != 0)
        return false;
    return decided_normalised(normalised(v));
}

// To nearest, ties to even (which the sine of a double never is, but the rule is complete); a
// carry out of the significand moves the exponent. For a normalised m, without branches.
inline extended rounded_normalised(const sine_value &v)
{
    const u64 rest = static_cast<u64>(v.m);
    u64 significand = static_cast<u64>(v.m >> 64);
    const u64 up = (rest >> 63) & ((rest << 1 != 0) | significand);
    significand += up;
    const u64 carry = up & (significand == 0);
    significand |= carry << 63;
    return make_extended(v.negative, v.exponent + 127 + extended_bias + static_cast<int>(carry),
                         significand);
}

inline extended rounded(const sine_value &v)
{
    if (v.m == 0)
        return make_extended(v.negative, 0, 0);
    return rounded_normalised(normalised(v));
}

bool in_domain(real x)
{
    return (std::bit_cast<u64>(x) & ~(u64(1) << 63)) < 0x4020000000000000;
}

// The rare ways apart from the quick one, so that its registers need not survive a call.
[[gnu::noinline]] extended rare_way(real x, bool want_cosine)
{
    if (!in_domain(x))
        return make_extended(false, extended_exponent_mask, extended_leading_bit | extended_quiet_bit);
    sine_value v;
    if (tiny(x, want_cosine, v))
        return rounded(v);
    return rounded(sine_exact(x, want_cosine));
}

// 2^-60 ≤ |x| < 8, from the biased exponent alone (963 … 1025).
inline bool quick_domain(real x)
{
    const u64 biased = (std::bit_cast<u64>(x) & ~(u64(1) << 63)) >> 52;
    return biased - (1023 - 60) < 63;
}

extended sine_or_cosine(real x, bool want_cosine)
{
    if (!quick_domain(x))
        return rare_way(x, want_cosine);
    const sine_value v = quick_reduced(x, want_cosine);
    if (!decided_normalised(v))
        return rare_way(x, want_cosine);
    return rounded_normalised(v);
}

} // namespace

sine_value sine_quick(real x, bool want_cosine)
{
    sine_value v;
    return tiny(x, want_cosine, v) ? v : quick_reduced(x, want_cosine);
}
bool rounding_decided(const sine_value &v) { return decided(v); }
extended round_to_extended(const sine_value &v) { return rounded(v); }

extended sine(real x) { return sine_or_cosine(x, false); }
extended cosine(real x) { return sine_or_cosine(x, true); }
