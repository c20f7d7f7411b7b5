// The payout model: fitted from the shipped facts and scoring every N4 number, beside a plain
// loop of the same arithmetic (the target: within 2x of it); the planner's answer to a change of
// filters (the target: within 50 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "bench/bench_history.h"
#include "payouts/payout_model.h"
#include "planner/planner_view.h"
#include "record/payouts.h"
#include "store/draw_record.h"

namespace {

using namespace tevora;

using bench::shippedFacts;

// The fit sits inside the timed loop and the recent numbers outside it, as in the plain loop
// below, so that the two times cover the same share of the work.
void BM_PayoutModelFitAndScoreN4(benchmark::State& state) {
    const DrawFacts& facts = shippedFacts();
    const RecentNumbers recent = recentNumbers(facts, Game::N4, 7055);
    for (auto _ : state) {
        const PayoutModel model = PayoutModel::fit(facts);
        double sum = 0.0;
        for (int w = 0; w < numberCount(Game::N4); ++w) {
            // A number without an estimate adds nothing. The sum of the three figures gives
            // DoNotOptimize one value that depends on each estimate, which keeps the compiler from
            // dropping the scoring.
            if (const auto e = model.estimate(Game::N4, TicketKind::Straight,
                                              digitsOfValue(Game::N4, w), recent)) {
                sum += e->ratio + e->low + e->high;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PayoutModelFitAndScoreN4)->Unit(benchmark::kMillisecond);

// ---- the same arithmetic in plain loops: normal equations, Cholesky, no library ----

constexpr int kP = kPayoutFeatures;
using Vec = std::array<double, kP>;
using Mat = std::array<Vec, kP>;

// beta and covariance belong to standardised features: a row has to pass through standardised()
// with the mean and scale of the same fit before it meets them. smearing is the factor that brings
// exp of a predicted logarithm back to the level of the mean ratio.
struct PlainFit {
    Vec mean{};
    Vec scale{};
    Vec beta{};
    Mat covariance{};
    double smearing = 1.0;
};

// Feature 0 comes through unchanged, because plainFit leaves its mean at 0 and its scale at 1. For
// another feature, x = 7 with mean 4 and scale 2 gives 1.5.
Vec standardised(const PlainFit& f, const Vec& x) {
    Vec z{};
    for (int j = 0; j < kP; ++j) {
        z[j] = (x[j] - f.mean[j]) / f.scale[j];
    }
    return z;
}

double dot(const Vec& a, const Vec& b) {
    double s = 0.0;
    for (int j = 0; j < kP; ++j) {
        s += a[j] * b[j];
    }
    return s;
}

// Solves a x = b for a symmetric positive definite a, factored once.
struct Cholesky {
    // Lower triangle with a = l * transpose(l); the entries above the diagonal stay 0 and are not
    // read.
    Mat l{};
    // Goes row by row, since an entry needs the rows above it and the earlier columns of its own
    // row. For two features, a = {{4, 2}, {2, 5}} gives l = {{2, 0}, {1, 2}}: 2 / 2 = 1, then
    // sqrt(5 - 1 * 1) = 2.
    explicit Cholesky(const Mat& a) {
        for (int i = 0; i < kP; ++i) {
            for (int j = 0; j <= i; ++j) {
                double s = a[i][j];
                for (int k = 0; k < j; ++k) {
                    s -= l[i][k] * l[j][k];
                }
                // The lower bound keeps a pivot that rounding has pushed to zero or below from
                // giving NaN here or a division by zero in the rows beneath.
                l[i][j] = i == j ? std::sqrt(std::max(s, 1e-300)) : s / l[j][j];
            }
        }
    }
    // Works in its own copy of b, first forwards through l and then backwards through its
    // transpose. With the l of the example above, b = (6, 7) becomes (3, 2) and then the solution
    // (1, 1).
    Vec solve(Vec b) const {
        for (int i = 0; i < kP; ++i) {
            for (int k = 0; k < i; ++k) {
                b[i] -= l[i][k] * b[k];
            }
            b[i] /= l[i][i];
        }
        // Starts at the last row because each unknown needs the ones after it; l[k][i] reads the
        // transpose out of the lower triangle.
        for (int i = kP - 1; i >= 0; --i) {
            for (int k = i + 1; k < kP; ++k) {
                b[i] -= l[k][i] * b[k];
            }
            b[i] /= l[i][i];
        }
        return b;
    }
};

// Ridge regression of y on the first n rows of x. Later rows are not touched, so a caller can fit
// a prefix and keep the rest for a check; both vectors must hold at least n entries.
PlainFit plainFit(const std::vector<Vec>& x, const std::vector<double>& y, std::size_t n) {
    PlainFit f;
    f.scale.fill(1.0);
    // With no more rows than features the fit stays neutral: beta is 0, so each prediction is 0 in
    // logarithms, a ratio of 1. The return also keeps n - kP above zero for the variance below.
    if (n <= static_cast<std::size_t>(kP)) {
        return f;
    }
    for (int j = 1; j < kP; ++j) {
        double m = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            m += x[i][j];
        }
        f.mean[j] = m / static_cast<double>(n);
        double v = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            v += (x[i][j] - f.mean[j]) * (x[i][j] - f.mean[j]);
        }
        const double sd = std::sqrt(v / static_cast<double>(n));
        // A column without spread gets scale 1, so that it standardises to 0 instead of 0 / 0.
        f.scale[j] = sd > 0.0 ? sd : 1.0;
    }
    Mat gram{};
    Vec zy{};
    std::vector<Vec> z(n);
    for (std::size_t i = 0; i < n; ++i) {
        z[i] = standardised(f, x[i]);
        for (int a = 0; a < kP; ++a) {
            zy[a] += z[i][a] * y[i];
            for (int b = 0; b < kP; ++b) {
                gram[a][b] += z[i][a] * z[i][b];
            }
        }
    }
    // The penalty goes into a copy, because the covariance below needs the plain gram as well.
    Mat penalised = gram;
    // Feature 0 is left out, so its coefficient is not pulled towards zero. For a column that
    // standardises to all zeros the penalty is the whole pivot, which keeps the matrix solvable.
    for (int j = 1; j < kP; ++j) {
        penalised[j][j] += 10.0;
    }
    const Cholesky solver(penalised);
    f.beta = solver.solve(zy);
    double rss = 0.0;
    double smear = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double r = y[i] - dot(z[i], f.beta);
        rss += r * r;
        // Averages exp of the residuals, not the residuals: ln 2 and -ln 2 average to 0, yet their
        // factors 2 and 0.5 average to 1.25.
        smear += std::exp(r);
    }
    f.smearing = smear / static_cast<double>(n);
    // Solving for each unit vector gives one column of the inverse, all from the one
    // factorisation.
    Mat inverse{};
    for (int j = 0; j < kP; ++j) {
        Vec e{};
        e[j] = 1.0;
        const Vec column = solver.solve(e);
        for (int i = 0; i < kP; ++i) {
            inverse[i][j] = column[i];
        }
    }
    const double variance = rss / static_cast<double>(n - kP);
    // The covariance is variance * inverse * gram * inverse; gi holds the right-hand product. The
    // plain inverse would not do, since the penalty is part of it but not of the gram.
    Mat gi{};
    for (int i = 0; i < kP; ++i) {
        for (int j = 0; j < kP; ++j) {
            for (int k = 0; k < kP; ++k) {
                gi[i][j] += gram[i][k] * inverse[k][j];
            }
        }
    }
    for (int i = 0; i < kP; ++i) {
        for (int j = 0; j < kP; ++j) {
            double s = 0.0;
            for (int k = 0; k < kP; ++k) {
                s += inverse[i][k] * gi[k][j];
            }
            f.covariance[i][j] = variance * s;
        }
    }
    return f;
}

// Correlation of ranks, so only the order of the values counts and the two lists may be on
// different scales. Both must have the same length.
double plainSpearman(const std::vector<double>& a, const std::vector<double>& b) {
    const auto rank = [](const std::vector<double>& v) {
        std::vector<std::size_t> order(v.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(),
                  [&](std::size_t i, std::size_t j) { return v[i] < v[j]; });
        std::vector<double> r(v.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            // order lists positions from smallest to largest value, and this turns it round: (30,
            // 10, 20) has order (1, 2, 0) and ranks (3, 1, 2).
            r[order[i]] = static_cast<double>(i + 1);
        }
        return r;
    };
    const std::vector<double> ra = rank(a);
    const std::vector<double> rb = rank(b);
    const double m = (static_cast<double>(a.size()) + 1.0) / 2.0;
    double sab = 0.0;
    double saa = 0.0;
    double sbb = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (ra[i] - m) * (rb[i] - m);
        saa += (ra[i] - m) * (ra[i] - m);
        sbb += (rb[i] - m) * (rb[i] - m);
    }
    return sab / std::sqrt(saa * sbb);
}

void BM_PayoutPlainLoopFitAndScoreN4(benchmark::State& state) {
    const DrawFacts& facts = shippedFacts();
    const RecentNumbers recentN4 = recentNumbers(facts, Game::N4, 7055);
    for (auto _ : state) {
        PlainFit n4Straight;
        double checks = 0.0;
        for (const Game game : {Game::N3, Game::N4}) {
            for (const TicketKind kind : kModelledKinds) {
                std::vector<Vec> x;
                std::vector<double> y;
                for (std::size_t i = 0; i < facts.drawings.size(); ++i) {
                    const int drawNo = static_cast<int>(i) + 1;
                    const std::string& text =
                        game == Game::N3 ? facts.drawings[i].n3 : facts.drawings[i].n4;
                    const std::optional<long long> paid = drawPayout(facts, drawNo, game, kind);
                    // Tested before std::stoi, which throws on an empty text.
                    if (text.size() != static_cast<std::size_t>(digitCount(game)) || !paid) {
                        continue;
                    }
                    const Digits d = digitsOfValue(game, std::stoi(text));
                    const std::optional<long long> theory = theoreticalPayout(game, kind, d);
                    // The logarithm below needs a positive payout.
                    if (!theory || *paid <= 0) {
                        continue;
                    }
                    x.push_back(payoutFeatures(game, kind, d, recentNumbers(facts, game, drawNo)));
                    // The target is the logarithm of paid over theoretical: 0 when they are equal,
                    // ln 2 when twice as much was paid.
                    y.push_back(
                        std::log(static_cast<double>(*paid) / static_cast<double>(*theory)));
                }
                const PlainFit all = plainFit(x, y, x.size());
                // Rows were added in drawing order, so the early fit sees the oldest 60% and is
                // checked on the newer rest: 1000 rows split into 600 and 400.
                const std::size_t split = x.size() * 6 / 10;
                const PlainFit early = plainFit(x, y, split);
                std::vector<double> predicted;
                std::vector<double> real;
                for (std::size_t i = split; i < x.size(); ++i) {
                    // Left as a logarithm beside real ratios, since exp does not change the order
                    // and the check compares ranks only.
                    predicted.push_back(dot(standardised(early, x[i]), early.beta));
                    real.push_back(std::exp(y[i]));
                }
                if (!predicted.empty()) {
                    checks += plainSpearman(predicted, real);
                }
                if (game == Game::N4 && kind == TicketKind::Straight) {
                    n4Straight = all;
                }
            }
        }
        // Starts from the checks so that the held-out fits also reach DoNotOptimize.
        double sum = checks;
        for (int w = 0; w < numberCount(Game::N4); ++w) {
            const Vec z =
                standardised(n4Straight, payoutFeatures(Game::N4, TicketKind::Straight,
                                                        digitsOfValue(Game::N4, w), recentN4));
            // The variance of the prediction is z * covariance * z; cz is its right half.
            Vec cz{};
            for (int i = 0; i < kP; ++i) {
                cz[i] = dot(n4Straight.covariance[i], z);
            }
            const double centre = dot(z, n4Straight.beta);
            // 1.96 standard errors give the usual 95% range of a normal distribution. The bound at
            // 0 catches a variance that rounding made slightly negative.
            const double spread = 1.96 * std::sqrt(std::max(0.0, dot(z, cz)));
            sum += std::exp(centre) * n4Straight.smearing +
                   std::exp(centre - spread) * n4Straight.smearing +
                   std::exp(centre + spread) * n4Straight.smearing;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PayoutPlainLoopFitAndScoreN4)->Unit(benchmark::kMillisecond);

// A change of one filter: every N4 number walked, about a thousand planned, the model cached.
void BM_PlannerFilterChangeN4(benchmark::State& state) {
    const DrawFacts& facts = shippedFacts();
    PayoutModelCache cache;
    // Fills the cache before the timed loop, so that the loop measures the planner and not the
    // fit.
    cache.of(facts);
    PlannerForm form;
    form.game = Game::N4;
    form.source = PlanSource::Filters;
    form.columns = {"789", "789", "", ""};
    form.sumLow = "18";
    form.excludeDateLike = true;
    form.excludeRecent = "10";
    form.byPayout = true;
    for (auto _ : state) {
        const PlannerView view = plannerView(form, cache.of(facts), facts, 7105);
        // Guards the measurement: a form that is refused or plans few numbers would look fast for
        // lack of work.
        if (view.notice || view.rows.size() < 500) {
            state.SkipWithError("the filters should plan several hundred numbers");
            break;
        }
        benchmark::DoNotOptimize(view.rows.size());
    }
}
BENCHMARK(BM_PlannerFilterChangeN4)->Unit(benchmark::kMillisecond);

}  // namespace
