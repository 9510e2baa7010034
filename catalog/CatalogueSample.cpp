#include "catalog/CatalogueSample.h"

namespace kvr {

QByteArray catalogueSampleText() {
    // The figures as public copies of the old norms' appendix of building materials give them;
    // the reinforced concrete row also stands so in the current norm's table of materials.
    return QByteArrayLiteral(
        "Название;Краткое название;Плотность, кг/м³;Теплоёмкость, кДж/(кг·°С);"
        "Теплопроводность А, Вт/(м·°С);Теплопроводность Б, Вт/(м·°С);"
        "Паропроницаемость, мг/(м·ч·Па);Источник\r\n"
        "Железобетон;Железобетон;2500;0,84;1,92;2,04;0,03;"
        "\"СНиП II-3-79*, прил. 3; СП 50.13330.2024, табл. М.1\"\r\n"
        "Раствор цементно-песчаный;Цем.-песч. раствор;1800;0,84;0,76;0,93;0,09;"
        "СНиП II-3-79*, прил. 3\r\n"
        "Кладка из глиняного обыкновенного кирпича на цементно-песчаном растворе;"
        "Кладка глин. кирпича;1800;0,88;0,70;0,81;0,11;СНиП II-3-79*, прил. 3\r\n"
        "Кладка из силикатного кирпича на цементно-песчаном растворе;"
        "Кладка силик. кирпича;1800;0,88;0,76;0,87;0,11;СНиП II-3-79*, прил. 3\r\n"
        "Маты минераловатные прошивные;Минвата, маты прошивные;125;0,84;0,064;0,07;0,30;"
        "СНиП II-3-79*, прил. 3\r\n"
        "Пенополистирол;Пенополистирол;40;1,34;0,041;0,05;0,05;СНиП II-3-79*, прил. 3\r\n");
}

const CatalogueFile& catalogueSample() {
    static const CatalogueFile sample = parseCatalogue(catalogueSampleText());
    return sample;
}

}  // namespace kvr
