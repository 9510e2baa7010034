/*
 * Joins the name's parts; an empty part still leaves its separating blank.
 */
#include "page/StudentData.h"

namespace kvr {

QString StudentData::fullName() const {
    return surname.trimmed() + QLatin1Char(' ') + firstName.trimmed() + QLatin1Char(' ') +
           patronymic.trimmed();
}

}  // namespace kvr
