/*
 * Turns a room model into surface and air temperatures, heat losses and transfer coefficients for
 * five heating systems. calculateKomnar checks its own copy of the model, lists the surfaces with
 * their codes and sets starting temperatures; buildFactors then derives areas and angle factors,
 * and heatBalance iterates the temperatures with them. The steps fill one shared KomnarResults and
 * must run in that order, because the later ones read what the earlier ones stored. Rows count
 * from 1: ceiling, floor, walls 3..6, one row for each wall with windows, then the equipment.
 */
#include "komnar/KomnarCalc.h"

#include <cmath>

#include "base/AppInfo.h"

namespace kvr::komnar {

namespace {

// Widened to double where it is used, so its rounding to single precision carries into the angle
// factors; a double constant would shift their last digits.
constexpr float Pi = 3.1415927f;

// The logarithm of the angle factors: single-precision argument and result.
float lnSingle(float x) {
    return static_cast<float>(std::log(static_cast<double>(x)));
}

}  // namespace

// Works on the ratios x = p/r and y = q/r, so r must not be zero, nor p or q. For a cube x = y =
// 1, a = b = 2, l = ln(4/3) = 0.288 and sum = 0.314; times 2/π that gives about 0.2.
float FactorParallel(float p, float q, float r) {
    const float x = p / r;
    const float y = q / r;
    const float a = 1 + y * y;
    const float b = 1 + x * x;
    const float l = lnSingle(b * a / (b + a - 1));
    const double sa = std::sqrt(double(a));
    const double sb = std::sqrt(double(b));
    const double sum = x * sa * std::atan(x / sa) + 0.5 * l + y * sb * std::atan(y / sb) -
                       x * std::atan(double(x)) - y * std::atan(double(y));
    return static_cast<float>(2.0 / (double(x) * (double(y) * double(Pi))) * sum);
}

// The result is seen from the a × b rectangle. The factor in the other direction is this one times
// b / c, which is how buildFactors fills the opposite entries without a second call. With a = b =
// c it is about 0.2, so four such sides and the opposite face of a cube add up to 1.
float FactorPerpendicular(float af, float bf, float cf) {
    const double a = af, b = bf, c = cf;
    const double a2 = a * a, b2 = b * b, c2 = c * c;
    const double s = a2 + b2 + c2;
    const double t1 = std::atan(a / b);
    const double t2 = (c / b) * std::atan(a / c);
    const double t3 = std::sqrt(c2 / b2 + 1) * std::atan(a / std::sqrt(b2 + c2));
    const double l1 = lnSingle(static_cast<float>(a2 * s / ((a2 + c2) * (a2 + b2))));
    const double l2 = lnSingle(static_cast<float>(b2 * s / ((a2 + b2) * (b2 + c2))));
    const double l3 = lnSingle(static_cast<float>(c2 * s / ((b2 + c2) * (a2 + c2))));
    const double invPi = static_cast<float>(1.0 / double(Pi));
    return static_cast<float>(
        (l3 * c2 / (4 * a * b) + l2 * b / (4 * a) + (t2 + t1 - t3) - l1 * a / (4 * b)) * invPi);
}

// Scales the heat loss of a surface. Codes f and g do pass hasLossTerm, but the factor 0 leaves
// them no loss.
float posFactor(char code) {
    switch (code) {
        case 'b':
            return 0.9f;
        case 'j':
            return 0.75f;
        case 'e':
            return 0.6f;
        case 'k':
            return 0.4f;
        case 'd':
        case 'm':
        case 'u':
        case 'f':
        case 'g':
            return 0;
        default:
            return 1;  // a, c, h, p, r, w
    }
}

// Codes i and l are the marks heatBalance puts on the heated ceiling and floor, which takes the
// panel out of the loss sums while it is the heater.
bool hasLossTerm(char code) {
    return code != 'd' && code != 'm' && code != 'u' && code != 'i' && code != 'l';
}

namespace {

// Keeps out.model as it stands, so the caller still sees the surface count and copied window rows
// reached before the refusal.
KomnarOutcome refuse(KomnarOutcome out, const char* text) {
    out.results.reset();
    out.message = text;
    return out;
}

// Not for the equipment row: its index is above 6 too and would get the window value, so
// calculateKomnar sets that one itself.
float emissivityOf(int surface) {
    if (surface == 1) return CeilingEmissivity;
    if (surface == 2) return FloorEmissivity;
    if (surface <= 6) return WallEmissivity;
    return WindowEmissivity;
}

bool finite(double v) {
    return std::isfinite(v);
}

// Descends through nested arrays until it meets floating-point elements, so one function serves
// both the vectors and the tables of KomnarResults.
template <class Array>
bool allFinite(const Array& a) {
    for (const auto& v : a) {
        if constexpr (std::is_floating_point_v<std::decay_t<decltype(v)>>) {
            if (!finite(v)) return false;
        } else if (!allFinite(v)) {
            return false;
        }
    }
    return true;
}

// Areas and angle factors of the box, the window surfaces and the equipment row.
// False when a window group fills its wall.
bool buildFactors(const KomnarModel& m, KomnarResults& r) {
    const int n = r.SurfCount;
    auto& f = r.ViewFactor;
    auto& area = r.SurfArea;
    const float w = m.RoomWidth, d = m.RoomDepth, h = m.RoomHeight;
    f = {};
    area[1] = d * w;
    area[2] = area[1];
    area[3] = h * w;
    area[4] = h * d;
    area[5] = h * w;
    area[6] = h * d;

    f[1][2] = FactorParallel(w, d, h);
    f[1][3] = FactorPerpendicular(w, d, h);
    f[1][4] = FactorPerpendicular(d, w, h);
    f[1][5] = f[1][3];
    f[1][6] = f[1][4];
    // The floor sees the walls as the ceiling does. Its view of itself must stay 0, and its view
    // of the ceiling is set on the next line, since the copy brought the ceiling's own zero.
    for (int j = 1; j <= 6; ++j) f[2][j] = j == 2 ? 0 : f[1][j];
    f[2][1] = f[1][2];
    // Reciprocity, area[i] * f[i][j] = area[j] * f[j][i], with the common side cancelled: (d * w)
    // / (h * w) = d / h. The w / h and w / d ratios below come about the same way.
    f[3][1] = static_cast<float>(double(f[1][3]) * d / h);
    f[3][2] = f[3][1];
    f[3][4] = FactorPerpendicular(h, w, d);
    f[3][5] = FactorParallel(h, w, d);
    f[3][6] = f[3][4];
    f[4][1] = static_cast<float>(double(f[1][4]) * w / h);
    f[4][2] = f[4][1];
    f[4][3] = static_cast<float>(double(f[3][4]) * w / d);
    f[4][5] = f[4][3];
    f[4][6] = FactorParallel(d, h, w);
    f[5][1] = f[3][1];
    f[5][2] = f[3][2];
    f[5][3] = f[3][5];
    f[5][4] = f[3][4];
    f[5][6] = f[3][6];
    f[6][1] = f[4][1];
    f[6][2] = f[4][2];
    f[6][3] = f[4][3];
    f[6][4] = f[4][6];
    f[6][5] = f[4][5];

    // Window rows are numbered in wall order, exactly as calculateKomnar hands out the 'w' codes;
    // the two loops must stay in step.
    int next = 7;
    for (int i = 1; i <= 4; ++i) {
        const int k = i + 2;
        const float aw = static_cast<float>(m.windowCount(i)) * (m.WindowWidth[i] * m.WindowHeight);
        if (aw == 0) continue;
        // Equality is refused as well, because the remaining wall area is a divisor below. The
        // negated form also refuses NaN.
        if (!(aw < area[k])) return false;
        const int wm = next++;
        area[wm] = aw;
        // Splits what each earlier surface sees of the wall in proportion to area, then gets the
        // reverse factors by reciprocity. With a 20 m² wall, 5 m² of windows, f[j][k] = 0.2 and
        // area[j] = 30, the window gets 0.05 and the wall keeps 0.15; both then see j with 0.3.
        for (int j = 1; j < wm; ++j) {
            f[j][wm] = static_cast<float>(double(aw) * f[j][k] / area[k]);
            f[j][k] = static_cast<float>(double(f[j][k]) - f[j][wm]);
            f[k][j] = static_cast<float>(double(f[j][k]) * area[j] / (double(area[k]) - aw));
            f[wm][j] = static_cast<float>(double(f[j][wm]) * area[j] / aw);
        }
        // Only after the loop, which needs the full wall area for every j.
        area[k] = area[k] - aw;
    }

    // Rounding leaves row sums slightly off 1, so each row is divided by its sum, taken before any
    // element changes.
    for (int i = 1; i <= n; ++i) {
        double s = 0;
        for (int k = 1; k <= n; ++k) s += f[i][k];
        for (int j = 1; j <= n; ++j) f[i][j] = static_cast<float>(f[i][j] / s);
    }
    // Makes room for the equipment as surface n + 1: with n = 6 the factors shrink by 6/7 and the
    // new row and column hold 1/6. Its view of itself stays 0.
    for (int i = 1; i <= n; ++i) {
        for (int k = 1; k <= n; ++k) f[i][k] = static_cast<float>(double(f[i][k]) * n / (n + 1));
        f[i][n + 1] = static_cast<float>(1.0 / n);
        f[n + 1][i] = static_cast<float>(1.0 / n);
    }
    return true;
}

// qi, qj: ((τ + 273.16) / 100)^4 of the two surfaces.
double radiantPair(float ti, float tj, double qi, double qj, float ei, float ej) {
    // Equal temperatures would give 0 / 0 below.
    if (ti == tj) return 0;
    // Radiant exchange expressed per degree of difference, so the balance can treat it like a
    // convective coefficient. For 20 and 30 degrees with emissivities 0.9 and 0.92, eij is 0.835
    // and the result about 5.1.
    const double eij = 1.0 / (1.0 / ei + 1.0 / ej - 1.0);
    return 5.77 * eij * std::fabs(qi - qj) / std::fabs(double(ti) - double(tj));
}

// The seven-pass heat balance of every system. False on an arithmetic failure.
bool heatBalance(const KomnarModel& m, KomnarResults& r, std::array<float, 14>& tau) {
    const int n = r.SurfCount;
    const int eq = n + 1;
    auto& code = r.SurfCode;
    const auto& f = r.ViewFactor;
    const auto& area = r.SurfArea;
    const float tin = m.IndoorTemp;
    const float infil = m.InfiltrationLoss;

    float aTot = 0;
    std::array<double, 13> kp{};
    for (int i = 1; i <= n; ++i) {
        aTot += area[i];
        if (hasLossTerm(code[i])) {
            const double k = m.KValue[i];
            // Takes the inner surface resistance 1/8.7 out of the K value, leaving the conductance
            // from the surface itself to the far side; K = 1 gives about 1.13. A zero K is kept
            // apart to avoid dividing by it.
            kp[i] = k == 0 ? 0.0 : 1.0 / (1.0 / k - 1.0 / 8.7);
        }
    }
    // The equipment counts as half the room's surface, which is why aRoom below is 1.5 times aTot.
    // `area` refers to the same array and sees this value.
    r.SurfArea[eq] = aTot / 2;
    const float vt =
        static_cast<float>(60.0 * double(m.AirVelocity) * m.AirVelocity / m.RoomHeight);
    const double third = 1.0 / 3.0;
    const double aRoom = 1.5 * double(aTot);
    // Neither ta nor tau is reset between systems: each system starts from where the previous one
    // ended, so their order affects the numbers.
    float ta = tin;
    tau[n + 2] = tin;

    // Convective part of the heat output for systems 1..3; the panel systems do not use it.
    constexpr double share[6] = {0, 1.0, 0.9, 0.7, 0, 0};
    for (int s = 1; s <= 5; ++s) {
        if (s == 4) {
            tau[1] = 30;
            // Slot 12 lies beyond the last possible row (n is at most 10, the equipment 11) and
            // holds the real code while a panel mark replaces it. System 5 must put the ceiling
            // back before saving the floor there.
            code[12] = code[1];
            code[1] = 'i';
        } else if (s == 5) {
            tau[1] = 19;
            tau[2] = 28;
            code[1] = code[12];
            code[12] = code[2];
            code[2] = 'l';
        }
        const int panel = s == 4 ? 1 : s == 5 ? 2 : 0;
        // Reads the codes as they are now, so a panel mark takes effect at once. The test i <= n
        // is needed because the equipment's code is 0, which hasLossTerm would accept.
        auto loss = [&](int i) { return i <= n && hasLossTerm(code[i]); };
        auto pos = [&](int i) { return double(r.PosFactor[i]); };

        // Declared outside the passes because the coefficients of the last pass are stored as
        // results.
        std::array<double, 13> ac{}, rsum{};
        std::array<std::array<double, 13>, 13> ar{};
        float tLow = tin, tUp = tin, tauR2 = tin, qLoss = infil;
        for (int pass = 1; pass <= 7; ++pass) {
            float q = infil;
            for (int i = 1; i <= n; ++i)
                if (loss(i))
                    q = static_cast<float>(q + kp[i] * area[i] *
                                                   (double(tau[i]) - m.TempBehind[i]) * pos(i));
            float qConv, qRad;
            if (s <= 3) {
                // With q = 1000, infil = 200 and share 0.9, the air receives 700 net of
                // infiltration and 100 goes out as radiation, spread evenly over aRoom.
                qConv = static_cast<float>(q * share[s] - infil);
                qRad = static_cast<float>(q - q * share[s]);
            } else {
                qConv = -infil;
                qRad = 0;
            }
            const float qFlux = static_cast<float>(qRad / aRoom);

            for (int i = 1; i <= n; ++i) {
                const double base = std::pow(std::fabs(double(ta) - tau[i]) + vt, third);
                double c = 1.66;
                // A ceiling warmer than the air or a floor colder than it gets the weaker
                // convection, 1.16 instead of 2.26; upright surfaces use 1.66.
                if (i == 1) c = tau[1] > ta ? 1.16 : 2.26;
                if (i == 2) c = tau[2] < ta ? 1.16 : 2.26;
                ac[i] = c * base;
            }
            std::array<double, 13> fourth{};
            for (int i = 1; i <= eq; ++i) fourth[i] = std::pow((double(tau[i]) + 273.16) / 100, 4);
            for (int i = 1; i <= eq; ++i)
                for (int j = 1; j <= eq; ++j)
                    ar[i][j] = i == j ? 0.0
                                      : radiantPair(tau[i], tau[j], fourth[i], fourth[j],
                                                    r.Emissivity[i], r.Emissivity[j]);
            ac[eq] = 1.66 * std::pow(std::fabs(double(ta) - tau[eq]) + vt, third);

            std::array<double, 13> diag{}, free{};
            double g = 0;
            for (int i = 1; i <= eq; ++i) {
                double sum = 0;
                for (int j = 1; j <= eq; ++j) sum += f[i][j] * ar[i][j];
                rsum[i] = sum;
                diag[i] = ac[i] + sum;
                free[i] = qFlux;
                if (loss(i)) {
                    diag[i] += pos(i) * kp[i];
                    free[i] += pos(i) * kp[i] * m.TempBehind[i];
                }
                g += ac[i] * area[i];
            }
            if (!(g != 0) || !finite(g)) return false;
            // Air and mean surface temperature are placed evenly around the indoor temperature:
            // with tin = 20 and delta = 1, air is 20.5 and surfaces 19.5.
            const double delta = qConv / g;
            tUp = static_cast<float>(tin + delta / 2);
            tLow = static_cast<float>(tin - delta / 2);

            // Each row is solved for its own temperature with the others from the previous pass;
            // results gather in x, so the row order does not matter.
            std::array<float, 13> x{};
            for (int k = 1; k <= eq; ++k) {
                if (!(diag[k] != 0)) return false;
                double sum = free[k] + ac[k] * tUp;
                for (int j = 1; j <= eq; ++j)
                    if (j != k) sum += f[k][j] * ar[k][j] * tau[j];
                x[k] = static_cast<float>(sum / diag[k]);
            }
            double tauR = 0;
            for (int k = 1; k <= eq; ++k) tauR += double(area[k]) * x[k] / aRoom;
            // Moves all rows together so that their area-weighted mean becomes tLow.
            const double shift = tauR - tLow;
            qLoss = infil;
            for (int k = 1; k <= n; ++k) {
                x[k] = static_cast<float>(x[k] - shift);
                // A heated panel keeps its set temperature; only the correction at the end of the
                // pass may change it.
                if (code[k] == 'i' || code[k] == 'l') x[k] = tau[k];
                if (loss(k))
                    qLoss = static_cast<float>(
                        qLoss + pos(k) * kp[k] * (double(x[k]) - m.TempBehind[k]) * area[k]);
            }
            x[eq] = static_cast<float>(x[eq] - shift);
            double tauR2d = 0;
            for (int k = 1; k <= eq; ++k) tauR2d += double(area[k]) * x[k] / aRoom;
            tauR2 = static_cast<float>(tauR2d);

            for (int k = 1; k <= eq; ++k) {
                if (!finite(x[k])) return false;
                tau[k] = x[k];
            }
            tau[n + 2] = tUp;
            ta = tUp;

            if (panel) {
                const int p = panel;
                // Heat the panel gives off by convection and radiation, compared with the room's
                // loss. A surplus cools it: e = 600 with aTot = 100 lowers it by 2 degrees. The
                // last pass skips the correction only if the error is within aTot / 10.
                double qp = ac[p] * area[p] * (double(tau[p]) - ta);
                for (int j = 1; j <= eq; ++j)
                    qp += f[p][j] * double(area[p]) * ar[p][j] * (double(tau[p]) - tau[j]);
                const float e = static_cast<float>(qp - qLoss);
                if (!(std::fabs(e) <= aTot / 10 && pass == 7))
                    tau[p] = static_cast<float>(tau[p] - e / (3.0 * aTot));
            }
        }
        for (int j = 1; j <= eq; ++j) {
            r.SurfTemp[j][s] = tau[j];
            r.AlphaRad[j][s] = static_cast<float>(rsum[j]);
            r.AlphaConv[j][s] = static_cast<float>(ac[j]);
        }
        if (s <= 3) {
            // Systems 1..3 report the mean measured after the shift. With a panel held fixed that
            // mean no longer equals tLow, and the panel systems report tLow itself.
            r.SurfTemp[n + 2][s] = tauR2;
            r.SurfTemp[n + 3][s] = ta;
        } else {
            r.SurfTemp[n + 2][s] = tLow;
            r.SurfTemp[n + 3][s] = tUp;
        }
        r.HeatLoss[s] = qLoss;
    }
    // Puts the floor code back after system 5, so the results show the surface and not the panel
    // mark.
    code[2] = code[12];
    return true;
}

}  // namespace

KomnarOutcome calculateKomnar(const KomnarModel& input) {
    KomnarOutcome out;
    out.model = input;
    KomnarModel& m = out.model;
    KomnarResults r;
    // A refusal before the surfaces are counted therefore reports 0, whatever the input held.
    m.SurfCount = 0;

    // The range checks are written as negated conditions so that NaN, which fails every
    // comparison, is refused too.
    for (float v : {m.RoomWidth, m.RoomDepth, m.RoomHeight})
        if (!(v >= 1 && v <= 100))
            return refuse(std::move(out),
                          "Размеры помещения должны быть в пределах 0...100м. Расчёт остановлен!");
    if (!(m.WindowHeight >= 0.1f && m.WindowHeight <= 10 && m.SillHeight >= 0 &&
          m.SillHeight <= 10))
        return refuse(
            std::move(out),
            "Размеры и положение окон должны быть в пределах 0,1..10м. Расчёт остановлен!");
    if (!(static_cast<float>(m.SillHeight + m.WindowHeight) <= m.RoomHeight))
        return refuse(std::move(out),
                      "Верхняя точка окна больше высоты помещения. Расчёт остановлен!");

    // Only a model built outside the file and the form can hold these.
    if (m.CeilingType >= CeilingTypeCount || m.FloorType >= FloorTypeCount)
        return refuse(std::move(out), kvr::ArithmeticFailureText);
    for (int i = 1; i <= 4; ++i)
        if (m.windowCount(i) < 0 || m.windowCount(i) > MaxWindows ||
            m.WallType[i - 1] >= WallTypeCount)
            return refuse(std::move(out), kvr::ArithmeticFailureText);

    int n = 6;
    for (int i = 1; i <= 4; ++i)
        if (m.windowCount(i) != 0) ++n;
    r.SurfCount = static_cast<std::uint8_t>(n);
    m.SurfCount = r.SurfCount;
    r.SurfCode[1] = CeilingCodes[m.CeilingType];
    r.SurfCode[2] = FloorCodes[m.FloorType];
    int next = 7;
    for (int i = 1; i <= 4; ++i) {
        const int k = i + 2;
        const int count = m.windowCount(i);
        if (count == 0) {
            r.SurfCode[k] = WallCodes[m.WallType[i - 1]];
            continue;
        }
        if (!(m.WindowWidth[i] > 0))
            return refuse(std::move(out), "Неверная ширина окна. Расчёт остановлен!");
        if (!(m.WindowOffset[i] > 0))
            return refuse(std::move(out), "Неверное расстояние от угла. Расчёт остановлен!");
        if (count > 1 && !(m.WindowSpacing[i] > 0))
            return refuse(std::move(out), "Неверное расстояние между окнами. Расчёт остановлен!");
        r.SurfCode[next++] = 'w';
        r.SurfCode[k] = 'p';
    }

    // The model's row 7 describes the windows of all walls; further window rows take its values
    // before the K check and the balance read them.
    for (int j = 8; j <= n; ++j) {
        m.KValue[j] = m.KValue[7];
        m.TempBehind[j] = m.TempBehind[7];
    }
    for (int i = 1; i <= n; ++i) {
        r.Emissivity[i] = emissivityOf(i);
        const float k = m.KValue[i];
        // A zero K value is accepted only where there is no temperature difference to drive a
        // loss.
        if (!(k >= 0 && (k > 0 || m.TempBehind[i] == m.IndoorTemp)))
            return refuse(std::move(out),
                          "Неверные значения коэффициентов теплопередачи. Расчёт остановлен!");
    }
    r.Emissivity[n + 1] = EquipmentEmissivity;
    for (int i = 1; i <= n; ++i) r.PosFactor[i] = posFactor(r.SurfCode[i]);

    // Starting guesses for the first pass. With 20 inside, -20 behind and K = 2.5 a window starts
    // at 20 - 40 * 0.1 * 2.5 = 10.
    std::array<float, 14> tau{};
    const float tin = m.IndoorTemp;
    for (int i = 1; i <= n; ++i) {
        const char c = r.SurfCode[i];
        const double diff = double(tin) - m.TempBehind[i];
        if (c == 'd' || c == 'm' || c == 'u')
            tau[i] = static_cast<float>(tin - 0.15);
        else if (c == 'f' || c == 'g')
            tau[i] = 0;
        else if (c == 'w')
            tau[i] = static_cast<float>(tin - diff * 0.1 * m.KValue[i]);
        else
            tau[i] = static_cast<float>(tin - diff * 0.115 * m.KValue[i] * r.PosFactor[i]);
    }
    // The small offset from the air keeps the equipment's convection above zero on the first pass,
    // even with still air and walls at indoor temperature; otherwise g could be 0 and the run
    // refused.
    tau[n + 1] = static_cast<float>(tin - 0.15);

    if (!buildFactors(m, r)) return refuse(std::move(out), WindowAreaText);
    // The tables are checked again because a panel's last correction comes after the finiteness
    // test inside the pass.
    if (!heatBalance(m, r, tau) || !allFinite(r.SurfArea) || !allFinite(r.ViewFactor) ||
        !allFinite(r.SurfTemp) || !allFinite(r.HeatLoss) || !allFinite(r.AlphaRad) ||
        !allFinite(r.AlphaConv))
        return refuse(std::move(out), kvr::ArithmeticFailureText);
    out.results = r;
    return out;
}

}  // namespace kvr::komnar
