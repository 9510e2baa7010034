// Any bytes as a catalogue file: read, merged over the built-in catalogue, and a place added to
// it. What is read holds only values in range (a row with a bad required value is left out);
// the merge keeps one entry a name; a place added leaves the file's bytes as they were and reads
// back with its values.
#include <QByteArrayView>
#include <QHash>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "FuzzSupport.h"
#include "catalog/Catalogue.h"
#include "catalog/CatalogueBuiltin.h"
#include "catalog/CatalogueFile.h"
#include "catalog/CatalogueWrite.h"

namespace {

// Positive also as a float: 1e-40 is above zero as a double but falls below the smallest normal
// float and fails, and 1e39 is over the largest. An empty value and NaN fail too.
bool positive(const std::optional<double>& v) {
    return v && *v > 0 && float(*v) >= std::numeric_limits<float>::min() &&
           *v <= double(std::numeric_limits<float>::max());
}

// Both ends belong to the range; an empty value or NaN fails.
bool inRange(const std::optional<double>& v, double low, double high) {
    return v && *v >= low && *v <= high;
}

// Names are compared by entryKey, so two spellings with the same key count as one name. The hash
// serves as a set, and its value 1 is not read.
template <class Entry>
void oneEntryAName(const std::vector<Entry>& entries) {
    QHash<QString, int> seen;
    for (const Entry& e : entries) {
        fuzz::check(!e.name.isEmpty(), "an entry without a name");
        fuzz::check(!seen.contains(kvr::entryKey(e.name)), "a name twice");
        seen.insert(kvr::entryKey(e.name), 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy that must stay unchanged to the end, because the file with the added place is
    // compared with it.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const kvr::CatalogueFile f = kvr::parseCatalogue(bytes, QStringLiteral("/fuzz.csv"));
    // A refused file does not end the run: whatever lists it has still go through the checks and
    // the merge below.
    fuzz::check(f.usable || !f.reason.isEmpty(), "refused without a reason");
    // Neighbours are compared from index 1, so an empty list or a single problem passes. Equal
    // lines are allowed, as one row may have several problems.
    for (std::size_t i = 1; i < f.problems.size(); ++i)
        fuzz::check(f.problems[i - 1].line <= f.problems[i].line, "problems out of order");
    for (const kvr::MaterialEntry& m : f.materials) {
        if (m.sheet()) {
            fuzz::check(positive(m.thickness) && positive(m.resistance), "a sheet incomplete");
        } else {
            fuzz::check(positive(m.conductivityA) && positive(m.permeability),
                        "a material without its required values");
        }
        // Holds for sheets and other materials alike: the value may be absent, but a zero that is
        // present fails.
        for (const auto& v : {m.density, m.heatCapacity, m.conductivityB})
            fuzz::check(!v || positive(v), "an optional value out of range");
    }
    for (const kvr::PlaceEntry& p : f.places)
        for (std::size_t m = 0; m < 12; ++m) {
            // All twelve months must be present, since inRange refuses an empty value.
            fuzz::check(inRange(p.temperature[m], -70, 50), "a temperature out of range");
            fuzz::check(inRange(p.pressure[m], 0, 50), "a pressure out of range");
        }
    oneEntryAName(f.materials);
    oneEntryAName(f.places);

    kvr::Catalogue c;
    for (const kvr::CatalogueFile& b : kvr::builtinCatalogues()) kvr::mergeCatalogue(c, b);
    kvr::mergeCatalogue(c, f);
    // Runs after the last merge, so that the number of keys can match the final list of materials.
    kvr::computeSearchKeys(c);
    oneEntryAName(c.materials);
    oneEntryAName(c.places);
    fuzz::check(c.materialKeys.size() == c.materials.size(), "a key missing");

    kvr::PlaceEntry place;
    place.name = QStringLiteral("Пункт Фаззинга");
    for (std::size_t m = 0; m < 12; ++m) {
        // Runs from -5.5 to 5.5 in steps of one. These values and 3.25 are exact in binary, which
        // lets the comparison after reading back be exact.
        place.temperature[m] = -5.5 + double(m);
        place.pressure[m] = 3.25;
    }
    // Starts with = on purpose, so that the written cell needs its apostrophe.
    place.source = QStringLiteral("=источник");
    QString error;
    const QByteArray out = kvr::withPlaceAppended(bytes, place, &error);
    // An empty result means a refusal, which is a permitted end as long as it gives a reason.
    if (out.isEmpty()) {
        fuzz::check(!error.isEmpty(), "a place refused without a reason");
        return 0;
    }
    // The input must be a prefix of the output unless it is blank or holds nothing but UTF-8 byte
    // order marks and white space. replace() changes its object, hence the temporary copy.
    fuzz::check(out.startsWith(bytes) || bytes.trimmed().isEmpty() ||
                    QByteArray(bytes).replace("\xEF\xBB\xBF", "").trimmed().isEmpty(),
                "the file's bytes changed");
    const kvr::CatalogueFile again = kvr::parseCatalogue(out);
    fuzz::check(again.usable && again.kind == kvr::CatalogueKind::Climates,
                "the file with the place cannot be read");
    const kvr::PlaceEntry* added = nullptr;
    for (const kvr::PlaceEntry& p : again.places)
        if (p.name == place.name) added = &p;
    // Must come before the loop, which dereferences the pointer; a null one aborts here.
    fuzz::check(added, "the place added is not read back");
    for (std::size_t m = 0; m < 12; ++m)
        fuzz::check(added->temperature[m] == place.temperature[m] &&
                        added->pressure[m] == place.pressure[m],
                    "the place's values changed");
    // (a file without the source column has no cell for it)
    fuzz::check(added->source.isEmpty() || added->source == QStringLiteral("'=источник"),
                "a formula written unguarded");
    return 0;
}
