#include "komnar/KomnarJson.h"

#include <QJsonArray>

#include "doc/JsonValues.h"
#include "komnar/KomnarCalc.h"

QJsonObject komnarModelToJson(const KomnarModel& m) {
    QJsonObject o;
    o["IndoorTemp"] = kvr::jsonFloat(m.IndoorTemp);
    o["OutdoorTemp"] = kvr::jsonFloat(m.OutdoorTemp);
    o["RoomWidth"] = kvr::jsonFloat(m.RoomWidth);
    o["RoomDepth"] = kvr::jsonFloat(m.RoomDepth);
    o["RoomHeight"] = kvr::jsonFloat(m.RoomHeight);
    o["WindowHeight"] = kvr::jsonFloat(m.WindowHeight);
    o["SillHeight"] = kvr::jsonFloat(m.SillHeight);
    o["InfiltrationLoss"] = kvr::jsonFloat(m.InfiltrationLoss);
    o["WindowOffset"] = kvr::jsonFloats(m.WindowOffset);
    o["WindowWidth"] = kvr::jsonFloats(m.WindowWidth);
    o["WindowSpacing"] = kvr::jsonFloats(m.WindowSpacing);
    QJsonArray counts;
    for (const auto& c : m.WindowCount) counts.append(c ? QJsonValue(int(*c)) : QJsonValue());
    o["WindowCount"] = counts;
    QJsonArray walls;
    for (auto t : m.WallType) walls.append(int(t));
    o["WallType"] = walls;
    o["CeilingType"] = int(m.CeilingType);
    o["FloorType"] = int(m.FloorType);
    o["TempBehind"] = kvr::jsonFloats(m.TempBehind);
    o["KValue"] = kvr::jsonFloats(m.KValue);
    o["AirVelocity"] = kvr::jsonFloat(m.AirVelocity);
    return o;
}

namespace {

template <std::size_t N>
void readFloats(kvr::JsonReader& r, const char* key, std::array<float, N>& a) {
    const auto v = r.reals(key, int(N));
    if (v.size() == N)
        for (std::size_t i = 0; i < N; ++i) a[i] = v[i];
}

}  // namespace

std::optional<KomnarModel> komnarModelFromJson(const QJsonObject& object, QString* error) {
    kvr::JsonReader r(object, QStringLiteral("komnar"));
    KomnarModel m;
    m.IndoorTemp = r.real("IndoorTemp");
    m.OutdoorTemp = r.real("OutdoorTemp");
    m.RoomWidth = r.real("RoomWidth");
    m.RoomDepth = r.real("RoomDepth");
    m.RoomHeight = r.real("RoomHeight");
    m.WindowHeight = r.real("WindowHeight");
    m.SillHeight = r.real("SillHeight");
    m.InfiltrationLoss = r.real("InfiltrationLoss");
    readFloats(r, "WindowOffset", m.WindowOffset);
    readFloats(r, "WindowWidth", m.WindowWidth);
    readFloats(r, "WindowSpacing", m.WindowSpacing);
    const QJsonArray counts = r.array("WindowCount", 5);
    if (counts.size() == 5) {
        for (int i = 0; i < 5; ++i) {
            const QJsonValue v = counts.at(i);
            if (v.isNull())
                m.WindowCount[i].reset();
            else
                m.WindowCount[i] = static_cast<std::int16_t>(r.integerAt(
                    v, QStringLiteral("komnar.WindowCount[%1]").arg(i), 0, komnar::MaxWindows));
        }
    }
    const auto walls = r.integers("WallType", 4, 0, komnar::WallTypeCount - 1);
    if (walls.size() == 4)
        for (int k = 0; k < 4; ++k) m.WallType[k] = static_cast<std::uint8_t>(walls[k]);
    m.CeilingType =
        static_cast<std::uint8_t>(r.integer("CeilingType", 0, komnar::CeilingTypeCount - 1));
    m.FloorType = static_cast<std::uint8_t>(r.integer("FloorType", 0, komnar::FloorTypeCount - 1));
    readFloats(r, "TempBehind", m.TempBehind);
    readFloats(r, "KValue", m.KValue);
    m.AirVelocity = r.real("AirVelocity");
    if (!r.ok()) {
        if (error) *error = r.error();
        return std::nullopt;
    }
    return m;
}

QJsonObject komnarCalcJson(const KomnarModel& model) {
    return komnarCalcJson(calculateKomnar(model));
}

QJsonObject komnarCalcJson(const KomnarOutcome& out) {
    QJsonObject o;
    if (!out.results) {
        o["ok"] = false;
        o["message"] = QString::fromStdString(out.message);
        return o;
    }
    const KomnarResults& r = *out.results;
    const int n = r.SurfCount;
    auto row = [](auto get, int from, int to) {
        QJsonArray a;
        for (int i = from; i <= to; ++i) a.append(kvr::jsonFloat(get(i)));
        return a;
    };
    auto perSystem = [&](auto get, int rows) {
        QJsonArray a;
        for (int s = 1; s <= 5; ++s) a.append(row([&](int i) { return get(i, s); }, 1, rows));
        return a;
    };
    QJsonObject res;
    res["SurfCount"] = n;
    res["SurfCode"] = QString::fromLatin1(r.SurfCode.data() + 1, n);
    res["SurfArea"] = row([&](int i) { return r.SurfArea[i]; }, 1, n + 1);
    QJsonArray factors;
    for (int i = 1; i <= n + 1; ++i)
        factors.append(row([&](int j) { return r.ViewFactor[i][j]; }, 1, n + 1));
    res["ViewFactor"] = factors;
    res["PosFactor"] = row([&](int i) { return r.PosFactor[i]; }, 1, n);
    res["Emissivity"] = row([&](int i) { return r.Emissivity[i]; }, 1, n + 1);
    res["SurfTemp"] = perSystem([&](int i, int s) { return r.SurfTemp[i][s]; }, n + 3);
    res["AlphaRad"] = perSystem([&](int i, int s) { return r.AlphaRad[i][s]; }, n + 1);
    res["AlphaConv"] = perSystem([&](int i, int s) { return r.AlphaConv[i][s]; }, n + 1);
    res["HeatLoss"] = row([&](int s) { return r.HeatLoss[s]; }, 1, 5);
    o["ok"] = true;
    o["results"] = res;
    return o;
}
