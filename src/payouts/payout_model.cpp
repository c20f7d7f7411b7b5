/*
 * Estimates how a win on a given number pays against its theoretical payout, from the payouts of
 * past drawings. For each game and prize, PayoutModel::fit turns the usable drawings into samples
 * of features and a log ratio, fits a ridge regression on all of them, and fits a second one on
 * the earlier part to test its ranking on the later part. The results lie in fitted_ in a fixed
 * slot order that slotOf relies on. estimate answers only where that test found something, and
 * uses the regression on all the samples. PayoutModelCache keeps one model until the facts change.
 */
#include "payouts/payout_model.h"

// Scalar loops in a fixed order (no vector unit, lazy products with no cache-sized blocking): the
// desktop and the browser then give the same figures to the last bit.
#define EIGEN_DONT_VECTORIZE
#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

#include "store/draw_calendar.h"
#include "store/payout_rule.h"

namespace tevora {

namespace {

// Digit values 1..9 (0 is what is left), the shape, and the kinds of numbers people choose.
constexpr int kFeatures = kPayoutFeatures;
using Features = Eigen::Matrix<double, kFeatures, 1>;

// Mild: the features are standardised, and thousands of drawings stand behind each.
constexpr double kRidge = 10.0;
// The count is cut to a whole number, so 101 samples give 60 to fit and 41 held out.
constexpr double kFitShare = 0.6;
// With kFitShare this takes 123 samples: 73 are fitted and 50 held out, while 122 leave only 49.
constexpr int kLeastHeldOut = 50;
constexpr double kOneSidedZ = 2.326;  // 1 %

// Accepts exactly as many characters as the game has digits, all of them 0 to 9. Anything else, an
// empty text included, counts as an unknown number.
std::optional<Digits> digitsOfText(Game game, const std::string& text) {
    if (text.size() != static_cast<std::size_t>(digitCount(game))) {
        return std::nullopt;
    }
    Digits digits{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        digits[i] = static_cast<int16_t>(text[i] - '0');
    }
    return digits;
}

// Fills the columns by fixed index: 0 is the intercept, 1 to 9 the digit shares, 10 to 16
// yes-or-no flags. Fitting and estimating both come through here, so a column changed here changes
// for both.
Features featuresOf(Game game, const Digits& d, const RecentNumbers& recent) {
    Features f = Features::Zero();
    const int n = digitCount(game);
    f[0] = 1.0;
    bool large = true;
    for (int p = 0; p < n; ++p) {
        const int digit = d[static_cast<std::size_t>(p)];
        if (digit > 0) {
            // Each place adds 1/n: 122 in N3 gives 1/3 in column 1 and 2/3 in column 2. Zeros get
            // no column, because all ten shares would add up to 1 and repeat the intercept.
            f[digit] += 1.0 / n;
        }
        large = large && digit >= 5;
    }
    const int orders = distinctOrders(game, d);
    // The number of orders when all digits differ: 3! = 6 or 4! = 24. Fewer orders mean a repeated
    // digit, as in 112 with its three, and a single order means all digits are equal; column 11
    // leaves that last case to column 12.
    const int all = game == Game::N3 ? 6 : 24;
    f[10] = large ? 1.0 : 0.0;
    f[11] = orders != all && orders != 1 ? 1.0 : 0.0;
    f[12] = orders == 1 ? 1.0 : 0.0;
    f[13] = dateLikeNumber(game, d) ? 1.0 : 0.0;
    f[14] = game == Game::N4 && d[0] == 1 && d[1] == 9 ? 1.0 : 0.0;  // a year of birth
    f[15] = runOfDigits(game, d) ? 1.0 : 0.0;
    // Only the game's own n places are compared, and in order: 123 does not match an earlier 321.
    const auto same = [&](const Digits& r) {
        return std::equal(r.begin(), r.begin() + n, d.begin());
    };
    f[16] = std::any_of(recent.begin(), recent.end(), same) ? 1.0 : 0.0;
    return f;
}

// A mini ticket names the last two digits only; the first place counts as 0 for it.
Digits prizeDigits(TicketKind kind, Digits d) {
    // Samples and estimates must both pass through this step, or a mini number would be looked up
    // with features the fit never saw.
    if (kind == TicketKind::Mini) {
        d[0] = 0;
    }
    return d;
}

struct Sample {
    Features x;
    double logRatio = 0.0;
};

// The indices of values from the smallest, equal values in the order they come (as a stable sort
// gives them): value and index sorted together, which keeps the comparisons in one array.
std::vector<std::size_t> ascendingOrder(const std::vector<double>& values) {
    std::vector<std::pair<double, std::size_t>> pairs(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        pairs[i] = {values[i], i};
    }
    // Pairs compare by value and then by index, so a plain sort keeps ties in their first order:
    // 0.3, 0.1, 0.3 gives the indices 1, 0, 2.
    std::sort(pairs.begin(), pairs.end());
    std::vector<std::size_t> order(values.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        order[i] = pairs[i].second;
    }
    return order;
}

// Ranks from 1 of values in their ascending order, ties sharing their mean rank.
std::vector<double> ranks(const std::vector<double>& values,
                          const std::vector<std::size_t>& order) {
    // The order passed in must be the ascending order of these same values, since ties are found
    // as neighbours in it.
    std::vector<double> rank(values.size());
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) {
            ++j;
        }
        // Positions i to j count from 0, hence the added 1. For 5, 7, 7, 9 the two sevens sit at
        // positions 1 and 2 and both get (1 + 2) / 2 + 1 = 2.5.
        const double mean = (static_cast<double>(i + j) / 2.0) + 1.0;
        for (std::size_t k = i; k <= j; ++k) {
            rank[order[k]] = mean;
        }
        i = j + 1;
    }
    return rank;
}

// Of the ranks of two lists.
double spearman(const std::vector<double>& ra, const std::vector<double>& rb) {
    const Eigen::Map<const Eigen::VectorXd> x(ra.data(), static_cast<Eigen::Index>(ra.size()));
    const Eigen::Map<const Eigen::VectorXd> y(rb.data(), static_cast<Eigen::Index>(rb.size()));
    const Eigen::VectorXd cx = x.array() - x.mean();
    const Eigen::VectorXd cy = y.array() - y.mean();
    const double denominator = std::sqrt(cx.squaredNorm() * cy.squaredNorm());
    // A list whose ranks are all equal has no spread, and 0 stands for no correlation instead of a
    // division by zero. This happens when the early fit had too few samples and predicts the same
    // for each number.
    return denominator > 0.0 ? cx.dot(cy) / denominator : 0.0;
}

// The standardised features of sample k, as a row of (x - mean) / scale.
using Row = std::array<double, static_cast<std::size_t>(kFeatures)>;

// z' z and z' y of the standardised features z as z.transpose().lazyProduct(z) and
// z.transpose().lazyProduct(y) give them to the last bit: each sum adds its terms in the order of
// the samples from the first one's, but all the sums move along the samples together, so that none
// waits for its own last addition, and a sum below the diagonal is the one above it. There is at
// least one sample.
struct NormalSums {
    Eigen::Matrix<double, kFeatures, kFeatures> gram;
    Features zy;
};

template <class RowOf>
NormalSums normalSums(std::span<const Sample> samples, const RowOf& rowOf) {
    constexpr auto m = static_cast<std::size_t>(kFeatures);
    std::array<Row, m> sums{};
    Row zy{};
    Row row = rowOf(samples[0]);
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = i; j < m; ++j) {
            // The sums start from the first sample's products and not from 0.0, since adding -0.0
            // to 0.0 would lose its sign. Only j >= i is summed: 153 products a sample instead of
            // 289.
            sums[i][j] = row[i] * row[j];
        }
        zy[i] = row[i] * samples[0].logRatio;
    }
    for (std::size_t k = 1; k < samples.size(); ++k) {
        row = rowOf(samples[k]);
        const double yk = samples[k].logRatio;
        for (std::size_t i = 0; i < m; ++i) {
            const double ri = row[i];
            for (std::size_t j = i; j < m; ++j) {
                sums[i][j] += ri * row[j];
            }
            zy[i] += ri * yk;
        }
    }
    NormalSums out;
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = i; j < m; ++j) {
            out.gram(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = sums[i][j];
            out.gram(static_cast<Eigen::Index>(j), static_cast<Eigen::Index>(i)) = sums[i][j];
        }
        out.zy[static_cast<Eigen::Index>(i)] = zy[i];
    }
    return out;
}

// The known numbers of a game, drawing n at [n - 1].
std::vector<std::optional<Digits>> numbersOf(const DrawFacts& facts, Game game) {
    // Numbers that cannot be read stay as empty entries, so that the index still gives the
    // drawing.
    std::vector<std::optional<Digits>> numbers(facts.drawings.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const DrawFact& fact = facts.drawings[i];
        numbers[i] = digitsOfText(game, game == Game::N3 ? fact.n3 : fact.n4);
    }
    return numbers;
}

// recentNumbers over the numbers read once, into a list kept from one drawing to the next.
void recentIn(const std::vector<std::optional<Digits>>& numbers, int drawNo,
              RecentNumbers& recent) {
    recent.clear();
    // The window ends before drawNo, so a sample never sees its own result. Drawing 25 looks at 15
    // to 24, drawing 3 at 1 and 2, and drawing 1 at none. numbers must reach at least drawNo - 1.
    for (int k = std::max(1, drawNo - kRecentPayoutDrawings); k < drawNo; ++k) {
        if (const std::optional<Digits>& d = numbers[static_cast<std::size_t>(k - 1)]) {
            recent.push_back(*d);
        }
    }
}

}  // namespace

// A penalised regression of the log ratio on standardised features.
struct PayoutModel::Fitted {
    // The number of samples given to the fit, set even when they were too few for a regression.
    int drawings = 0;
    std::optional<PayoutValidation> validation;
    Features mean = Features::Zero();
    Features scale = Features::Ones();
    Features beta = Features::Zero();
    Eigen::Matrix<double, kFeatures, kFeatures> covariance =
        Eigen::Matrix<double, kFeatures, kFeatures>::Zero();
    double smearing = 1.0;  // the mean of exp(residual): turns the fitted log into a mean ratio

    // Uses the mean and scale of the fitting samples for new numbers too. Column 0 has mean 0 and
    // scale 1 and so stays the intercept.
    Features standardised(const Features& x) const {
        return ((x - mean).array() / scale.array()).matrix();
    }
    double logPrediction(const Features& x) const { return standardised(x).dot(beta); }

    // Works in passes over the samples: means, scales, normal equations, then residuals. The order
    // of the additions is part of the result, because another order could change the last bits.
    static Fitted of(std::span<const Sample> samples) {
        Fitted model;
        model.drawings = static_cast<int>(samples.size());
        const auto n = static_cast<Eigen::Index>(samples.size());
        // The variance below divides by n - kFeatures, so 17 samples or fewer leave the defaults:
        // beta is zero and the predicted log ratio is 0.
        if (n <= kFeatures) {
            return model;
        }
        // Column by column, each sum in the order of the samples as Eigen's column means add
        // them; no matrix of all the samples is made.
        constexpr auto m = static_cast<std::size_t>(kFeatures);
        Row sums{};
        for (std::size_t j = 0; j < m; ++j) {
            sums[j] = samples[0].x[static_cast<Eigen::Index>(j)];
        }
        for (std::size_t k = 1; k < samples.size(); ++k) {
            for (std::size_t j = 0; j < m; ++j) {
                sums[j] += samples[k].x[static_cast<Eigen::Index>(j)];
            }
        }
        const auto count = static_cast<double>(n);
        for (std::size_t j = 0; j < m; ++j) {
            model.mean[static_cast<Eigen::Index>(j)] = sums[j] / count;
        }
        model.mean[0] = 0.0;  // the intercept stays 1
        Row squares{};
        for (std::size_t k = 0; k < samples.size(); ++k) {
            for (std::size_t j = 1; j < m; ++j) {
                const double d = samples[k].x[static_cast<Eigen::Index>(j)] -
                                 model.mean[static_cast<Eigen::Index>(j)];
                squares[j] = k == 0 ? d * d : squares[j] + d * d;
            }
        }
        for (std::size_t j = 1; j < m; ++j) {
            const double sd = std::sqrt(squares[j] / count);
            // A column that never varies, such as the year flag in N3, has a deviation of 0. Scale
            // 1 avoids dividing by it, and the centred column is then zero throughout.
            model.scale[static_cast<Eigen::Index>(j)] = sd > 0.0 ? sd : 1.0;
        }
        const auto rowOf = [&model](const Sample& s) {
            Row row;
            for (std::size_t j = 0; j < m; ++j) {
                const auto e = static_cast<Eigen::Index>(j);
                row[j] = (s.x[e] - model.mean[e]) / model.scale[e];
            }
            return row;
        };
        const NormalSums sums2 = normalSums(samples, rowOf);
        const Eigen::Matrix<double, kFeatures, kFeatures>& gram = sums2.gram;
        Eigen::Matrix<double, kFeatures, kFeatures> penalised = gram;
        // The intercept is left out, so the penalty does not pull the average level towards 0. For
        // a column of zeros the added kRidge is all there is on the diagonal: it keeps the system
        // solvable and gives that column a beta of 0.
        penalised.diagonal().tail(kFeatures - 1).array() += kRidge;
        const Eigen::LDLT<Eigen::Matrix<double, kFeatures, kFeatures>> solver(penalised);
        model.beta = solver.solve(sums2.zy);
        // The residuals' squares and exponentials summed in the order of the samples, each
        // residual's product with beta summed as the fixed-size product sums it.
        double squaredNorm = 0.0;
        double expSum = 0.0;
        for (std::size_t k = 0; k < samples.size(); ++k) {
            const Row row = rowOf(samples[k]);
            const Features z = Eigen::Map<const Features>(row.data());
            const double r = samples[k].logRatio - z.cwiseProduct(model.beta).sum();
            squaredNorm = k == 0 ? r * r : squaredNorm + r * r;
            expSum = k == 0 ? std::exp(r) : expSum + std::exp(r);
        }
        const double variance = squaredNorm / static_cast<double>(n - kFeatures);
        const Eigen::Matrix<double, kFeatures, kFeatures> inverse =
            solver.solve(Eigen::Matrix<double, kFeatures, kFeatures>::Identity());
        // The covariance of a ridge solution: the gram matrix stands between two penalised
        // inverses, because the penalty makes the plain inverse alone too wide.
        model.covariance = variance * inverse.lazyProduct(gram).lazyProduct(inverse);
        // The exponential of a mean log lies below the mean ratio. Residuals of 0.2 and -0.2
        // average 0, yet their exponentials average about 1.02, and estimate multiplies by that.
        model.smearing = expSum / count;
        return model;
    }
};

std::array<double, kPayoutFeatures> payoutFeatures(Game game, TicketKind kind, const Digits& digits,
                                                   const RecentNumbers& recent) {
    const Features f = featuresOf(game, prizeDigits(kind, digits), recent);
    std::array<double, kPayoutFeatures> out{};
    Eigen::Map<Features>(out.data()) = f;
    return out;
}

// Unknown numbers are skipped and not replaced by older ones, so the list can be shorter than
// count.
RecentNumbers recentNumbers(const DrawFacts& facts, Game game, int drawNo, int count) {
    RecentNumbers recent;
    for (int k = std::max(1, drawNo - count); k < drawNo; ++k) {
        const auto at = static_cast<std::size_t>(k - 1);
        // drawNo may lie beyond the facts: with 100 drawings on record, drawing 101 gets 91 to
        // 100, and drawing 105 gets 95 to 100.
        if (at >= facts.drawings.size()) {
            break;
        }
        const DrawFact& fact = facts.drawings[at];
        if (const std::optional<Digits> d =
                digitsOfText(game, game == Game::N3 ? fact.n3 : fact.n4)) {
            recent.push_back(*d);
        }
    }
    return recent;
}

// There is no wrap from 9 to 0, so 789 is a run and 890 is not.
bool runOfDigits(Game game, const Digits& d) {
    bool up = true;
    bool down = true;
    for (int p = 1; p < digitCount(game); ++p) {
        const auto i = static_cast<std::size_t>(p);
        up = up && d[i] == d[i - 1] + 1;
        down = down && d[i] == d[i - 1] - 1;
    }
    return up || down;
}

// Takes its own copy because it sorts. An even count gives the mean of the middle two: 1, 3, 4, 10
// gives 3.5.
double medianOf(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

bool dateLikeNumber(Game game, const Digits& d) {
    // N4 0229 reads as month 2, day 29. N3 has one digit for the month, so 105 is month 1, day 5,
    // and October to December cannot occur.
    const int month = game == Game::N4 ? d[0] * 10 + d[1] : d[0];
    const int day = game == Game::N4 ? d[2] * 10 + d[3] : d[1] * 10 + d[2];
    // 2000 is a leap year: 2/29 is a date people write.
    return month >= 1 && month <= 12 && isCalendarDate(20000000 + month * 100 + day);
}

PayoutModel PayoutModel::fit(const DrawFacts& facts) {
    return fit(facts, kModelledKinds);
}

PayoutModel PayoutModel::fit(const DrawFacts& facts, std::span<const TicketKind> kinds) {
    PayoutModel model;
    const auto none = std::make_shared<const Fitted>();
    for (const Game game : {Game::N3, Game::N4}) {
        std::vector<std::optional<Digits>> numbers;
        RecentNumbers recent;
        // Goes through kModelledKinds and not the caller's kinds, so that each prize keeps its
        // slot whatever was asked for; those not asked for share the empty model.
        for (const TicketKind kind : kModelledKinds) {
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
                model.fitted_.push_back(none);
                continue;
            }
            // Read once per game at the first wanted prize, then shared by the game's other
            // prizes.
            if (numbers.empty()) {
                numbers = numbersOf(facts, game);
            }
            std::vector<Sample> samples;
            samples.reserve(numbers.size());
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                const int drawNo = static_cast<int>(i) + 1;
                const std::optional<Digits>& d = numbers[i];
                const std::optional<long long> paid = drawPayout(facts, drawNo, game, kind);
                // A sample needs a known number, a prize that exists for it and a payout above 0,
                // since the logarithm is taken of it.
                if (!d || !paid || *paid <= 0 || !prizeExists(game, kind, *d)) {
                    continue;
                }
                const std::optional<long long> theory = theoreticalPayout(game, kind, *d);
                if (!theory) {
                    continue;
                }
                recentIn(numbers, drawNo, recent);
                samples.push_back(
                    {featuresOf(game, prizeDigits(kind, *d), recent),
                     std::log(static_cast<double>(*paid) / static_cast<double>(*theory))});
            }
            auto fitted = std::make_shared<Fitted>(Fitted::of(samples));
            const auto split =
                static_cast<std::size_t>(static_cast<double>(samples.size()) * kFitShare);
            const std::span<const Sample> all(samples);
            // Used for the check alone. The samples run in drawing order, so the early fit is
            // tested on drawings later than its own.
            const Fitted early = Fitted::of(all.first(split));
            const std::span<const Sample> late = all.subspan(split);
            // The split is below the sample count whenever there are samples, so only a prize
            // without any ends up without a validation.
            if (!late.empty()) {
                PayoutValidation check;
                check.fitDrawings = static_cast<int>(split);
                check.heldOutDrawings = static_cast<int>(late.size());
                std::vector<double> predicted;
                std::vector<double> real;
                for (const Sample& s : late) {
                    predicted.push_back(early.logPrediction(s.x));
                    // Predictions stay logs while these are plain ratios. Ranks are the same for
                    // both, and the medians need the ratios.
                    real.push_back(std::exp(s.logRatio));
                }
                const std::vector<std::size_t> order = ascendingOrder(predicted);
                check.rankCorrelation =
                    spearman(ranks(predicted, order), ranks(real, ascendingOrder(real)));
                for (std::size_t f = 0; f < 5; ++f) {
                    std::vector<double> fifth;
                    // Multiplying before dividing spreads the remainder: 52 drawings are cut at 0,
                    // 10, 20, 31, 41 and 52, so no drawing is lost or counted twice.
                    for (std::size_t k = f * order.size() / 5; k < (f + 1) * order.size() / 5;
                         ++k) {
                        fifth.push_back(real[order[k]]);
                    }
                    check.fifthDrawings[f] = static_cast<int>(fifth.size());
                    check.fifthMedians[f] = medianOf(std::move(fifth));
                }
                // Without a real link the rank correlation has a spread of about 1 / sqrt(n - 1).
                // With 401 held-out drawings it is multiplied by 20 and must exceed about 0.116 to
                // pass.
                const double z =
                    check.rankCorrelation * std::sqrt(static_cast<double>(late.size()) - 1.0);
                check.found = check.heldOutDrawings >= kLeastHeldOut && z > kOneSidedZ &&
                              check.fifthMedians[4] > check.fifthMedians[0];
                fitted->validation = check;
            }
            model.fitted_.push_back(std::move(fitted));
        }
    }
    return model;
}

namespace {

// Must match the order in which fit fills fitted_: N3 mini is slot 4 and N4 straight slot 5.
std::size_t slotOf(Game game, TicketKind kind) {
    const auto k = static_cast<std::size_t>(
        std::find(kModelledKinds.begin(), kModelledKinds.end(), kind) - kModelledKinds.begin());
    return (game == Game::N3 ? 0 : kModelledKinds.size()) + k;
}

}  // namespace

// The pointer leads into the shared fit and holds only while this model or a copy of it keeps that
// fit. A model that was never fitted has no slots and gives null.
const PayoutValidation* PayoutModel::validation(Game game, TicketKind kind) const {
    const std::size_t slot = slotOf(game, kind);
    if (slot >= fitted_.size() || !fitted_[slot]->validation) {
        return nullptr;
    }
    return &*fitted_[slot]->validation;
}

int PayoutModel::drawings(Game game, TicketKind kind) const {
    const std::size_t slot = slotOf(game, kind);
    return slot < fitted_.size() ? fitted_[slot]->drawings : 0;
}

std::optional<PayoutEstimate> PayoutModel::estimate(Game game, TicketKind kind,
                                                    const Digits& digits,
                                                    const RecentNumbers& recent) const {
    const PayoutValidation* check = validation(game, kind);
    if (check == nullptr || !check->found || !prizeExists(game, kind, digits)) {
        return std::nullopt;
    }
    const Fitted& model = *fitted_[slotOf(game, kind)];
    const Features z = model.standardised(featuresOf(game, prizeDigits(kind, digits), recent));
    const double centre = z.dot(model.beta);
    // The interval covers the uncertainty of the fitted mean, not the scatter of single payouts.
    // Rounding can bring the quadratic form slightly below 0, which the square root must not see.
    const double spread = 1.96 * std::sqrt(std::max(0.0, z.dot(model.covariance.lazyProduct(z))));
    // The interval is even in logs and so uneven as ratios: centre 0.1, spread 0.05 and smearing
    // 1.02 give about 1.127, from 1.072 to 1.185.
    return PayoutEstimate{std::exp(centre) * model.smearing,
                          std::exp(centre - spread) * model.smearing,
                          std::exp(centre + spread) * model.smearing};
}

// Compares the facts by content and keeps its own copy. The reference returned is to the member,
// so a later call with other facts changes what it shows. If the fit throws, the old facts and
// model stay paired.
const PayoutModel& PayoutModelCache::of(const DrawFacts& facts) {
    if (!facts_ || *facts_ != facts) {
        model_ = PayoutModel::fit(facts);
        facts_ = facts;
    }
    return model_;
}

}  // namespace tevora
