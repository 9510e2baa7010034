#pragma once
// An expected line of a text-surface page: texts placed at 0-based columns, a blank never
// erasing what stands there, trailing blanks dropped, as the page itself writes its lines.
#include <QString>
#include <initializer_list>
#include <utility>

namespace test {

inline QString pageLine(std::initializer_list<std::pair<int, QString>> parts) {
    QString l;
    for (const auto& [col, text] : parts) {
        if (l.size() < col + text.size()) l = l.leftJustified(col + text.size(), QLatin1Char(' '));
        for (int i = 0; i < text.size(); ++i)
            if (text[i] != QLatin1Char(' ')) l[col + i] = text[i];
    }
    while (l.endsWith(QLatin1Char(' '))) l.chop(1);
    return l;
}

}  // namespace test
