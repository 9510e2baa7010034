/*
 * Computes how the temperatures across a layered wall change with time: it checks the input, lays
 * one even grid over all layers, takes a steady profile as the first step and solves an implicit
 * heat balance for each later one. Node 1 is the outer surface, node N the inner. Both airs come
 * from AirTemperature through one context kept for the whole run, so an inner coefficient once
 * switched off stays off. A failure returns a message and no partial results.
 */
#include "volna/VolnaCalc.h"

#include <cmath>

#include "base/AppInfo.h"
#include "volna/AirTemperature.h"

namespace kvr::volna {

namespace {

constexpr int MaxIntervals = VolnaMaxNodes - 1;

// The first failing input check, as the form shows it; empty when all pass.
std::string checkInput(const VolnaModel& m) {
    const auto& p = m.RegimeParam;
    // The range tests are negated so that NaN fails them as well.
    if (!(m.AlphaIn > 0))
        return "Ошибка в коэфф. теплопередачи внутреннего воздуха. Расчёт остановлен.";
    if (!(m.AlphaOut > 0))
        return "Ошибка в коэфф. теплопередачи наружного воздуха. Расчёт остановлен.";
    if (!(p[2][1] >= 0 && p[2][1] <= 50))
        return "Ошибка в температуре воздуха в помещении до откл СО. 0...50градусов. Расчёт "
               "остановлен.";
    // This surface temperature must lie strictly between the outdoor and indoor air; it is checked
    // under every regime, though only cooling uses it for the mark.
    if (!(p[2][2] >= -50 && p[2][2] <= 50 && p[2][2] < p[2][1] && p[2][2] > p[1][1]))
        return "Ошибка в температуре на поверхности в помещении. Расчёт остановлен.";
    if (!(p[1][1] >= -50 && p[1][1] <= 0))
        return "Ошибка в температуре наружного воздуха. 0...-50градусов. Расчёт остановлен.";
    if (!(m.UniformityR > 0 && m.UniformityR <= 1))
        return "Ошибка в коэффициенте теплотехнической однородности >0...1. Расчёт остановлен.";
    float total = 0;
    for (int i = 1; i <= m.LayerCount; ++i) {
        if (!(m.Thickness[i] >= 0.01f && m.Thickness[i] <= 1.0f))
            return "Толщина слоя должна быть в пределах 0,01...<1м. Расчёт остановлен.";
        if (!(m.HeatCapacity[i] > 0))
            return "Теплоёмкость слоя должна быть больше 0 кДЖ/(кг*К). Расчёт остановлен.";
        if (!(m.Density[i] > 0))
            return "Плотностьсть слоя должна быть больше 0 кг/м3. Расчёт остановлен.";
        total += m.Thickness[i];
    }
    if (!(total > 0.1f && total < 1.0f))
        return "Толщина ограждения должна быть в пределах 0,1...<1м. Расчёт остановлен.";
    if (!(m.PointCount >= 20 && m.PointCount <= 100))
        return "Количество точек расчёта должно быть в диапазоне 20...100. Расчёт остановлен!";
    // EndTime holds 0 to 255: only 0 fails the range 1...1000.
    if (!(m.EndTime >= 1))
        return "Время расчёта должно быть в диапазоне 1...100. Расчёт остановлен!";
    return {};
}

// Each stored working value is a single; one that does not fit ends the run.
class Store {
  public:
    // The failure is sticky, so a batch of values can be stored first and checked once at its end.
    float operator()(double v) {
        const float f = static_cast<float>(v);
        if (!std::isfinite(f)) failed = true;
        return f;
    }
    bool failed = false;
};

VolnaOutcome failure() {
    return {std::nullopt, kvr::ArithmeticFailureText};
}

}  // namespace

// About one interval per centimetre, at least two for the thinnest layer. The 0.2 absorbs single
// rounding: 0.29 is held slightly low and gives 28.99..., which would otherwise floor to 28
// instead of 29.
int volnaLayerIntervals(float thickness) {
    if (thickness <= 0.01f) return 2;
    return static_cast<int>(std::floor(100.0 * double(thickness) + 0.2));
}

VolnaOutcome calculateVolna(const VolnaModel& m) {
    // These values index fixed arrays, so they are checked before anything reads by them. A layer
    // count of 0 passes here but stops in checkInput, where the total thickness stays 0.
    if (m.LayerCount > VolnaMaxLayers || m.Regime[1] >= VolnaRegimeCount ||
        m.Regime[2] >= VolnaRegimeCount)
        return failure();
    if (std::string msg = checkInput(m); !msg.empty()) return {std::nullopt, std::move(msg)};

    const int L = m.LayerCount;
    const float r = m.UniformityR;
    Store store;

    // A zero conductivity divides by zero in the coefficients and the steady profile.
    for (int i = 1; i <= L; ++i)
        if (m.Conductivity[i] == 0) return failure();

    std::array<float, 11> C{};
    float total = 0;
    for (int i = 1; i <= L; ++i) {
        C[i] = store(double(m.HeatCapacity[i]) * m.Density[i]);
        total += m.Thickness[i];
    }

    // Hours per step: 24 hours in 48 points give 0.5, and StepKs 1.8. Kiloseconds match heat
    // capacities in kJ, so capacity over step comes out in watts.
    const float dTau = store(double(m.EndTime) / m.PointCount);
    VolnaResults res;
    res.LayerCount = m.LayerCount;
    res.StepKs = store(double(dTau) * 3.6);

    // Grid.
    int M = 0;
    for (int i = 1; i <= L; ++i) M += volnaLayerIntervals(m.Thickness[i]);
    if (M > MaxIntervals) return failure();
    // One step for the whole wall, so nodes may miss the interfaces: layers of 0.01 and 0.2 give 2
    // + 20 = 22 intervals of about 0.00955.
    const float dx = store(double(total) / M);
    const int N = M + 1;
    res.NodeCount = static_cast<std::uint8_t>(N);
    std::array<float, VolnaMaxNodes + 2> x{};
    for (int t = 1; t <= N; ++t) x[t] = store(double(t - 1) * dx);

    // Layers of the nodes: at most one layer further per node.
    std::array<float, VolnaMaxNodes + 2> lambda{}, cap{};
    {
        int K = 1;
        float B = m.Thickness[1];
        for (int t = 1; t <= N; ++t) {
            // A node exactly on an interface still belongs to the layer before it.
            if (double(x[t]) - B > 0 && K < L) {
                ++K;
                B = store(double(B) + m.Thickness[K]);
            }
            lambda[t] = store(double(m.Conductivity[K]) / r);
            cap[t] = C[K];
        }
    }

    const double dx2 = double(dx) * dx;
    std::array<float, VolnaMaxNodes + 2> a{}, b{}, d{};
    // Row w of the system reads d*T[w] - a*T[w-1] - b*T[w+1] = cap/StepKs * old T[w]. Conductivity
    // between two nodes is their mean; node 1 has no outer neighbour and uses its own.
    for (int w = 1; w <= M; ++w) {
        a[w] = store(w == 1 ? lambda[1] / dx2 : (double(lambda[w - 1]) + lambda[w]) / (2 * dx2));
        b[w] = store((double(lambda[w]) + lambda[w + 1]) / (2 * dx2));
        d[w] = store(double(a[w]) + b[w] + double(cap[w]) / res.StepKs);
    }
    if (store.failed) return failure();

    const auto& P = m.RegimeParam;
    const float lambdaOut = store(double(m.Conductivity[1]) / r);
    const float lambdaIn = store(double(m.Conductivity[L]) / r);
    AirContext air{dTau, 0, m.AlphaIn};
    auto& T = res.NodeTemp;
    bool marked = false;
    res.Steps.reserve(m.PointCount);
    // The sweep's α and denominators depend on the coefficients only: the same every step.
    std::array<float, VolnaMaxNodes + 2> alpha{}, beta{};
    std::array<double, VolnaMaxNodes + 2> den{}, invDen{};
    const double outer = double(m.AlphaOut) * dx / lambdaOut;
    // The outer surface balance, written with an imaginary node one step outside: T[0] = (1 -
    // outer) * T[1] + outer * Tout. The second term is beta[1], set in each step because Tout
    // changes.
    alpha[1] = store(1 - outer);
    for (int w = 1; w <= M; ++w) {
        den[w] = double(d[w]) - double(a[w]) * alpha[w];
        alpha[w + 1] = store(b[w] / den[w]);
        invDen[w] = 1 / den[w];  // keeps the division out of the sweep's dependency chain
    }
    if (store.failed) return failure();

    for (int Fi = 1; Fi <= m.PointCount; ++Fi) {
        const float F = static_cast<float>(Fi);
        const float tau = store(double(F) * dTau);
        const float tau0 = store(double(tau) - dTau);
        // Must precede the AirTemperature calls: T still holds the previous step's profile here.
        // On the first step the cooling regime returns its set temperature and doesn't read this.
        air.innerSurface = T[N];
        const auto tout = AirTemperature(m, tau, 1, air);
        const auto tin = tout ? AirTemperature(m, tau, 2, air) : std::nullopt;
        if (!tout || !tin) return failure();
        const float Tout = *tout, Tin = *tin;

        if (Fi == 1) {
            // Steady profile between the airs through the layers' resistances.
            double R0 = 1.0 / m.AlphaIn + 1.0 / m.AlphaOut;
            for (int i = 1; i <= L; ++i) R0 += double(m.Thickness[i]) * r / m.Conductivity[i];
            const float r0 = store(R0);
            int K = 1;
            float Rprev = 0, Bprev = 0, Bnext = m.Thickness[1];
            for (int t = 1; t <= N; ++t) {
                const float Rx = store((double(x[t]) - Bprev) * r / m.Conductivity[K] + Rprev);
                // Temperature falls in proportion to the resistance passed, counted from the
                // outdoor air; r0 includes both surface films.
                T[t] = store(Tout + (1.0 / m.AlphaOut + Rx) * (double(Tin) - Tout) / r0);
                // The layer changes after the node: the first node past an interface still
                // uses the resistance of the layer before it.
                if (double(x[t]) - Bnext >= 0 && K < L) {
                    Bprev = Bnext;
                    Rprev = store(Rprev + double(m.Thickness[K]) * r / m.Conductivity[K]);
                    ++K;
                    Bnext = store(double(Bnext) + m.Thickness[K]);
                }
            }
        } else {
            beta[1] = store(Tout * outer);
            for (int w = 1; w <= M; ++w) {
                // Reads the old profile, so this forward pass must finish before the back
                // substitution below overwrites T.
                const double q = double(T[w]) * cap[w] / res.StepKs;
                beta[w + 1] = store((q + double(a[w]) * beta[w]) * invDen[w]);
            }
            // The inner surface balance: T[N] = g * T[M] + h, with T[M] replaced by alpha[M+1] *
            // T[N] + beta[M+1]. Conductivity 1, coefficient 8 and dx 0.01 give inner = 1.08, g =
            // 0.926 and h = 0.074 * Tin. With the coefficient at 0, g is 1 and h is 0: no heat
            // crosses the surface.
            const double inner = double(lambdaIn) + double(air.alphaInActive) * dx;
            const double g = lambdaIn / inner;
            const double h = double(Tin) * air.alphaInActive * dx / inner;
            T[N] = store((double(beta[M + 1]) * g + h) / (1 - double(alpha[M + 1]) * g));
            for (int t = M; t >= 1; --t)
                T[t] = store(double(alpha[t + 1]) * T[t + 1] + beta[t + 1]);
        }
        if (store.failed) return failure();

        VolnaStep step{Fi, tau0, Tout, Tin, T[1], T[N], false};
        // Marks only the first step whose inner surface ends below the limit, and records the
        // step's start: with steps of 0.5 hours, a drop found in step 7 is marked at 3.0, not 3.5.
        if (m.Regime[2] == RegimeCooling && T[N] < P[2][2] && !marked) {
            marked = true;
            step.mark = true;
            res.SwitchOffMark = tau0;
        }
        res.Steps.push_back(step);
    }
    res.AlphaInActive = air.alphaInActive;
    return {std::move(res), {}};
}

}  // namespace kvr::volna
