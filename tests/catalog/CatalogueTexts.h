#pragma once
// The catalogue texts the reading tests declare (made-up values, not figures of any norm) and
// what they compare.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "catalog/Catalogue.h"
#include "catalog/CatalogueFile.h"
#include "catalog/CatalogueWrite.h"

using namespace kvr;

inline QByteArray utf8(const char* s) {
    return QByteArray(s);
}

// A materials file with the values the tests declare (not figures of any norm).
inline const char* const kMaterials =
    "Название;Краткое название;Плотность, кг/м³;Теплоёмкость;Теплопроводность А;"
    "Теплопроводность Б;Паропроницаемость;Источник\r\n"
    "Материал первый;Первый;1000;1,5;0,5;0,6;0,07;таблица 1\r\n"
    "Материал второй;;200;;0.25;;0.2;таблица 2\r\n";

inline QString place(const char* name, double t, double e) {
    QStringList cells{QString::fromUtf8(name)};
    for (int m = 0; m < 12; ++m) cells << QString::number(t + m).replace('.', ',');
    for (int m = 0; m < 12; ++m) cells << QString::number(e + m / 10.0).replace('.', ',');
    return cells.join(';');
}

inline QByteArray climates(const QStringList& rows) {
    QStringList lines{placeHeadings().join(';')};
    lines << rows;
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

inline QStringList problemLines(const CatalogueFile& f) {
    QStringList out;
    for (const CatalogueProblem& p : f.problems) out << problemText(p);
    return out;
}

inline const MaterialEntry* material(const Catalogue& c, const char* name) {
    for (const MaterialEntry& m : c.materials)
        if (m.name == QString::fromUtf8(name)) return &m;
    return nullptr;
}
