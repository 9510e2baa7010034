/*
 * Converts the thermal check's inputs to and from a CBOR map and writes its outcome as one. The
 * inputs go through the generic field writer and reader, which walk the list in ThermalFields.h,
 * so both directions use the same keys. The outcome is laid out by hand because it is written and
 * not read back here.
 */
#include "rosna/ThermalJson.h"

#include "format/JsonValues.h"
#include "rosna/ThermalFields.h"

namespace kvr::rosna {

QCborMap thermalModelToJson(const ThermalModel& m) {
    return kvr::writeFieldJson(m);
}

std::optional<ThermalModel> thermalModelFromJson(const QCborMap& object, QString* error) {
    return kvr::readFieldJson<ThermalModel>(object, QStringLiteral("thermal"), error);
}

QCborMap thermalCalcJson(const ThermalOutcome& out) {
    QCborMap o;
    // A refusal carries just the flag and the text, so a reader must look at "ok" before it asks
    // for "results".
    if (!out.results) {
        o[QStringLiteral("ok")] = false;
        o[QStringLiteral("message")] = QString::fromStdString(out.message);
        return o;
    }
    const ThermalResults& r = *out.results;
    // An absent Δtн or tр becomes an explicit null: the key stays in the map, and a missing dew
    // point can't be mistaken for 0 °C.
    auto opt = [](const std::optional<float>& v) {
        return v ? kvr::jsonFloat(*v) : QCborValue(nullptr);
    };
    QCborMap res;
    res[QStringLiteral("GSOP")] = kvr::jsonFloat(r.GSOP);
    res[QStringLiteral("R0_tr")] = kvr::jsonFloat(r.R0_tr);
    res[QStringLiteral("R0_norm")] = kvr::jsonFloat(r.R0_norm);
    res[QStringLiteral("R0")] = kvr::jsonFloat(r.R0);
    res[QStringLiteral("dt0")] = kvr::jsonFloat(r.dt0);
    res[QStringLiteral("dt_n")] = opt(r.dt_n);
    res[QStringLiteral("tau_v")] = kvr::jsonFloat(r.tau_v);
    res[QStringLiteral("t_dew")] = opt(r.t_dew);
    res[QStringLiteral("InsulationLayer")] = int(r.InsulationLayer);
    res[QStringLiteral("delta_tr")] = kvr::jsonFloat(r.delta_tr);
    res[QStringLiteral("delta_round")] = kvr::jsonFloat(r.delta_round);
    QCborMap passes;
    passes[QStringLiteral("R0")] = r.passR0;
    passes[QStringLiteral("dt")] = r.passDt;
    passes[QStringLiteral("dew")] = r.passDew;
    res[QStringLiteral("passes")] = passes;
    o[QStringLiteral("ok")] = true;
    o[QStringLiteral("results")] = res;
    return o;
}

}  // namespace kvr::rosna
