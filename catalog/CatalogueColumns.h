#pragma once
// The columns of the catalogue files, shared by their reader and the writer of added rows.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "catalog/CatalogueFile.h"

namespace kvr::catalogue {

enum class Value { Text, Positive, Temperature, Pressure, Days, PeriodTemperature };

// What a column holds; `slot` numbers the months of t and e from 0.
enum class Field {
    Name,
    ShortName,
    Density,
    HeatCapacity,
    CondA,
    CondB,
    Permeability,
    Thickness,
    Resistance,
    Source,
    Place,
    Temp,
    Pressure,
    HeatingDays,
    HeatingTemp,
    HeatingDays10,
    HeatingTemp10,
    ColdestFiveDays
};

struct Column {
    QString heading;     // as the contract names it
    QStringList others;  // the other headings departments write for it
    CatalogueKind kind;
    Field field;
    int slot;
    Value value;
    bool required;  // for every row of its kind (a sheet's own are checked by the row)
};

const std::vector<Column>& columns();

// A heading as the columns compare it: case, ё/е, Cyrillic look-alikes of Latin letters, Greek
// symbols and the unit after the first comma or parenthesis ignored.
QString headingKey(const QString& heading);
// The column of the kind that a heading names; nullptr when none.
const Column* columnOf(const QString& heading, CatalogueKind kind);

// Why a value is out of its range; nullopt when it is in it.
std::optional<QString> rangeProblem(Value v, double x);

inline QString u(const char* s) {
    return QString::fromUtf8(s);
}

}  // namespace kvr::catalogue
