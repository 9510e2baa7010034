#include "komnar/KomnarJson.h"

#include <QCborArray>

#include "doc/JsonValues.h"
#include "komnar/KomnarCalc.h"

QCborMap komnarModelToJson(const KomnarModel& m) {
    QCborMap o;
    o[QStringLiteral("IndoorTemp")] = kvr::jsonFloat(m.IndoorTemp);
    o[QStringLiteral("OutdoorTemp")] = kvr::jsonFloat(m.OutdoorTemp);
    o[QStringLiteral("RoomWidth")] = kvr::jsonFloat(m.RoomWidth);
    o[QStringLiteral("RoomDepth")] = kvr::jsonFloat(m.RoomDepth);
    o[QStringLiteral("RoomHeight")] = kvr::jsonFloat(m.RoomHeight);
    o[QStringLiteral("WindowHeight")] = kvr::jsonFloat(m.WindowHeight);
    o[QStringLiteral("SillHeight")] = kvr::jsonFloat(m.SillHeight);
    o[QStringLiteral("InfiltrationLoss")] = kvr::jsonFloat(m.InfiltrationLoss);
    o[QStringLiteral("WindowOffset")] = kvr::jsonFloats(m.WindowOffset);
    o[QStringLiteral("WindowWidth")] = kvr::jsonFloats(m.WindowWidth);
    o[QStringLiteral("WindowSpacing")] = kvr::jsonFloats(m.WindowSpacing);
    QCborArray counts;
    for (const auto& c : m.WindowCount)
        counts.append(c ? QCborValue(int(*c)) : QCborValue(nullptr));
    o[QStringLiteral("WindowCount")] = counts;
    QCborArray walls;
    for (auto t : m.WallType) walls.append(int(t));
    o[QStringLiteral("WallType")] = walls;
    o[QStringLiteral("CeilingType")] = int(m.CeilingType);
    o[QStringLiteral("FloorType")] = int(m.FloorType);
    o[QStringLiteral("TempBehind")] = kvr::jsonFloats(m.TempBehind);
    o[QStringLiteral("KValue")] = kvr::jsonFloats(m.KValue);
    o[QStringLiteral("AirVelocity")] = kvr::jsonFloat(m.AirVelocity);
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

std::optional<KomnarModel> komnarModelFromJson(const QCborMap& object, QString* error) {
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
    const QCborArray counts = r.array("WindowCount", 5);
    if (counts.size() == 5) {
        for (int i = 0; i < 5; ++i) {
            const QCborValue v = counts.at(i);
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

QCborMap komnarCalcJson(const KomnarModel& model) {
    return komnarCalcJson(calculateKomnar(model));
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
    auto row = [](auto get, int from, int to) {
        QCborArray a;
        for (int i = from; i <= to; ++i) a.append(kvr::jsonFloat(get(i)));
        return a;
    };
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
    res[QStringLiteral("PosFactor")] = row([&](int i) { return r.PosFactor[i]; }, 1, n);
    res[QStringLiteral("Emissivity")] = row([&](int i) { return r.Emissivity[i]; }, 1, n + 1);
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
