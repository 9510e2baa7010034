#include "volna/VolnaJson.h"

#include <QCborArray>
#include <algorithm>

#include "doc/FixedText.h"
#include "doc/JsonValues.h"
#include "volna/VolnaCalc.h"

namespace {

template <std::size_t N>
void readReals(kvr::JsonReader& r, const char* key, std::array<float, N>& out) {
    const std::vector<float> v = r.reals(key, static_cast<int>(N));
    std::copy_n(v.begin(), N, out.begin());
}

}  // namespace

QCborMap volnaModelToJson(const VolnaModel& m) {
    QCborMap o;
    o[QStringLiteral("LayerCount")] = m.LayerCount;
    QCborArray names;
    for (const auto& n : m.LayerName)
        names.append(kvr::fromFixedText(QByteArrayView(n.data(), 25)));
    o[QStringLiteral("LayerName")] = names;
    o[QStringLiteral("Thickness")] = kvr::jsonFloats(m.Thickness);
    o[QStringLiteral("Conductivity")] = kvr::jsonFloats(m.Conductivity);
    o[QStringLiteral("HeatCapacity")] = kvr::jsonFloats(m.HeatCapacity);
    o[QStringLiteral("Density")] = kvr::jsonFloats(m.Density);
    o[QStringLiteral("PointCount")] = m.PointCount;
    o[QStringLiteral("EndTime")] = m.EndTime;
    o[QStringLiteral("AlphaIn")] = kvr::jsonFloat(m.AlphaIn);
    o[QStringLiteral("AlphaOut")] = kvr::jsonFloat(m.AlphaOut);
    o[QStringLiteral("UniformityR")] = kvr::jsonFloat(m.UniformityR);
    o[QStringLiteral("Regime")] = QCborArray{m.Regime[0], m.Regime[1], m.Regime[2]};
    QCborArray params;
    for (const auto& side : m.RegimeParam) params.append(kvr::jsonFloats(side));
    o[QStringLiteral("RegimeParam")] = params;
    o[QStringLiteral("SolarAbsorption")] = kvr::jsonFloat(m.SolarAbsorption);
    o[QStringLiteral("SolarPeak")] = kvr::jsonFloat(m.SolarPeak);
    o[QStringLiteral("SunDuration")] = kvr::jsonFloat(m.SunDuration);
    o[QStringLiteral("SunPeakTime")] = kvr::jsonFloat(m.SunPeakTime);
    return o;
}

std::optional<VolnaModel> volnaModelFromJson(const QCborMap& object, QString* error) {
    kvr::JsonReader r(object, QStringLiteral("volna"));
    VolnaModel m;
    // The program refuses a file with more layers or another regime, so build never writes one.
    m.LayerCount = static_cast<std::uint8_t>(r.integer("LayerCount", 0, VolnaMaxLayers));
    const QStringList names = r.texts("LayerName", 11);
    for (int i = 0; i < 11 && i < names.size(); ++i) {
        const QByteArray bytes = kvr::toFixedText(names[i], 25);
        std::copy_n(bytes.constData(), 25, m.LayerName[static_cast<std::size_t>(i)].begin());
    }
    readReals(r, "Thickness", m.Thickness);
    readReals(r, "Conductivity", m.Conductivity);
    readReals(r, "HeatCapacity", m.HeatCapacity);
    readReals(r, "Density", m.Density);
    m.PointCount = static_cast<std::uint8_t>(r.integer("PointCount", 0, 255));
    m.EndTime = static_cast<std::uint8_t>(r.integer("EndTime", 0, 255));
    m.AlphaIn = r.real("AlphaIn");
    m.AlphaOut = r.real("AlphaOut");
    m.UniformityR = r.real("UniformityR");
    const QCborArray regime = r.array("Regime", 3);
    for (int i = 0; i < regime.size() && i < 3; ++i)
        m.Regime[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
            r.integerAt(regime.at(i), QStringLiteral("volna.Regime[%1]").arg(i), 0,
                        i == 0 ? 255 : VolnaRegimeCount - 1));
    const QCborArray params = r.array("RegimeParam", 3);
    for (int s = 0; s < params.size() && s < 3; ++s) {
        const QString where = QStringLiteral("volna.RegimeParam[%1]").arg(s);
        const QCborArray side = params.at(s).toArray();
        if (!params.at(s).isArray() || side.size() != VolnaSlotCount) {
            r.fail(where, QStringLiteral("ожидается массив из %1 чисел").arg(VolnaSlotCount));
            break;
        }
        for (int k = 0; k < VolnaSlotCount; ++k)
            m.RegimeParam[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)] =
                r.realAt(side.at(k), where + QStringLiteral("[%1]").arg(k));
    }
    m.SolarAbsorption = r.real("SolarAbsorption");
    m.SolarPeak = r.real("SolarPeak");
    m.SunDuration = r.real("SunDuration");
    m.SunPeakTime = r.real("SunPeakTime");
    if (!r.ok()) {
        if (error) *error = r.error();
        return std::nullopt;
    }
    return m;
}

QCborMap volnaCalcJson(const VolnaModel& model) {
    return volnaCalcJson(calculateVolna(model));
}

QCborMap volnaCalcJson(const VolnaOutcome& outcome) {
    if (!outcome.results)
        return {{QStringLiteral("ok"), false},
                {QStringLiteral("message"), QString::fromStdString(outcome.message)}};
    const VolnaResults& r = *outcome.results;
    QCborMap res;
    res[QStringLiteral("NodeCount")] = r.NodeCount;
    res[QStringLiteral("StepKs")] = kvr::jsonFloat(r.StepKs);
    res[QStringLiteral("AlphaInActive")] = kvr::jsonFloat(r.AlphaInActive);
    res[QStringLiteral("NodeTemp")] = kvr::jsonFloats(r.NodeTemp.data() + 1, r.NodeCount);
    res[QStringLiteral("SwitchOffMark")] =
        r.SwitchOffMark ? kvr::jsonFloat(*r.SwitchOffMark) : QCborValue(nullptr);
    QCborArray steps;
    for (const VolnaStep& s : r.Steps)
        steps.append(QCborMap{{QStringLiteral("F"), s.F},
                              {QStringLiteral("tau0"), kvr::jsonFloat(s.tau0)},
                              {QStringLiteral("Tout"), kvr::jsonFloat(s.Tout)},
                              {QStringLiteral("Tin"), kvr::jsonFloat(s.Tin)},
                              {QStringLiteral("T1"), kvr::jsonFloat(s.T1)},
                              {QStringLiteral("Tn"), kvr::jsonFloat(s.Tn)}});
    res[QStringLiteral("Steps")] = steps;
    return {{QStringLiteral("ok"), true}, {QStringLiteral("results"), res}};
}
