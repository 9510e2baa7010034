/*
 * Turns the Komnar model and the outcome of its calculation into maps for JSON. The model follows
 * the shared field list, while an outcome becomes either a message or a set of results, told apart
 * by "ok". The result arrays count from 1 in memory and element 0 is left out, so index 0 in the
 * JSON is surface or system 1.
 */
#include "komnar/KomnarJson.h"

#include <QCborArray>

#include "format/JsonValues.h"
#include "komnar/KomnarCalc.h"
#include "komnar/KomnarFields.h"

namespace kvr::komnar {

QCborMap komnarModelToJson(const KomnarModel& m) {
    return kvr::writeFieldJson(m);
}

QCborMap komnarCalcJson(const KomnarOutcome& out) {
    QCborMap o;
    if (!out.results) {
        o[QStringLiteral("ok")] = false;
        o[QStringLiteral("message")] = QString::fromStdString(out.message);
        return o;
    }
    const KomnarResults& r = *out.results;
    const int n = r.SurfCount;
    // Both ends are included.
    auto row = [](auto get, int from, int to) {
        QCborArray a;
        for (int i = from; i <= to; ++i) a.append(kvr::jsonFloat(get(i)));
        return a;
    };
    // Swaps the order of the indices: the system comes first in the JSON, so SurfTemp[2][1] lands
    // at [0][1].
    auto perSystem = [&](auto get, int rows) {
        QCborArray a;
        for (int s = 1; s <= 5; ++s) a.append(row([&](int i) { return get(i, s); }, 1, rows));
        return a;
    };
    QCborMap res;
    res[QStringLiteral("SurfCount")] = n;
    res[QStringLiteral("SurfCode")] = QString::fromLatin1(r.SurfCode.data() + 1, n);
    res[QStringLiteral("SurfArea")] = row([&](int i) { return r.SurfArea[i]; }, 1, n + 1);
    QCborArray factors;
    for (int i = 1; i <= n + 1; ++i)
        factors.append(row([&](int j) { return r.ViewFactor[i][j]; }, 1, n + 1));
    res[QStringLiteral("ViewFactor")] = factors;
    // Stops at n, as the equipment has no PosFactor.
    res[QStringLiteral("PosFactor")] = row([&](int i) { return r.PosFactor[i]; }, 1, n);
    res[QStringLiteral("Emissivity")] = row([&](int i) { return r.Emissivity[i]; }, 1, n + 1);
    // With 7 surfaces this gives 10 rows for each system: the surfaces, then equipment, radiation
    // and air.
    res[QStringLiteral("SurfTemp")] =
        perSystem([&](int i, int s) { return r.SurfTemp[i][s]; }, n + 3);
    res[QStringLiteral("AlphaRad")] =
        perSystem([&](int i, int s) { return r.AlphaRad[i][s]; }, n + 1);
    res[QStringLiteral("AlphaConv")] =
        perSystem([&](int i, int s) { return r.AlphaConv[i][s]; }, n + 1);
    res[QStringLiteral("HeatLoss")] = row([&](int s) { return r.HeatLoss[s]; }, 1, 5);
    o[QStringLiteral("ok")] = true;
    o[QStringLiteral("results")] = res;
    return o;
}

}  // namespace kvr::komnar
