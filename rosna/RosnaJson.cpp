#include "rosna/RosnaJson.h"

#include <QCborArray>

#include "doc/FixedText.h"
#include "doc/JsonValues.h"
#include "rosna/RosnaCalc.h"

namespace {

QString textOf(const RosnaText& t) {
    return kvr::fromFixedText(QByteArrayView(t.data(), qsizetype(t.size())));
}

RosnaText fixedOf(const QString& s) {
    const QByteArray b = kvr::toFixedText(s, 25);
    RosnaText t{};
    std::copy(b.begin(), b.end(), t.begin());
    return t;
}

template <std::size_t N>
void copyReals(const std::vector<float>& from, std::array<float, N>& to) {
    for (std::size_t i = 0; i < N && i < from.size(); ++i) to[i] = from[i];
}

}  // namespace

QCborMap rosnaModelToJson(const RosnaModel& m) {
    QCborArray names;
    for (const RosnaText& n : m.LayerName) names.append(textOf(n));
    QCborMap o;
    o[QStringLiteral("City")] = textOf(m.City);
    o[QStringLiteral("LayerCount")] = int(m.LayerCount);
    o[QStringLiteral("LayerName")] = names;
    o[QStringLiteral("Thickness")] = kvr::jsonFloats(m.Thickness);
    o[QStringLiteral("Conductivity")] = kvr::jsonFloats(m.Conductivity);
    o[QStringLiteral("VapourPermeability")] = kvr::jsonFloats(m.VapourPermeability);
    o[QStringLiteral("MonthTemp")] = kvr::jsonFloats(m.MonthTemp);
    o[QStringLiteral("MonthVapourPressure")] = kvr::jsonFloats(m.MonthVapourPressure);
    o[QStringLiteral("IndoorTemp")] = kvr::jsonFloats(m.IndoorTemp);
    o[QStringLiteral("IndoorHumidity")] = kvr::jsonFloats(m.IndoorHumidity);
    o[QStringLiteral("InsulationDensity")] = int(m.InsulationDensity);
    o[QStringLiteral("MoistureGainLimit")] = int(m.MoistureGainLimit);
    o[QStringLiteral("UniformityR")] = kvr::jsonFloat(m.UniformityR);
    return o;
}

std::optional<RosnaModel> rosnaModelFromJson(const QCborMap& object, QString* error) {
    kvr::JsonReader j(object, QStringLiteral("rosna"));
    RosnaModel m;
    m.City = fixedOf(j.text("City"));
    // The layer list holds at most six entries: a larger count makes a file no one can open.
    m.LayerCount = static_cast<std::uint8_t>(j.integer("LayerCount", 0, RosnaMaxLayers));
    const QStringList names = j.texts("LayerName", 7);
    for (std::size_t i = 0; i < m.LayerName.size() && i < std::size_t(names.size()); ++i)
        m.LayerName[i] = fixedOf(names.at(qsizetype(i)));
    copyReals(j.reals("Thickness", 7), m.Thickness);
    copyReals(j.reals("Conductivity", 7), m.Conductivity);
    copyReals(j.reals("VapourPermeability", 7), m.VapourPermeability);
    copyReals(j.reals("MonthTemp", 13), m.MonthTemp);
    copyReals(j.reals("MonthVapourPressure", 13), m.MonthVapourPressure);
    copyReals(j.reals("IndoorTemp", 3), m.IndoorTemp);
    copyReals(j.reals("IndoorHumidity", 3), m.IndoorHumidity);
    m.InsulationDensity = static_cast<std::int16_t>(j.integer("InsulationDensity", -32768, 32767));
    m.MoistureGainLimit = static_cast<std::uint8_t>(j.integer("MoistureGainLimit", 0, 255));
    m.UniformityR = j.real("UniformityR");
    if (!j.ok()) {
        if (error) *error = j.error();
        return std::nullopt;
    }
    return m;
}

QCborMap rosnaCalcJson(const RosnaModel& model) {
    return rosnaCalcJson(calculateRosna(model));
}

QCborMap rosnaCalcJson(const RosnaOutcome& out) {
    QCborMap o;
    if (!out.results) {
        o[QStringLiteral("ok")] = false;
        o[QStringLiteral("message")] = QString::fromStdString(out.message);
        return o;
    }
    const RosnaResults& r = *out.results;
    QCborMap res;
    auto real = [&res](const char* key, float v) {
        res[QString::fromLatin1(key)] = kvr::jsonFloat(v);
    };
    res[QStringLiteral("InsulationLayer")] = int(r.InsulationLayer);
    real("dw", r.dw);
    real("Rp_nar", r.Rp_nar);
    real("Rp_o", r.Rp_o);
    real("Rp_vn", r.Rp_vn);
    real("Rout", r.Rout);
    real("Rtotal", r.Rtotal);
    res[QStringLiteral("z0")] = int(r.z0);
    res[QStringLiteral("z1")] = int(r.z1);
    res[QStringLiteral("z2")] = int(r.z2);
    res[QStringLiteral("z3")] = int(r.z3);
    real("tn0", r.tn0);
    real("tn1", r.tn1);
    real("tn2", r.tn2);
    real("tn3", r.tn3);
    real("en", r.en);
    real("en0", r.en0);
    real("ev1", r.ev1);
    real("ev2", r.ev2);
    real("ev", r.ev);
    real("t0", r.t0);
    real("t1", r.t1);
    real("t2", r.t2);
    real("t3", r.t3);
    real("E0", r.E0);
    real("E1", r.E1);
    real("E2", r.E2);
    real("E3", r.E3);
    real("E", r.E);
    real("Rp1_tr", r.Rp1_tr);
    res[QStringLiteral("eta")] = r.eta ? kvr::jsonFloat(*r.eta) : QCborValue(nullptr);
    real("Rp2_tr", r.Rp2_tr);
    o[QStringLiteral("ok")] = true;
    o[QStringLiteral("results")] = res;
    return o;
}
