/*
 * Turns a model and the outcome of a run into CBOR maps: the model through its field list, the
 * outcome key by key, with an ok flag that tells a refusal and its message from results.
 */
#include "volna/VolnaJson.h"

#include <QCborArray>

#include "format/JsonValues.h"
#include "volna/VolnaCalc.h"
#include "volna/VolnaFields.h"

namespace kvr::volna {

QCborMap volnaModelToJson(const VolnaModel& m) {
    return kvr::writeFieldJson(m);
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
    // The + 1 skips the unused element 0: with NodeCount 5 the array holds NodeTemp[1] to
    // NodeTemp[5], the outer surface first.
    res[QStringLiteral("NodeTemp")] = kvr::jsonFloats(r.NodeTemp.data() + 1, r.NodeCount);
    // Without a mark the key is still written, as null.
    res[QStringLiteral("SwitchOffMark")] =
        r.SwitchOffMark ? kvr::jsonFloat(*r.SwitchOffMark) : QCborValue(nullptr);
    QCborArray steps;
    // A step's mark flag is not written here; SwitchOffMark above carries the time.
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

}  // namespace kvr::volna
