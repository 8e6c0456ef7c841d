// The shortest decimal digits of a float: Ryu's method (Adams, 2018) for single precision, the
// digits std::to_chars gives in its shortest scientific form. A float's interval of decimals that
// read back to it is scaled by a power of ten held to 64 bits (enough for the 24-bit
// significand), then digits are removed while both ends of the interval still differ.
#include "shortest.h"

#include <bit>
#include <cstdint>

namespace erbtable {
namespace {

// Ryu's tables for floats: inverse[q] = floor(2^(pow5Bits(q) - 1 + inverseBits) / 5^q) + 1 and
// powers[i] = the top powerBits bits of 5^i (5^i times a power of two, shifted as it needs).
constexpr int inverseBits = 59;
constexpr int powerBits = 61;
constexpr std::uint64_t inverse[31] = {
    576460752303423489u, 461168601842738791u, 368934881474191033u, 295147905179352826u,
    472236648286964522u, 377789318629571618u, 302231454903657294u, 483570327845851670u,
    386856262276681336u, 309485009821345069u, 495176015714152110u, 396140812571321688u,
    316912650057057351u, 507060240091291761u, 405648192073033409u, 324518553658426727u,
    519229685853482763u, 415383748682786211u, 332306998946228969u, 531691198313966350u,
    425352958651173080u, 340282366920938464u, 544451787073501542u, 435561429658801234u,
    348449143727040987u, 557518629963265579u, 446014903970612463u, 356811923176489971u,
    570899077082383953u, 456719261665907162u, 365375409332725730u};
constexpr std::uint64_t powers[48] = {
    1152921504606846976u, 1441151880758558720u, 1801439850948198400u, 2251799813685248000u,
    1407374883553280000u, 1759218604441600000u, 2199023255552000000u, 1374389534720000000u,
    1717986918400000000u, 2147483648000000000u, 1342177280000000000u, 1677721600000000000u,
    2097152000000000000u, 1310720000000000000u, 1638400000000000000u, 2048000000000000000u,
    1280000000000000000u, 1600000000000000000u, 2000000000000000000u, 1250000000000000000u,
    1562500000000000000u, 1953125000000000000u, 1220703125000000000u, 1525878906250000000u,
    1907348632812500000u, 1192092895507812500u, 1490116119384765625u, 1862645149230957031u,
    1164153218269348144u, 1455191522836685180u, 1818989403545856475u, 2273736754432320594u,
    1421085471520200371u, 1776356839400250464u, 2220446049250313080u, 1387778780781445675u,
    1734723475976807094u, 2168404344971008868u, 1355252715606880542u, 1694065894508600678u,
    2117582368135750847u, 1323488980084844279u, 1654361225106055349u, 2067951531382569187u,
    1292469707114105741u, 1615587133892632177u, 2019483917365790221u, 1262177448353618888u};

// ceil(log2(5^e)), for e > 0; 1 for e = 0.
constexpr int pow5Bits(int e)
{
    return static_cast<int>((static_cast<std::uint32_t>(e) * 1217359U) >> 19U) + 1;
}

// floor(log10(2^e)) and floor(log10(5^e)), for e >= 0.
constexpr int log10Pow2(int e)
{
    return static_cast<int>((static_cast<std::uint32_t>(e) * 78913U) >> 18U);
}
constexpr int log10Pow5(int e)
{
    return static_cast<int>((static_cast<std::uint32_t>(e) * 732923U) >> 20U);
}

// (m * factor) >> shift, shift > 32, in 64-bit parts.
std::uint32_t mulShift(std::uint32_t m, std::uint64_t factor, int shift)
{
    const std::uint64_t low = static_cast<std::uint64_t>(m) * (factor & 0xffffffffU);
    const std::uint64_t high = static_cast<std::uint64_t>(m) * (factor >> 32U);
    const std::uint64_t sum = (low >> 32U) + high;
    return static_cast<std::uint32_t>(sum >> static_cast<unsigned>(shift - 32));
}

bool multipleOfPowerOf5(std::uint32_t value, int p)
{
    int count = 0;
    for (; value % 5 == 0; value /= 5) {
        ++count;
    }
    return count >= p;
}

bool multipleOfPowerOf2(std::uint32_t value, int p)
{
    return (value & ((1U << static_cast<unsigned>(p)) - 1U)) == 0;
}

} // namespace

Decimal shortestDigits(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t ieeeMantissa = bits & 0x7fffffU;
    const int ieeeExponent = static_cast<int>((bits >> 23U) & 0xffU);
    int e2 = 0;
    std::uint32_t m2 = 0;
    if (ieeeExponent == 0) {
        e2 = 1 - 127 - 23 - 2;
        m2 = ieeeMantissa;
    } else {
        e2 = ieeeExponent - 127 - 23 - 2;
        m2 = (1U << 23U) | ieeeMantissa;
    }
    // The ends of the interval that rounds to the float, at 4 times the scale: mm, mv, mp. A
    // significand that is even takes the ends too (ties round to even).
    const bool acceptBounds = (m2 & 1U) == 0;
    const std::uint32_t mv = 4 * m2;
    const std::uint32_t mp = 4 * m2 + 2;
    const std::uint32_t mmShift = ieeeMantissa != 0 || ieeeExponent <= 1 ? 1U : 0U;
    const std::uint32_t mm = 4 * m2 - 1 - mmShift;

    std::uint32_t vr = 0;
    std::uint32_t vp = 0;
    std::uint32_t vm = 0;
    int e10 = 0;
    bool vmIsTrailingZeros = false;
    bool vrIsTrailingZeros = false;
    std::uint32_t lastRemovedDigit = 0;
    if (e2 >= 0) {
        const int q = log10Pow2(e2);
        e10 = q;
        const int k = inverseBits + pow5Bits(q) - 1;
        const int i = -e2 + q + k;
        vr = mulShift(mv, inverse[q], i);
        vp = mulShift(mp, inverse[q], i);
        vm = mulShift(mm, inverse[q], i);
        if (q != 0 && (vp - 1) / 10 <= vm / 10) {
            const int l = inverseBits + pow5Bits(q - 1) - 1;
            lastRemovedDigit = mulShift(mv, inverse[q - 1], -e2 + q - 1 + l) % 10;
        }
        if (q <= 9) {
            if (mv % 5 == 0) {
                vrIsTrailingZeros = multipleOfPowerOf5(mv, q);
            } else if (acceptBounds) {
                vmIsTrailingZeros = multipleOfPowerOf5(mm, q);
            } else {
                vp -= multipleOfPowerOf5(mp, q) ? 1U : 0U;
            }
        }
    } else {
        const int q = log10Pow5(-e2);
        e10 = q + e2;
        const int i = -e2 - q;
        const int k = pow5Bits(i) - powerBits;
        int j = q - k;
        vr = mulShift(mv, powers[i], j);
        vp = mulShift(mp, powers[i], j);
        vm = mulShift(mm, powers[i], j);
        if (q != 0 && (vp - 1) / 10 <= vm / 10) {
            j = q - 1 - (pow5Bits(i + 1) - powerBits);
            lastRemovedDigit = mulShift(mv, powers[i + 1], j) % 10;
        }
        if (q <= 1) {
            vrIsTrailingZeros = true;
            if (acceptBounds) {
                vmIsTrailingZeros = mmShift == 1;
            } else {
                --vp;
            }
        } else if (q < 31) {
            vrIsTrailingZeros = multipleOfPowerOf2(mv, q - 1);
        }
    }

    // Remove digits while the ends still differ; the digits left, rounded, are the shortest.
    int removed = 0;
    std::uint32_t output = 0;
    if (vmIsTrailingZeros || vrIsTrailingZeros) {
        while (vp / 10 > vm / 10) {
            vmIsTrailingZeros = vmIsTrailingZeros && vm % 10 == 0;
            vrIsTrailingZeros = vrIsTrailingZeros && lastRemovedDigit == 0;
            lastRemovedDigit = vr % 10;
            vr /= 10;
            vp /= 10;
            vm /= 10;
            ++removed;
        }
        if (vmIsTrailingZeros) { // the low end's zeros go too (vp is needed no more)
            while (vm % 10 == 0) {
                vrIsTrailingZeros = vrIsTrailingZeros && lastRemovedDigit == 0;
                lastRemovedDigit = vr % 10;
                vr /= 10;
                vm /= 10;
                ++removed;
            }
        }
        if (vrIsTrailingZeros && lastRemovedDigit == 5 && vr % 2 == 0) {
            lastRemovedDigit = 4; // an exact tie: round to even
        }
        output =
            vr
            + ((vr == vm && (!acceptBounds || !vmIsTrailingZeros)) || lastRemovedDigit >= 5 ? 1U
                                                                                            : 0U);
    } else {
        if (vp / 100 > vm / 100) { // two digits at once, as most values allow
            lastRemovedDigit = (vr % 100) / 10;
            vr /= 100;
            vp /= 100;
            vm /= 100;
            removed += 2;
        }
        while (vp / 10 > vm / 10) {
            lastRemovedDigit = vr % 10;
            vr /= 10;
            vp /= 10;
            vm /= 10;
            ++removed;
        }
        output = vr + (vr == vm || lastRemovedDigit >= 5 ? 1U : 0U);
    }
    return {output, e10 + removed};
}

} // namespace erbtable
