#include "tickets/balance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <map>
#include <numeric>
#include <system_error>

#include "prediction/accumulation_common.h"
#include "store/data_files.h"
#include "store/history_check.h"
#include "store/history_report.h"
#include "store/numbers.h"
#include "store/record_file.h"

namespace tevora {

namespace {

// The total is counted on amounts up to where a bound shows that less than this chance lies
// beyond; the rest of the distribution is exact but for the rounding of doubles.
constexpr double kTailBeyond = 1e-16;
// Chance sums carry rounding; a quantile reached within this counts as reached.
constexpr double kQuantileSlack = 1e-12;
// The cumulative band is counted at this many drawings at most, spread over the range.
constexpr std::size_t kChartPoints = 60;

using Sparse = std::map<long long, double>;

Digits numberDigits(Game game, int number) {
    Digits digits{};
    for (int p = digitCount(game) - 1; p >= 0; --p) {
        digits[static_cast<std::size_t>(p)] = static_cast<int16_t>(number % 10);
        number /= 10;
    }
    return digits;
}

std::optional<Digits> recordWinning(const DrawRecord& record, Game game, long long drawNo,
                                    const DrawRecord& previous) {
    if (drawingState(record, previous, drawNo) == DrawingState::Missing) {
        return std::nullopt;
    }
    return winningDigits(game, record);
}

bool sameDigits(Game game, const Digits& a, const Digits& b) {
    return std::equal(a.begin(), a.begin() + digitCount(game), b.begin());
}

std::optional<TicketKind> prizeOf(const Ticket& ticket, const Digits& winning) {
    const Digits mine = ticketDigits(ticket);
    const Game game = ticket.game;
    switch (ticket.kind) {
        case PlayKind::Straight:
            return sameDigits(game, mine, winning) ? std::optional(TicketKind::Straight)
                                                   : std::nullopt;
        case PlayKind::Box:
            return sameDigitsAnyOrder(game, mine, winning) ? std::optional(TicketKind::Box)
                                                           : std::nullopt;
        case PlayKind::Set:
            if (sameDigits(game, mine, winning)) {
                return TicketKind::SetStraight;
            }
            return sameDigitsAnyOrder(game, mine, winning) ? std::optional(TicketKind::SetBox)
                                                           : std::nullopt;
        case PlayKind::Mini:
            break;
    }
    return mine[1] == winning[1] && mine[2] == winning[2] ? std::optional(TicketKind::Mini)
                                                          : std::nullopt;
}

// The winning numbers of a game grouped by how many orders their digits have.
struct NumberClass {
    int orders = 1;
    int count = 0;
    Digits example{};
};

const std::vector<NumberClass>& numberClasses(Game game) {
    static const auto build = [](Game g) {
        std::map<int, NumberClass> classes;
        for (int n = 0; n < numberCount(g); ++n) {
            const Digits digits = numberDigits(g, n);
            NumberClass& c = classes[distinctOrders(g, digits)];
            if (c.count++ == 0) {
                c.orders = distinctOrders(g, digits);
                c.example = digits;
            }
        }
        std::vector<NumberClass> list;
        for (const auto& [orders, c] : classes) {
            list.push_back(c);
        }
        return list;
    };
    static const std::vector<NumberClass> n3 = build(Game::N3);
    static const std::vector<NumberClass> n4 = build(Game::N4);
    return game == Game::N3 ? n3 : n4;
}

// Numbers that can be bought as box or set.
int boxNumbers(Game game) {
    int count = 0;
    for (const NumberClass& c : numberClasses(game)) {
        count += c.orders > 1 ? c.count : 0;
    }
    return count;
}

struct Point {
    long long amount = 0;
    double chance = 0.0;
};

// What a random ticket of the kind returns when the winning number is of class winning.
std::vector<Point> conditionalReturn(const TicketOutcome& t, const NumberClass& winning) {
    const Game game = t.game;
    const auto pay = [&](TicketKind kind) {
        return theoreticalPayout(game, kind, winning.example).value_or(0) * t.units;
    };
    const double boxes = boxNumbers(game);
    switch (t.kind) {
        case PlayKind::Straight:
            return {{pay(TicketKind::Straight), 1.0 / numberCount(game)}};
        case PlayKind::Mini:
            return {{kAverageReturnPerTicket * 100 * t.units, 1.0 / 100}};
        case PlayKind::Box:
            if (winning.orders == 1) {
                return {};
            }
            return {{pay(TicketKind::Box), winning.orders / boxes}};
        case PlayKind::Set:
            break;
    }
    if (winning.orders == 1) {
        return {};
    }
    return {{pay(TicketKind::SetStraight), 1.0 / boxes},
            {pay(TicketKind::SetBox), (winning.orders - 1) / boxes}};
}

Sparse convolved(const Sparse& a, const std::vector<Point>& points) {
    double rest = 1.0;
    for (const Point& p : points) {
        rest -= p.chance;
    }
    Sparse out;
    for (const auto& [amount, chance] : a) {
        out[amount] += chance * rest;
        for (const Point& p : points) {
            out[amount + p.amount] += chance * p.chance;
        }
    }
    return out;
}

// The return of the random tickets of one drawing, as independent parts. A straight or ミニ
// ticket hits with the same chance whatever the winning number is, so it is a part of its own;
// box and set tickets of a game share its winning number and are counted together for each
// class of it.
using Parts = std::vector<Sparse>;
Parts drawingReturn(std::span<const TicketOutcome> outcomes) {
    Parts parts;
    for (const TicketOutcome& t : outcomes) {
        if (t.kind == PlayKind::Straight || t.kind == PlayKind::Mini) {
            parts.push_back(convolved(Sparse{{0, 1.0}}, conditionalReturn(t, {})));
        }
    }
    for (Game game : {Game::N3, Game::N4}) {
        Sparse mixed;
        bool any = false;
        for (const NumberClass& winning : numberClasses(game)) {
            Sparse given{{0, 1.0}};
            for (const TicketOutcome& t : outcomes) {
                if (t.game == game && (t.kind == PlayKind::Box || t.kind == PlayKind::Set)) {
                    any = true;
                    given = convolved(given, conditionalReturn(t, winning));
                }
            }
            const double weight = static_cast<double>(winning.count) / numberCount(game);
            for (const auto& [amount, chance] : given) {
                mixed[amount] += chance * weight;
            }
        }
        if (any) {
            parts.push_back(std::move(mixed));
        }
    }
    return parts;
}

void addAmounts(const TicketOutcome& t, long long& unit) {
    for (const NumberClass& c : numberClasses(t.game)) {
        for (const Point& p : conditionalReturn(t, c)) {
            unit = std::gcd(unit, p.amount);
        }
    }
}

using Complex = std::complex<double>;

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

// Independent parts of a total, each as its amounts and chances, with how many times each
// occurs: parts bought alike on many drawings are counted once and raised to their number.
using PartKey = std::vector<std::pair<long long, double>>;
using Counted = std::map<PartKey, long long>;

void countParts(Counted& counted, const Parts& parts) {
    for (const Sparse& part : parts) {
        ++counted[PartKey(part.begin(), part.end())];
    }
}

// An amount that the total exceeds with less than beyond chance, by the bound
// P(S >= b) <= exp(-tb) E[exp(tS)] at the best of a range of t; never more than the most the
// parts can return together.
long long tailBound(const Counted& parts, double beyond = kTailBeyond) {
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
    std::vector<Complex> of(const PartKey& part) const {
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

// The distribution of the sum of the counted parts, on multiples of unit.
ReturnDistribution sumOf(const Counted& parts, long long unit) {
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
    // Up to what the parts' band needs.
    CappedSum(const Counted& parts, long long unit) : CappedSum(unit, bandCap(parts, unit)) {}

    // An amount in units that the sum exceeds with less than 2.5 % chance. A margin of a unit
    // keeps the bound's own rounding from cutting the quantile off.
    static long long bandCap(const Counted& parts, long long unit) {
        return parts.empty() ? 0 : tailBound(parts, 0.025 * (1 - 1e-9)) / unit + 1;
    }

    // part: its amounts in rising order with their chances.
    template <class Part>
    void add(const Part& part, long long count = 1) {
        if (viaTransform(part)) {
            pending_[PartKey(part.begin(), part.end())] += count;
            return;
        }
        for (long long n = 0; n < count; ++n) {
            convolve(part);
        }
    }

    void add(const Counted& parts) {
        for (const auto& [part, count] : parts) {
            add(part, count);
        }
    }

    ReturnBand band() {
        settle();
        return ReturnDistribution{unit_, sum_}.band();
    }

    // The upper quantile lies within the list, so that a longer one would give the same band:
    // the chances up to an amount do not depend on how far the sum is counted.
    bool holdsBand() {
        settle();
        double below = 0.0;
        for (const double chance : sum_) {
            below += chance;
        }
        return below >= 0.975 - kQuantileSlack;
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

    // Multiplies the waiting parts into the sum's transform. The transform is long enough that
    // what the parts fold over its end, less than kTailBeyond, is all that reaches the list.
    void settle() {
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
        const auto spread = [&](std::vector<Complex>& line, const PartKey& part, bool imaginary) {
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
    Counted pending_;        // parts of many amounts, to be multiplied in at once
    std::optional<Transforms> transforms_;
};

// The caps to count a sum to for its band: first a guess, then the bound. The bound is safe but
// often twice the quantile, and the sum's cost goes with its length: the guess of four
// deviations above the mean holds most sums, and whether it did shows in the sum.
std::array<long long, 2> bandCaps(const Counted& parts, long long unit) {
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

// The band of the sum of counted parts.
ReturnBand countedBand(const Counted& parts, long long unit) {
    const std::array<long long, 2> caps = bandCaps(parts, unit);
    for (const long long cap : caps) {
        CappedSum sum(unit, cap);
        sum.add(parts);
        if (cap == caps[1] || sum.holdsBand()) {
            return sum.band();
        }
    }
    return {};
}

// The band of the sum of the drawings' parts after each drawing that ends a step, and after
// the last.
std::vector<ReturnBand> runningBands(const std::vector<Parts>& drawings, const Counted& all,
                                     long long unit, std::size_t step) {
    const std::array<long long, 2> caps = bandCaps(all, unit);
    const long long bound = caps[1];
    for (const long long cap : caps) {
        CappedSum sum(unit, cap);
        std::vector<ReturnBand> bands;
        bool held = true;
        for (std::size_t d = 0; d < drawings.size() && held; ++d) {
            for (const Sparse& part : drawings[d]) {
                sum.add(part);
            }
            if ((d + 1) % step == 0 || d + 1 == drawings.size()) {
                held = cap == bound || sum.holdsBand();
                bands.push_back(sum.band());
            }
        }
        if (held) {
            return bands;
        }
    }
    return {};
}

ReturnBand drawingBand(const Parts& parts, long long unit) {
    Counted counted;
    countParts(counted, parts);
    if (counted.empty()) {
        return {};
    }
    CappedSum sum(counted, unit);
    for (const Sparse& part : parts) {
        sum.add(part);
    }
    return sum.band();
}

// The drawings' outcomes that were registered, grouped by drawing in drawing order.
std::vector<std::vector<TicketOutcome>> byDrawing(std::span<const TicketOutcome> outcomes) {
    std::map<int, std::vector<TicketOutcome>> groups;
    for (const TicketOutcome& t : outcomes) {
        if (t.drawn) {
            groups[t.drawNo].push_back(t);
        }
    }
    std::vector<std::vector<TicketOutcome>> list;
    for (auto& [drawNo, group] : groups) {
        list.push_back(std::move(group));
    }
    return list;
}

long long unitOf(std::span<const TicketOutcome> outcomes) {
    long long unit = 0;
    for (const TicketOutcome& t : outcomes) {
        addAmounts(t, unit);
    }
    return unit == 0 ? 1 : unit;
}

void addMoney(BalanceFigures& figures, const TicketOutcome& t) {
    figures.spent += t.spent;
    figures.won += t.won;
    figures.unknownPayouts += t.payoutKnown ? 0 : 1;
    figures.randomExpected += t.spent * kPayoutPercent / 100;
}

std::string yearKey(int date) {
    return date == 0 ? std::string() : decimalText(date / 10000);
}

}  // namespace

WinningLookup winningFromHistory(std::span<const DrawRecord> records) {
    return [records](int drawNo, Game game) -> std::optional<Digits> {
        if (drawNo < 1 || static_cast<std::size_t>(drawNo) > records.size()) {
            return std::nullopt;
        }
        const auto i = static_cast<std::size_t>(drawNo - 1);
        return recordWinning(records[i], game, drawNo, i == 0 ? DrawRecord{} : records[i - 1]);
    };
}

WinningLookup winningFromState(const AppState& state) {
    return [&state](int drawNo, Game game) -> std::optional<Digits> {
        if (drawNo < 1 || drawNo > state.recordCount || !state.drawHistory.slot(drawNo)) {
            return std::nullopt;
        }
        return recordWinning(*state.drawHistory.slot(drawNo), game, drawNo,
                             *state.drawHistory.slot(drawNo - 1));
    };
}

std::string prizeLabel(TicketKind prize) {
    switch (prize) {
        case TicketKind::Straight:
            return "ストレート";
        case TicketKind::Box:
            return "ボックス";
        case TicketKind::SetStraight:
            return "セット（ストレート）";
        case TicketKind::SetBox:
            return "セット（ボックス）";
        case TicketKind::Mini:
            break;
    }
    return "ミニ";
}

std::string prizeName(TicketKind prize) {
    switch (prize) {
        case TicketKind::Straight:
            return "straight";
        case TicketKind::Box:
            return "box";
        case TicketKind::SetStraight:
            return "set-straight";
        case TicketKind::SetBox:
            return "set-box";
        case TicketKind::Mini:
            break;
    }
    return "mini";
}

std::vector<TicketOutcome> ticketOutcomes(std::span<const Ticket> tickets,
                                          const DrawingSources& sources) {
    std::vector<TicketOutcome> outcomes;
    for (const Ticket& ticket : tickets) {
        for (int drawNo = ticket.firstDraw; drawNo <= ticket.lastDraw(); ++drawNo) {
            TicketOutcome t;
            t.ticketId = ticket.id;
            t.drawNo = drawNo;
            t.date = sources.date ? sources.date(drawNo) : 0;
            t.game = ticket.game;
            t.number = ticket.number;
            t.kind = ticket.kind;
            t.units = ticket.units;
            t.spent = kTicketPrice * ticket.units;
            const std::optional<Digits> winning =
                sources.winning ? sources.winning(drawNo, ticket.game) : std::nullopt;
            t.drawn = winning.has_value();
            if (winning) {
                t.prize = prizeOf(ticket, *winning);
            }
            if (t.prize) {
                const std::optional<long long> real =
                    sources.realPayout ? sources.realPayout(drawNo, ticket.game, *t.prize)
                                       : std::nullopt;
                const long long perUnit =
                    real ? *real
                         : theoreticalPayout(ticket.game, *t.prize, ticketDigits(ticket))
                               .value_or(0);
                t.won = perUnit * ticket.units;
                t.payoutKnown = real.has_value();
            }
            outcomes.push_back(std::move(t));
        }
    }
    std::stable_sort(
        outcomes.begin(), outcomes.end(), [](const TicketOutcome& a, const TicketOutcome& b) {
            return a.drawNo != b.drawNo ? a.drawNo < b.drawNo : a.ticketId < b.ticketId;
        });
    return outcomes;
}

double ReturnDistribution::mean() const {
    double sum = 0.0;
    for (std::size_t i = 0; i < chance.size(); ++i) {
        sum += chance[i] * static_cast<double>(i);
    }
    return sum * static_cast<double>(unit);
}

ReturnBand ReturnDistribution::band() const {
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
    band.high = static_cast<long long>(chance.size() - 1) * unit;
    return band;
}

ReturnDistribution randomReturnDistribution(std::span<const TicketOutcome> outcomes) {
    Counted parts;
    for (const std::vector<TicketOutcome>& drawing : byDrawing(outcomes)) {
        countParts(parts, drawingReturn(drawing));
    }
    return sumOf(parts, unitOf(outcomes));
}

Balance balanceOf(std::span<const Ticket> tickets, const DrawingSources& sources, int fromDraw,
                  int toDraw) {
    Balance balance;
    for (TicketOutcome& t : ticketOutcomes(tickets, sources)) {
        if (t.drawNo >= fromDraw && t.drawNo <= toDraw) {
            balance.outcomes.push_back(std::move(t));
        }
    }
    const long long unit = unitOf(balance.outcomes);
    const std::vector<std::vector<TicketOutcome>> drawings = byDrawing(balance.outcomes);
    std::vector<Parts> parts;
    Counted all;
    std::map<std::string, std::pair<BalanceFigures, Counted>> months;
    std::map<std::string, std::pair<BalanceFigures, Counted>> years;
    for (const std::vector<TicketOutcome>& drawing : drawings) {
        parts.push_back(drawingReturn(drawing));
        countParts(all, parts.back());
        const int date = drawing.front().date;
        countParts(months[monthKey(date)].second, parts.back());
        countParts(years[yearKey(date)].second, parts.back());
    }
    const std::size_t step = (drawings.size() + kChartPoints - 1) / kChartPoints;
    // The sum so far never passes the whole sum's upper quantile, which bounds its list.
    const std::vector<ReturnBand> sofarBands =
        drawings.empty() ? std::vector<ReturnBand>{} : runningBands(parts, all, unit, step);
    for (std::size_t d = 0; d < drawings.size(); ++d) {
        const std::vector<TicketOutcome>& drawing = drawings[d];
        BalanceRow row;
        row.key = decimalText(drawing.front().drawNo);
        row.label = "第" + row.key + "回";
        const int date = drawing.front().date;
        for (const TicketOutcome& t : drawing) {
            addMoney(row.figures, t);
            addMoney(balance.total, t);
            addMoney(months[monthKey(date)].first, t);
            addMoney(years[yearKey(date)].first, t);
        }
        row.figures.randomBand = drawingBand(parts[d], unit);
        if ((d + 1) % step == 0 || d + 1 == drawings.size()) {
            const ReturnBand sofar = sofarBands[balance.cumulative.size()];
            CumulativePoint point;
            point.drawNo = drawing.front().drawNo;
            point.balance = balance.total.balance();
            point.expectedBalance = balance.total.randomExpected - balance.total.spent;
            point.bandLow = sofar.low - balance.total.spent;
            point.bandHigh = sofar.high - balance.total.spent;
            balance.cumulative.push_back(point);
            if (d + 1 == drawings.size()) {
                balance.total.randomBand = sofar;
            }
        }
        balance.drawings.push_back(std::move(row));
    }
    for (const TicketOutcome& t : balance.outcomes) {
        balance.pendingSpent += t.drawn ? 0 : t.spent;
    }
    for (auto* group : {&months, &years}) {
        std::vector<BalanceRow>& rows = group == &months ? balance.months : balance.years;
        for (const auto& [key, figures] : *group) {
            BalanceRow row;
            row.key = key;
            row.label = key.empty() ? "日付不明" : key;
            row.figures = figures.first;
            // A year or month of every drawing, as a first year's is, has the whole band.
            row.figures.randomBand =
                group->size() == 1 ? balance.total.randomBand : countedBand(figures.second, unit);
            rows.push_back(std::move(row));
        }
        // The empty key sorts first; a drawing without a date is listed last.
        if (!rows.empty() && rows.front().key.empty()) {
            std::rotate(rows.begin(), rows.begin() + 1, rows.end());
        }
    }
    return balance;
}

std::vector<std::string> winNotices(std::span<const TicketOutcome> outcomes, int drawNo) {
    std::vector<std::string> lines;
    for (const TicketOutcome& t : outcomes) {
        if (t.drawNo != drawNo || !t.prize) {
            continue;
        }
        lines.push_back("第" + decimalText(drawNo) + "回：" + prizeLabel(*t.prize) + " " +
                        decimalText(t.units) + "口 当せん " + yenText(t.won) +
                        (t.payoutKnown ? "" : "（理論）"));
    }
    return lines;
}

void WinWatch::prime(std::span<const TicketOutcome> outcomes) {
    for (const TicketOutcome& t : outcomes) {
        if (t.prize) {
            told_.emplace(t.ticketId, t.drawNo);
        }
    }
}

std::vector<std::string> WinWatch::news(std::span<const TicketOutcome> outcomes) {
    std::vector<std::string> lines;
    for (const TicketOutcome& t : outcomes) {
        if (t.prize && told_.emplace(t.ticketId, t.drawNo).second) {
            const TicketOutcome* one = &t;
            for (std::string& line : winNotices(std::span(one, 1), t.drawNo)) {
                lines.push_back(std::move(line));
            }
        }
    }
    return lines;
}

TicketBook readTicketBook(const std::filesystem::path& folder) {
    TicketBook book;
    std::error_code ec;
    // The lock file is the history: a folder without a log is read without making one.
    std::optional<HistoryLock> lock;
    if (std::filesystem::exists(resolveDataFile(folder, kTicketLogFileName), ec)) {
        lock = HistoryLock::take(folder, LockMode::Shared);
        TicketLogReading reading = readTicketLog(folder, *lock);
        if (reading.failure) {
            book.failure = std::move(reading.failure);
            return book;
        }
        book.log = std::move(reading.log);
    }
    if (!std::filesystem::exists(resolveDataFile(folder, kHistoryFileName), ec)) {
        return book;  // opening it would make an empty one
    }
    HistoryReading history = readWholeHistory(folder);
    if (!history.failure) {
        book.history = std::move(history.records);
    }
    if (lock && lock->held()) {
        book.facts = readDrawFacts(folder, *lock).facts;
    }
    return book;
}

std::string monthKey(int date) {
    if (date <= 0) {
        return {};
    }
    const int year = date / 10000;
    const int month = date / 100 % 100;
    return decimalText(year) + (month < 10 ? "-0" : "-") + decimalText(month);
}

}  // namespace tevora
