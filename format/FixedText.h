#pragma once
// Fixed-width texts of the project file: Windows-1251, one byte a character.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kvr {

// n bytes: left-aligned, blank-padded, cut when longer; '?' for a character outside the code page.
QByteArray toFixedText(const QString& text, int n);
// Decodes every byte as stored (padding and NUL bytes included).
QString fromFixedText(QByteArrayView bytes);

QByteArray encodeCp1251(const QString& text);
QString decodeCp1251(QByteArrayView bytes);

}  // namespace kvr
