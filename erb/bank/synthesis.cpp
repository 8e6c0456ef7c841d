// The way back from a bank's band signals: the channels aligned to the longest group delay, and
// summed with the gains whose sum is a pure delay between the lowest and the highest centre.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "bandcalc/bank.h"
#include "bank/response.h"
#include "base/guarded.h"

namespace erb {

namespace {

using Complex = std::complex<double>;

// The longest group delay, and each channel's shift and fraction left.
void alignmentOf(const Bank& b, std::vector<std::size_t>& shifts, std::vector<double>& fractions,
                 double& longest)
{
    const std::size_t n = bankChannels(b);
    std::vector<double> delays(n);
    longest = 0.0;
    for (std::size_t c = 0; c < n; ++c) {
        BankChannel f{};
        (void)bankChannel(b, c, f);
        delays[c] = f.groupDelaySamples;
        longest = c == 0 ? delays[c] : std::max(longest, delays[c]);
    }
    shifts.resize(n);
    fractions.resize(n);
    for (std::size_t c = 0; c < n; ++c) {
        const double d = longest - delays[c];
        const double whole = std::floor(d + 0.5);
        shifts[c] = static_cast<std::size_t>(whole);
        fractions[c] = d - whole;
    }
}

// Solves m·x = v (m symmetric, positive definite) by Cholesky's factors, in place; false where
// m is not positive definite.
bool solved(std::vector<double>& m, std::vector<double>& v, std::size_t n)
{
    for (std::size_t j = 0; j < n; ++j) {
        double d = m[j * n + j];
        for (std::size_t k = 0; k < j; ++k) {
            d -= m[j * n + k] * m[j * n + k];
        }
        if (!(d > 0.0)) {
            return false;
        }
        m[j * n + j] = std::sqrt(d);
        for (std::size_t i = j + 1; i < n; ++i) {
            double s = m[i * n + j];
            for (std::size_t k = 0; k < j; ++k) {
                s -= m[i * n + k] * m[j * n + k];
            }
            m[i * n + j] = s / m[j * n + j];
        }
    }
    for (std::size_t i = 0; i < n; ++i) { // L y = v
        for (std::size_t k = 0; k < i; ++k) {
            v[i] -= m[i * n + k] * v[k];
        }
        v[i] /= m[i * n + i];
    }
    for (std::size_t i = n; i-- > 0;) { // L' x = y
        for (std::size_t k = i + 1; k < n; ++k) {
            v[i] -= m[k * n + i] * v[k];
        }
        v[i] /= m[i * n + i];
    }
    return true;
}

// The gains, the delay they fit, and the channels' shifts they were fitted with.
Status gainsOf(const Bank& b, std::vector<double>& gains, std::size_t& delay,
               std::vector<std::size_t>& shifts)
{
    const std::size_t n = bankChannels(b);
    const double fs = bankSampleRate(b);
    std::vector<double> fractions;
    double longest = 0.0;
    alignmentOf(b, shifts, fractions, longest);
    delay = static_cast<std::size_t>(std::floor(longest + 0.5));
    std::vector<double> centres(n);
    for (std::size_t c = 0; c < n; ++c) {
        BankChannel f{};
        (void)bankChannel(b, c, f);
        centres[c] = f.centreHz;
    }
    std::sort(centres.begin(), centres.end());
    // The frequencies: 32 between each two neighbouring centres, and the centres themselves.
    std::vector<double> omegas;
    for (std::size_t c = 0; c + 1 < n; ++c) {
        for (int k = 0; k < 32; ++k) {
            omegas.push_back(2.0 * std::numbers::pi
                             * (centres[c] + (centres[c + 1] - centres[c]) * k / 32.0) / fs);
        }
    }
    omegas.push_back(2.0 * std::numbers::pi * centres[n - 1] / fs);
    // Re(A'A) g = Re(A' t), t the delay's response at ω_k and A[k][u] that of unknown u: the
    // aligned channel's response times its real gain; for an analytic channel, whose gain
    // g = gr + i·gi takes Re(g·y) = gr·re y − gi·im y, the real part's response for gr,
    // (H(ω) + conj H(−ω)) / 2, and i·(H(ω) − conj H(−ω)) / 2 for gi.
    const std::size_t per = bankIsAnalytic(b) ? 2 : 1;
    const std::size_t u = per * n;
    std::vector<double> m(u * u, 0.0);
    std::vector<double> v(u, 0.0);
    std::vector<Complex> row(u);
    for (const double w : omegas) {
        for (std::size_t c = 0; c < n; ++c) {
            const Complex shift = std::polar(1.0, -w * static_cast<double>(shifts[c]));
            const Complex h = bank::responseOf(b, c, w);
            if (per == 1) {
                row[c] = h * shift;
            } else {
                const Complex mirror = std::conj(bank::responseOf(b, c, -w));
                row[2 * c] = 0.5 * (h + mirror) * shift;
                row[2 * c + 1] = Complex(0.0, 0.5) * (h - mirror) * shift;
            }
        }
        const Complex target = std::polar(1.0, -w * static_cast<double>(delay));
        for (std::size_t i = 0; i < u; ++i) {
            for (std::size_t j = 0; j <= i; ++j) {
                m[i * u + j] += (std::conj(row[i]) * row[j]).real();
            }
            v[i] += (std::conj(row[i]) * target).real();
        }
    }
    for (std::size_t i = 0; i < u; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            m[j * u + i] = m[i * u + j];
        }
    }
    if (!solved(m, v, u)) {
        return Status::illConditioned;
    }
    gains = std::move(v);
    return Status::ok;
}

bool rowsFit(const Bank& b, const double* in, std::size_t stride, std::size_t n)
{
    const std::size_t per = bankIsAnalytic(b) ? 2 : 1;
    return n == 0 || (in != nullptr && stride >= per * n);
}

} // namespace

Status bankAlignment(const Bank& bank, std::span<std::size_t> shifts,
                     std::span<double> fractions) noexcept
{
    const std::size_t n = bankChannels(bank);
    if (shifts.size() < n || fractions.size() < n) {
        return Status::tooFewRows;
    }
    return guarded([&] {
        std::vector<std::size_t> s;
        std::vector<double> f;
        double longest = 0.0;
        alignmentOf(bank, s, f, longest);
        std::copy(s.begin(), s.end(), shifts.begin());
        std::copy(f.begin(), f.end(), fractions.begin());
        return Status::ok;
    });
}

Status alignBands(const Bank& bank, const double* in, std::size_t stride, std::size_t n,
                  double* out, std::size_t outStride) noexcept
{
    const std::size_t per = bankIsAnalytic(bank) ? 2 : 1;
    if (!rowsFit(bank, in, stride, n) || !rowsFit(bank, out, outStride, n)) {
        return Status::badLayout;
    }
    return guarded([&] {
        std::vector<std::size_t> shifts;
        std::vector<double> fractions;
        double longest = 0.0;
        alignmentOf(bank, shifts, fractions, longest);
        for (std::size_t c = 0; c < bankChannels(bank); ++c) {
            const std::size_t s = std::min(shifts[c], n);
            const double* from = in + c * stride;
            double* to = out + c * outStride;
            std::copy_backward(from, from + per * (n - s), to + per * n); // in place too
            std::fill(to, to + per * s, 0.0);
        }
        return Status::ok;
    });
}

Status resynthesisGains(const Bank& bank, std::span<double> gains, std::size_t& delay) noexcept
{
    if (!bankIsAnalytic(bank)) {
        return Status::notAnalytic;
    }
    if (gains.size() < 2 * bankChannels(bank)) {
        return Status::tooFewRows;
    }
    return guarded([&] {
        std::vector<double> g;
        std::vector<std::size_t> shifts;
        if (const Status s = gainsOf(bank, g, delay, shifts); s != Status::ok) {
            return s;
        }
        std::copy(g.begin(), g.end(), gains.begin());
        return Status::ok;
    });
}

Status resynthesize(const Bank& bank, const double* in, std::size_t stride, std::size_t n,
                    double* out) noexcept
{
    if (!bankIsAnalytic(bank)) {
        return Status::notAnalytic;
    }
    if (!rowsFit(bank, in, stride, n) || (out == nullptr && n > 0)) {
        return Status::badLayout;
    }
    return guarded([&] {
        std::vector<double> gains;
        std::size_t delay = 0;
        std::vector<std::size_t> shifts;
        if (const Status s = gainsOf(bank, gains, delay, shifts); s != Status::ok) {
            return s;
        }
        const std::size_t per = bankIsAnalytic(bank) ? 2 : 1;
        std::fill(out, out + n, 0.0);
        for (std::size_t c = 0; c < bankChannels(bank); ++c) {
            const double* row = in + c * stride;
            for (std::size_t t = shifts[c]; t < n; ++t) {
                const std::size_t at = per * (t - shifts[c]);
                out[t] += per == 1 ? gains[c] * row[at]
                                   : gains[2 * c] * row[at] - gains[2 * c + 1] * row[at + 1];
            }
        }
        return Status::ok;
    });
}

} // namespace erb
