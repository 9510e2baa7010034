/*
 * Builds the JSON objects for the input model, the profile behind the graphs and the outcome of a
 * calculation. The outcome is the outermost: it holds either a message, or the results together
 * with the profile object and any warnings. Values that may be absent are written as null, so
 * their keys stay in place; only the warnings key is left out when empty.
 */
#include "rosna/RosnaJson.h"

#include <QCborArray>

#include "format/JsonValues.h"
#include "rosna/RosnaCalc.h"
#include "rosna/RosnaFields.h"
#include "rosna/RosnaWarnings.h"

namespace kvr::rosna {

QCborMap rosnaModelToJson(const RosnaModel& m) {
    return kvr::writeFieldJson(m);
}

namespace {

// Used for the list of points and for the plane, so both have the same keys. "E" and "e" differ
// only in case, and a reader must not fold them together.
QCborMap pointJson(const RosnaProfilePoint& p) {
    QCborMap o;
    o[QStringLiteral("x")] = kvr::jsonFloat(p.x);
    o[QStringLiteral("R")] = kvr::jsonFloat(p.R);
    o[QStringLiteral("Rp")] = kvr::jsonFloat(p.Rp);
    o[QStringLiteral("t")] = kvr::jsonFloat(p.t);
    o[QStringLiteral("E")] = kvr::jsonFloat(p.E);
    o[QStringLiteral("e")] = kvr::jsonFloat(p.e);
    return o;
}

}  // namespace

QCborMap rosnaProfileJson(const RosnaProfile& p) {
    QCborMap o;
    // Any period other than accumulation is written as "coldest".
    o[QStringLiteral("period")] = p.period == RosnaPeriod::Accumulation
                                      ? QStringLiteral("accumulation")
                                      : QStringLiteral("coldest");
    o[QStringLiteral("tn")] = kvr::jsonFloat(p.tn);
    o[QStringLiteral("en")] = kvr::jsonFloat(p.en);
    o[QStringLiteral("tv")] = kvr::jsonFloat(p.tv);
    o[QStringLiteral("ev")] = kvr::jsonFloat(p.ev);
    QCborArray layers;
    for (const RosnaProfileLayer& l : p.layers) {
        QCborMap layer;
        layer[QStringLiteral("layer")] = l.layer;
        layer[QStringLiteral("x0")] = kvr::jsonFloat(l.x0);
        layer[QStringLiteral("x1")] = kvr::jsonFloat(l.x1);
        layers.append(layer);
    }
    o[QStringLiteral("layers")] = layers;
    QCborArray points;
    for (const RosnaProfilePoint& pt : p.points) points.append(pointJson(pt));
    o[QStringLiteral("points")] = points;
    // The plane is written as a full copy of its point, not as an index into "points". An empty
    // profile gives null, and planePoint is then not called.
    o[QStringLiteral("plane")] = p.points.empty() ? QCborValue(nullptr) : pointJson(p.planePoint());
    QCborArray zones;
    for (const RosnaZone& z : p.zones) {
        QCborMap zone;
        zone[QStringLiteral("x0")] = kvr::jsonFloat(z.x0);
        zone[QStringLiteral("x1")] = kvr::jsonFloat(z.x1);
        zones.append(zone);
    }
    o[QStringLiteral("zones")] = zones;
    QCborMap condensation;
    // The vertices of the real e line carry a resistance and a pressure but no depth, unlike the
    // profile points.
    QCborArray line;
    for (const RosnaHullPoint& v : p.condensation.line) {
        QCborMap vertex;
        vertex[QStringLiteral("Rp")] = kvr::jsonFloat(v.Rp);
        vertex[QStringLiteral("e")] = kvr::jsonFloat(v.e);
        line.append(vertex);
    }
    condensation[QStringLiteral("line")] = line;
    // These zones lie along the real e line. They have the same keys as the outer "zones", which
    // mark where e crosses E, so the two lists must not be merged.
    QCborArray touching;
    for (const RosnaCondensationZone& z : p.condensation.zones) {
        QCborMap zone;
        zone[QStringLiteral("x0")] = kvr::jsonFloat(z.x0);
        zone[QStringLiteral("x1")] = kvr::jsonFloat(z.x1);
        touching.append(zone);
    }
    condensation[QStringLiteral("zones")] = touching;
    // Null means that no flux was determined, which differs from a flux of 0.
    condensation[QStringLiteral("flux")] =
        p.condensation.flux ? kvr::jsonFloat(*p.condensation.flux) : QCborValue(nullptr);
    o[QStringLiteral("condensation")] = condensation;
    return o;
}

QCborMap rosnaCalcJson(const RosnaOutcome& out) {
    QCborMap o;
    // A failed calculation gives just these two keys, so a reader has to test "ok" before looking
    // for "results" or "profile".
    if (!out.results) {
        o[QStringLiteral("ok")] = false;
        o[QStringLiteral("message")] = QString::fromStdString(out.message);
        return o;
    }
    const RosnaResults& r = *out.results;
    QCborMap res;
    // Writes into res by reference, so it must be called before res is copied into the outer
    // object; a value added later would not reach the output.
    auto real = [&res](const char* key, float v) {
        res[QString::fromLatin1(key)] = kvr::jsonFloat(v);
    };
    // The layer number, like the z values below, is written as an integer and so bypasses the
    // float helper.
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
    // Null when no month has a mean temperature below 0 °C. Rp2_tr is written regardless, so a
    // reader should check eta before using it.
    res[QStringLiteral("eta")] = r.eta ? kvr::jsonFloat(*r.eta) : QCborValue(nullptr);
    real("Rp2_tr", r.Rp2_tr);
    o[QStringLiteral("ok")] = true;
    o[QStringLiteral("results")] = res;
    o[QStringLiteral("profile")] = rosnaProfileJson(r.profile);
    // Only where there is something to say, so that an ordinary wall's object keeps its keys.
    QCborArray warnings;
    // The locale is fixed here, so the wording and number format of the warnings do not follow the
    // machine's settings; the printed page passes its surface's locale instead.
    for (const QString& w : rosnaWarnings(r, QLocale(QLocale::Russian, QLocale::Russia)))
        warnings.append(w);
    if (!warnings.isEmpty()) o[QStringLiteral("warnings")] = warnings;
    return o;
}

}  // namespace kvr::rosna
