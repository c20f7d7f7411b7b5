#include "distribution/return_distribution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <optional>

namespace tevora {

namespace {

// The total is counted on amounts up to where a bound shows that less than this chance lies
// beyond; the rest of the distribution is exact but for the rounding of doubles.
constexpr double kTailBeyond = 1e-16;
// Chance sums carry rounding; a quantile reached within this counts as reached.
constexpr double kQuantileSlack = 1e-12;

using Complex = std::complex<double>;

// The band of chances of amounts 0, unit, 2 unit, ...; none when the list ends before its upper
// quantile. One pass, stopping there: a longer list would give the same band.
std::optional<ReturnBand> bandOfChances(const std::vector<double>& chance, long long unit) {
    ReturnBand band;
    double below = 0.0;
    bool lowFound = false;
    for (std::size_t i = 0; i < chance.size(); ++i) {
        below += chance[i];
        if (!lowFound && below >= 0.025 - kQuantileSlack) {
            band.low = static_cast<long long>(i) * unit;
            lowFound = true;
        }
        if (below >= 0.975 - kQuantileSlack) {
            band.high = static_cast<long long>(i) * unit;
            return band;
        }
    }
    return std::nullopt;
}

// The discrete Fourier transform in place for the size n of a (a power of two); its inverse
// when asked, not yet divided by n. twiddles[h + k] is exp(-2 pi i k / 2h) for each half
// length h of a stage, so that a stage reads its roots in a row.
void fourier(std::vector<Complex>& a, const std::vector<Complex>& twiddles, bool inverse) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    const double sign = inverse ? -1.0 : 1.0;
    for (std::size_t half = 1; half < n; half <<= 1) {
        const Complex* w = twiddles.data() + half;
        for (std::size_t start = 0; start < n; start += 2 * half) {
            Complex* low = a.data() + start;
            Complex* high = low + half;
            for (std::size_t k = 0; k < half; ++k) {
                // Written out: the library's product checks every result for infinities.
                const double wr = w[k].real();
                const double wi = sign * w[k].imag();
                const double hr = high[k].real();
                const double hi = high[k].imag();
                const double vr = hr * wr - hi * wi;
                const double vi = hr * wi + hi * wr;
                const double ur = low[k].real();
                const double ui = low[k].imag();
                low[k] = Complex(ur + vr, ui + vi);
                high[k] = Complex(ur - vr, ui - vi);
            }
        }
    }
}

std::vector<Complex> twiddlesOf(const std::vector<Complex>& roots) {
    const std::size_t n = roots.size();
    std::vector<Complex> twiddles(std::max<std::size_t>(n, 1));
    for (std::size_t half = 1; half < n; half <<= 1) {
        for (std::size_t k = 0; k < half; ++k) {
            twiddles[half + k] = roots[k * (n / (2 * half))];
        }
    }
    return twiddles;
}

// An amount that the total exceeds with less than beyond chance, by the bound
// P(S >= b) <= exp(-tb) E[exp(tS)] at the best of a range of t; never more than the most the
// parts can return together.
long long tailBound(const CountedParts& parts, double beyond = kTailBeyond) {
    long long most = 0;
    long long largest = 1;
    for (const auto& [part, count] : parts) {
        most += part.back().first * count;
        largest = std::max(largest, part.back().first);
    }
    double best = static_cast<double>(most);
    for (int k = -12; k <= 8; ++k) {
        const double t = std::ldexp(1.0, k) / static_cast<double>(largest);
        double logMoment = 0.0;
        for (const auto& [part, count] : parts) {
            const double top = t * static_cast<double>(part.back().first);
            double sum = 0.0;
            for (const auto& [amount, chance] : part) {
                sum += chance * std::exp(t * static_cast<double>(amount) - top);
            }
            logMoment += static_cast<double>(count) * (top + std::log(sum));
        }
        best = std::min(best, (logMoment - std::log(beyond)) / t);
    }
    return std::min(most, static_cast<long long>(std::ceil(best)));
}

// The smallest power of two that holds length amounts.
std::size_t transformSize(std::size_t length) {
    std::size_t size = 1;
    while (size < length) {
        size <<= 1;
    }
    return size;
}

// a * b written out: the library's product checks every result for infinities.
inline Complex times(Complex a, Complex b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

inline Complex power(Complex base, long long count) {
    if (count == 1) {
        return base;
    }
    Complex result(1.0);
    for (long long n = count; n > 0; n >>= 1) {
        if ((n & 1) != 0) {
            result = times(result, base);
        }
        base = times(base, base);
    }
    return result;
}

void multiplyPower(std::vector<Complex>& product, const std::vector<Complex>& wave,
                   long long count) {
    if (count == 1) {
        for (std::size_t f = 0; f < product.size(); ++f) {
            product[f] = times(product[f], wave[f]);
        }
        return;
    }
    for (std::size_t f = 0; f < product.size(); ++f) {
        Complex power(1.0);
        Complex base = wave[f];
        for (long long n = count; n > 0; n >>= 1) {
            if ((n & 1) != 0) {
                power = times(power, base);
            }
            base = times(base, base);
        }
        product[f] = times(product[f], power);
    }
}

// Transforms of parts on size multiples of unit. A part has few amounts, so its transform is
// summed from a table of the roots of unity rather than by a whole FFT. Amounts far beyond the
// bound only fold a negligible chance onto small ones.
class Transforms {
  public:
    Transforms(long long unit, std::size_t size) : unit_(unit), roots_(size) {
        const double pi = std::acos(-1.0);
        for (std::size_t m = 0; m < size; ++m) {
            roots_[m] =
                std::polar(1.0, -2 * pi * static_cast<double>(m) / static_cast<double>(size));
        }
        twiddles_ = twiddlesOf(roots_);
    }
    std::size_t size() const { return roots_.size(); }
    const std::vector<Complex>& twiddles() const { return twiddles_; }
    std::vector<Complex> of(const ReturnPart& part) const {
        const std::size_t mask = roots_.size() - 1;
        std::vector<Complex> wave(roots_.size());
        if (part.size() > kFewAmounts) {
            for (const auto& [amount, chance] : part) {
                wave[static_cast<std::size_t>(amount / unit_) & mask] += chance;
            }
            fourier(wave, twiddles_, false);
            return wave;
        }
        for (const auto& [amount, chance] : part) {
            const std::size_t at = static_cast<std::size_t>(amount / unit_) & mask;
            std::size_t m = 0;
            for (Complex& w : wave) {
                w += chance * roots_[m];
                m = (m + at) & mask;
            }
        }
        return wave;
    }

    // Beyond this many amounts a whole FFT is the faster way.
    static constexpr std::size_t kFewAmounts = 12;

  private:
    long long unit_;
    std::vector<Complex> roots_;
    std::vector<Complex> twiddles_;
};

// The chances of amounts 0 .. length - 1 units from a product of transforms.
ReturnDistribution fromProduct(std::vector<Complex> product, const Transforms& transforms,
                               long long unit, std::size_t length) {
    fourier(product, transforms.twiddles(), true);
    ReturnDistribution sum;
    sum.unit = unit;
    sum.chance.resize(length);
    const auto size = static_cast<double>(product.size());
    for (std::size_t i = 0; i < length; ++i) {
        sum.chance[i] = std::max(0.0, product[i].real() / size);
    }
    return sum;
}

// Four doubles a step, rounded as one at a time; on x86-64 the processor's widest vectors are
// taken where it has them.
using Lane = double __attribute__((vector_size(32)));
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__)
#define TEVORA_WIDEST __attribute__((target_clones("avx2", "default")))
#else
#define TEVORA_WIDEST
#endif

// to[i] += from[i] * p.
TEVORA_WIDEST void addScaled(double* __restrict to, const double* __restrict from,
                             std::size_t count, double p) {
    const Lane scale = {p, p, p, p};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Lane a;
        Lane b;
        std::memcpy(&a, from + i, sizeof a);
        std::memcpy(&b, to + i, sizeof b);
        b += a * scale;
        std::memcpy(to + i, &b, sizeof b);
    }
    for (; i < count; ++i) {
        to[i] += from[i] * p;
    }
}

// to[i] = (to[i] + a[i] * p) + b[i] * q.
TEVORA_WIDEST void addScaledTwice(double* __restrict to, const double* __restrict a, double p,
                                  const double* __restrict b, double q, std::size_t count) {
    const Lane scale = {p, p, p, p};
    const Lane scale2 = {q, q, q, q};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Lane x;
        Lane y;
        Lane sum;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        std::memcpy(&sum, to + i, sizeof sum);
        sum += x * scale;
        sum += y * scale2;
        std::memcpy(to + i, &sum, sizeof sum);
    }
    for (; i < count; ++i) {
        to[i] = (to[i] + a[i] * p) + b[i] * q;
    }
}

// s[i] += (ratio[0] s[i - shift[0]] + ratio[1] s[i - shift[1]] + ...) for i from top down to
// the first shift, each term where i reaches its shift; the shifts rise, each at least four, so
// that a lane reads only what it has not written yet. Below each shift the lanes go on with the
// terms left, as a part's rarest and largest amount would otherwise leave most of the list to
// one double at a time.
// Inlined into each of addShifted's versions, so that it takes their vectors.
template <std::size_t N>
inline __attribute__((always_inline)) void addShiftedOf(double* s, std::size_t top,
                                                        const std::size_t* shift,
                                                        const double* ratio) {
    const std::size_t lowest = shift[N - 1];
    std::size_t i = top + 1;  // what is left lies below i
    if (top >= lowest) {
        std::array<Lane, N> scale;
        for (std::size_t k = 0; k < N; ++k) {
            scale[k] = Lane{ratio[k], ratio[k], ratio[k], ratio[k]};
        }
        for (; i >= lowest + 4; i -= 4) {
            const std::size_t at = i - 4;
            Lane x;
            std::memcpy(&x, s + at - shift[0], sizeof x);
            Lane v = x * scale[0];
            for (std::size_t k = 1; k < N; ++k) {
                std::memcpy(&x, s + at - shift[k], sizeof x);
                v += x * scale[k];
            }
            std::memcpy(&x, s + at, sizeof x);
            x += v;
            std::memcpy(s + at, &x, sizeof x);
        }
        while (i > lowest) {
            --i;
            double v = s[i - shift[0]] * ratio[0];
            for (std::size_t k = 1; k < N; ++k) {
                v += s[i - shift[k]] * ratio[k];
            }
            s[i] += v;
        }
    }
    if constexpr (N > 1) {
        addShiftedOf<N - 1>(s, i - 1, shift, ratio);
    }
}

TEVORA_WIDEST void addShifted(double* s, std::size_t top, const std::size_t* shift,
                              const double* ratio, std::size_t amounts) {
    switch (amounts) {
        case 1:
            return addShiftedOf<1>(s, top, shift, ratio);
        case 2:
            return addShiftedOf<2>(s, top, shift, ratio);
        default:
            return addShiftedOf<3>(s, top, shift, ratio);
    }
}

// The sum of independent parts, as far as its band needs. Amounts are never negative, so the
// chances up to an amount follow from the parts' amounts up to it alone: the sum is convolved
// only up to a bound on its upper quantile, which keeps even years of tickets to a short list
// instead of every combination of their prizes.
class CappedSum {
  public:
    // Up to cap units.
    CappedSum(long long unit, long long cap)
        : unit_(unit), sum_(static_cast<std::size_t>(cap) + 1, 0.0), next_(sum_.size(), 0.0) {
        sum_[0] = 1.0;
    }

    // An amount in units that the sum exceeds with less than 2.5 % chance. A margin of a unit
    // keeps the bound's own rounding from cutting the quantile off.
    static long long bandCap(const CountedParts& parts, long long unit) {
        return parts.empty() ? 0 : tailBound(parts, 0.025 * (1 - 1e-9)) / unit + 1;
    }

    // part: its amounts in rising order with their chances.
    template <class Part>
    void add(const Part& part, long long count = 1) {
        if (viaTransform(part)) {
            pending_[ReturnPart(part.begin(), part.end())] += count;
            return;
        }
        for (long long n = 0; n < count; ++n) {
            convolve(part);
        }
    }

    void add(const CountedParts& parts) {
        for (const auto& [part, count] : parts) {
            add(part, count);
        }
    }

    // The band when its upper quantile lies within the list, so that a longer one would give
    // the same: the chances up to an amount do not depend on how far the sum is counted.
    std::optional<ReturnBand> heldBand() {
        settle();
        return bandOfChances(sum_, unit_);
    }

    // The band, as far as the list reaches.
    ReturnBand band() {
        settle();
        return ReturnDistribution{unit_, sum_}.band();
    }

  private:
    // A part costs each of its amounts within the list the rest of the list when convolved,
    // about one transform as long as the list and the part together when it waits to be
    // multiplied in with the others.
    template <class Part>
    bool viaTransform(const Part& part) const {
        if (part.size() <= Transforms::kFewAmounts) {
            return false;
        }
        const auto length = static_cast<double>(sum_.size());
        double convolving = 0.0;
        for (const auto& [amount, chance] : part) {
            const auto shift = static_cast<double>(amount / unit_);
            if (shift >= length) {
                break;
            }
            convolving += length - shift;
        }
        const std::size_t size = transformSize(
            sum_.size() + static_cast<std::size_t>(std::prev(part.end())->first / unit_) + 1);
        return convolving >
               kTransformCost * static_cast<double>(size) * std::log2(static_cast<double>(size));
    }
    static constexpr double kTransformCost = 2.0;

    template <class Part>
    void convolve(const Part& part) {
        const std::size_t top =
            std::min(sum_.size() - 1,
                     reach_ + static_cast<std::size_t>(std::prev(part.end())->first / unit_));
        if (convolveScaled(part, top)) {
            return;
        }
        normalize();
        // Each amount adds in turn, so that every chance sums its terms from the lowest amount
        // up, as a drawing's band always has. Two amounts go over the list at once where both
        // reach, which halves the reading and writing of it.
        double* const to = next_.data();
        const double* const from = sum_.data();
        std::fill(to, to + top + 1, 0.0);
        for (auto at = part.begin(); at != part.end();) {
            const auto shift = static_cast<std::size_t>(at->first / unit_);
            if (shift > top) {
                break;
            }
            const double chance = at->second;
            const std::size_t end = shift + std::min(reach_, top - shift) + 1;
            const auto second = ++at;
            const auto shift2 =
                second == part.end() ? top + 1 : static_cast<std::size_t>(second->first / unit_);
            if (shift2 > top) {
                addScaled(to + shift, from, end - shift, chance);
                break;
            }
            ++at;
            const double chance2 = second->second;
            const std::size_t end2 = shift2 + std::min(reach_, top - shift2) + 1;
            addScaled(to + shift, from, std::min(end, shift2) - shift, chance);
            if (shift2 < end) {
                addScaledTwice(to + shift2, from + (shift2 - shift), chance, from, chance2,
                               end - shift2);
                addScaled(to + end, from + (end - shift2), end2 - end, chance2);
            } else {
                addScaled(to + shift2, from, end2 - shift2, chance2);
            }
        }
        // Beyond top both lists are zero, as next_ was zero beyond the old reach.
        sum_.swap(next_);
        reach_ = top;
    }

    // A part of a few amounts whose first is zero, with its other amounts at least a lane of
    // four apart from it, is added in place from the list's end down, the zero amount's chance
    // kept aside in scale_: s[i] += sum of (p_k / p_0) s[i - a_k]. A part of rare wins then costs
    // only the list beyond each of its amounts, where a whole convolution costs twice the list.
    template <class Part>
    bool convolveScaled(const Part& part, std::size_t top) {
        if (part.size() < 2 || part.size() > kScaledAmounts || part.begin()->first != 0 ||
            !(part.begin()->second > 0.0)) {
            return false;
        }
        const double zero = part.begin()->second;
        std::array<std::size_t, kScaledAmounts> shift{};
        std::array<double, kScaledAmounts> ratio{};
        std::size_t n = 0;
        for (auto at = std::next(part.begin()); at != part.end(); ++at, ++n) {
            shift[n] = static_cast<std::size_t>(at->first / unit_);
            ratio[n] = at->second / zero;
            if (shift[n] < kLanes) {
                return false;
            }
        }
        addShifted(sum_.data(), top, shift.data(), ratio.data(), n);
        reach_ = top;
        scale_ *= zero;
        if (scale_ < kSmallestScale) {
            normalize();
        }
        return true;
    }
    static constexpr std::size_t kScaledAmounts = 4;
    static constexpr std::size_t kLanes = 4;
    // Well within a double's range for the list's values, which grow as 1 / scale_.
    static constexpr double kSmallestScale = 1e-100;

    // The list as chances again.
    void normalize() {
        if (scale_ != 1.0) {
            for (std::size_t i = 0; i <= reach_; ++i) {
                sum_[i] *= scale_;
            }
            scale_ = 1.0;
        }
    }

    // Multiplies the waiting parts into the sum's transform. The transform is long enough that
    // what the parts fold over its end, less than kTailBeyond, is all that reaches the list.
    void settle() {
        normalize();
        if (pending_.empty()) {
            return;
        }
        const std::size_t size =
            transformSize(sum_.size() + static_cast<std::size_t>(tailBound(pending_) / unit_) + 1);
        if (!transforms_ || transforms_->size() != size) {
            transforms_.emplace(unit_, size);
        }
        // The sum and the parts are real: two of them go through one transform, one on each
        // line of the complex numbers, and are parted after.
        const std::size_t mask = size - 1;
        const auto spread = [&](std::vector<Complex>& line, const ReturnPart& part,
                                bool imaginary) {
            for (const auto& [amount, chance] : part) {
                Complex& at = line[static_cast<std::size_t>(amount / unit_) & mask];
                at += imaginary ? Complex(0.0, chance) : Complex(chance, 0.0);
            }
        };
        std::vector<Complex> wave(size);
        std::vector<Complex> lines(size);
        bool first = true;
        for (auto at = pending_.begin(); at != pending_.end() || first;) {
            std::fill(lines.begin(), lines.end(), Complex());
            long long realCount = 1;
            if (first) {
                for (std::size_t i = 0; i <= reach_; ++i) {
                    lines[i] = sum_[i];
                }
            } else {
                spread(lines, at->first, false);
                realCount = at->second;
                ++at;
            }
            long long imaginaryCount = 0;
            if (at != pending_.end()) {
                spread(lines, at->first, true);
                imaginaryCount = at->second;
                ++at;
            }
            fourier(lines, transforms_->twiddles(), false);
            for (std::size_t f = 0; f < size; ++f) {
                const Complex z = lines[f];
                const Complex mirror = std::conj(lines[(size - f) & mask]);
                const Complex real = (z + mirror) * 0.5;
                const Complex imaginary =
                    Complex(z.imag() - mirror.imag(), mirror.real() - z.real()) * 0.5;
                const Complex both =
                    times(power(real, realCount), power(imaginary, imaginaryCount));
                wave[f] = first ? both : times(wave[f], both);
            }
            first = false;
        }
        pending_.clear();
        fourier(wave, transforms_->twiddles(), true);
        for (std::size_t i = 0; i < sum_.size(); ++i) {
            sum_[i] = std::max(0.0, wave[i].real() / static_cast<double>(size));
        }
        reach_ = sum_.size() - 1;
    }

    long long unit_;
    std::vector<double> sum_;
    std::vector<double> next_;
    std::size_t reach_ = 0;  // the last amount with any chance yet
    double scale_ = 1.0;     // the list's values times this are the chances
    CountedParts pending_;   // parts of many amounts, to be multiplied in at once
    std::optional<Transforms> transforms_;
};

// The caps to count a sum to for its band: first a guess, then the bound. The bound is safe but
// often twice the quantile, and the sum's cost goes with its length: the guess of four
// deviations above the mean holds most sums, and whether it did shows in the sum.
std::array<long long, 2> guessAndBound(const CountedParts& parts, long long unit) {
    double mean = 0.0;
    double variance = 0.0;
    for (const auto& [part, count] : parts) {
        double first = 0.0;
        double second = 0.0;
        for (const auto& [amount, chance] : part) {
            const auto units = static_cast<double>(amount / unit);
            first += chance * units;
            second += chance * units * units;
        }
        mean += static_cast<double>(count) * first;
        variance += static_cast<double>(count) * std::max(0.0, second - first * first);
    }
    const long long bound = CappedSum::bandCap(parts, unit);
    const auto guess = static_cast<long long>(std::ceil(mean + 4 * std::sqrt(variance))) + 1;
    return {std::min(guess, bound), bound};
}

// The band of a sum that addTo adds the parts to, counted to each cap in turn until one holds
// it, the last cap being the bound.
template <class AddTo>
ReturnBand bandWithinCaps(std::span<const long long> caps, long long unit, AddTo addTo) {
    for (const long long cap : caps) {
        CappedSum sum(unit, cap);
        addTo(sum);
        if (const std::optional<ReturnBand> band = sum.heldBand()) {
            return *band;
        }
        if (cap == caps.back()) {
            return sum.band();
        }
    }
    return {};
}

// Amounts rounded up to this many units give a sum of a sixteenth of the length, whose upper
// quantile lies at or above the exact one.
constexpr long long kCoarseUnits = 16;
// Shorter sums are counted to the guess at once.
constexpr long long kCoarseFrom = 4096;

// A cap just above the upper quantile, from the sum with every amount rounded up to a multiple
// of kCoarseUnits units: that sum is never the smaller, so neither is its quantile. None where
// a part waits for a transform, as there the chances depend on the list's length.
std::optional<long long> coarseCap(const CountedParts& parts, long long unit,
                                   const std::array<long long, 2>& caps) {
    if (caps[0] < kCoarseFrom) {
        return std::nullopt;
    }
    const long long coarse = unit * kCoarseUnits;
    CountedParts rounded;
    for (const auto& [part, count] : parts) {
        if (part.size() > Transforms::kFewAmounts) {
            return std::nullopt;
        }
        ReturnPart up;
        for (const auto& [amount, chance] : part) {
            const long long at = (amount + coarse - 1) / coarse * coarse;
            if (!up.empty() && up.back().first == at) {
                up.back().second += chance;
            } else {
                up.emplace_back(at, chance);
            }
        }
        rounded[std::move(up)] += count;
    }
    // As far as the exact sum's bound: the rounding adds a little to a quantile the bound
    // usually passes twice over.
    CappedSum sum(coarse, caps[1] / kCoarseUnits + 1);
    sum.add(rounded);
    const std::optional<ReturnBand> band = sum.heldBand();
    if (!band) {
        return std::nullopt;
    }
    // Two coarse steps more, so that the sums' rounding cannot cut the quantile off.
    const long long cap = band->high / unit + 2 * kCoarseUnits;
    return cap < caps[0] ? std::optional(cap) : std::nullopt;
}

// The caps in rising order, the last the bound. Every cap counts the same chances up to its
// length, so that only the time depends on which holds the band.
std::vector<long long> bandCaps(const CountedParts& parts, long long unit) {
    const std::array<long long, 2> caps = guessAndBound(parts, unit);
    std::vector<long long> list;
    if (const std::optional<long long> cap = coarseCap(parts, unit, caps)) {
        list.push_back(*cap);
    }
    list.push_back(caps[0]);
    if (caps[1] > caps[0]) {
        list.push_back(caps[1]);
    }
    return list;
}

}  // namespace

void countParts(CountedParts& counted, std::span<const ReturnPart> parts) {
    for (const ReturnPart& part : parts) {
        ++counted[part];
    }
}

ReturnDistribution sumDistribution(const CountedParts& parts, long long unit) {
    if (parts.empty()) {
        return ReturnDistribution{unit};
    }
    const auto length = static_cast<std::size_t>(tailBound(parts) / unit) + 1;
    const Transforms transforms(unit, transformSize(length));
    std::vector<Complex> product(transforms.size(), Complex(1.0));
    for (const auto& [part, count] : parts) {
        multiplyPower(product, transforms.of(part), count);
    }
    return fromProduct(std::move(product), transforms, unit, length);
}

ReturnBand sumBand(const CountedParts& parts, long long unit) {
    return bandWithinCaps(bandCaps(parts, unit), unit, [&](CappedSum& sum) { sum.add(parts); });
}

std::vector<ReturnBand> runningBands(std::span<const std::vector<ReturnPart>> drawings,
                                     const CountedParts& all, long long unit,
                                     std::span<const std::size_t> reads) {
    const std::vector<long long> caps = bandCaps(all, unit);
    const long long bound = caps.back();
    for (const long long cap : caps) {
        CappedSum sum(unit, cap);
        std::vector<ReturnBand> bands;
        bool held = true;
        auto read = reads.begin();
        for (std::size_t d = 0; d < drawings.size() && read != reads.end() && held; ++d) {
            for (const ReturnPart& part : drawings[d]) {
                sum.add(part);
            }
            for (; read != reads.end() && *read == d; ++read) {
                const std::optional<ReturnBand> band = sum.heldBand();
                held = band.has_value() || cap == bound;
                bands.push_back(band ? *band : sum.band());
            }
        }
        if (held) {
            return bands;
        }
    }
    return {};
}

ReturnBand sequenceBand(std::span<const ReturnPart> parts, long long unit) {
    CountedParts counted;
    countParts(counted, parts);
    if (counted.empty()) {
        return {};
    }
    return bandWithinCaps(bandCaps(counted, unit), unit, [&](CappedSum& sum) {
        for (const ReturnPart& part : parts) {
            sum.add(part);
        }
    });
}

double ReturnDistribution::mean() const {
    double sum = 0.0;
    for (std::size_t i = 0; i < chance.size(); ++i) {
        sum += chance[i] * static_cast<double>(i);
    }
    return sum * static_cast<double>(unit);
}

ReturnBand ReturnDistribution::band() const {
    if (const std::optional<ReturnBand> band = bandOfChances(chance, unit)) {
        return *band;
    }
    ReturnBand band;
    double below = 0.0;
    for (std::size_t i = 0; i < chance.size(); ++i) {
        below += chance[i];
        if (below >= 0.025 - kQuantileSlack) {
            band.low = static_cast<long long>(i) * unit;
            break;
        }
    }
    band.high = static_cast<long long>(chance.size() - 1) * unit;
    return band;
}

}  // namespace tevora
