#pragma once
// The group folder of the group check's tests, made by the code under test's own file writer:
// nested folders, Cyrillic names with blanks, an upper-case extension, two students with the
// same Rosna input, two new projects, a refused Komnar module, a foreign file and two files that
// are no projects and are ignored.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>

#include "project/ProjectFile.h"
#include "tests/support/Files.h"
#include "tests/support/ModuleLayout.h"

namespace test {

namespace group {

// The records in the order of the check.
inline const QStringList kExpectedOrder = {
    QStringLiteral("Новый проект.kvr"),
    QStringLiteral("ТГВ-31/Иванов Иван.kvr"),
    QStringLiteral("ТГВ-31/Новый 2.kvr"),
    QStringLiteral("ТГВ-31/Петров Пётр.KVR"),
    QStringLiteral("ТГВ-31/вложенная папка/Сидоров Семён.kvr"),
    QStringLiteral("чужой.kvr"),
};
inline const QString kIvanov = kExpectedOrder[1];
inline const QString kPetrov = kExpectedOrder[3];
inline const QString kSidorov = kExpectedOrder[4];
inline const QString kForeign = kExpectedOrder[5];
inline constexpr const char* kKomnarRefusal =
    "Неверные значения коэффициентов теплопередачи. Расчёт остановлен!";

}  // namespace group

inline kvr::Project withStudent(kvr::Project p, const char* surname, const char* first,
                                const char* patronymic, const char* group, double saved) {
    using kvr::studentText;
    p.student = {studentText(QString::fromUtf8(surname)), studentText(QString::fromUtf8(first)),
                 studentText(QString::fromUtf8(patronymic)), studentText(QString::fromUtf8(group))};
    p.saved = saved;
    return p;
}

inline void makeGroup(const QString& dir) {
    using namespace group;
    QString error;
    const std::optional<kvr::Project> known =
        kvr::readProject(readAll(fixturePath("project-known.kvr")), &error);
    if (!known) qFatal("fixture: %s", qPrintable(error));

    kvr::Project ivanov = withStudent(*known, "Иванов", "Иван", "Иванович", "ТГВ-3-1", 46742.5);
    // A vapour barrier on the inside: the wall passes the moisture check.
    kvr::rosna::model(ivanov).VapourPermeability[3] = 0.002f;
    kvr::Project petrov = withStudent(*known, "Петров", "Пётр", "Петрович", "ТГВ-3-1", 46742.6);
    kvr::rosna::model(petrov) = kvr::rosna::model(ivanov);
    kvr::volna::model(petrov).EndTime = 48;
    kvr::komnar::model(petrov).RoomWidth = 5;
    kvr::Project sidorov =
        withStudent(*known, "  Сидоров", "Семён ", "Семёнович", " ТГВ-3-1 ", 46741.25);
    kvr::volna::model(sidorov).EndTime = 60;
    kvr::komnar::model(sidorov).KValue[1] = -1;  // the form's check refuses it
    kvr::Project fresh;
    fresh.header = kvr::currentHeader();
    const kvr::Project fresh1 = withStudent(fresh, "Новиков", "Николай", "", "ТГВ-3-1", 0);
    const kvr::Project fresh2 = withStudent(fresh, "Новикова", "Нина", "", "ТГВ-3-1", std::nan(""));

    const QString at = dir + QLatin1Char('/');
    writeFile(at + kIvanov, kvr::writeProject(ivanov));
    writeFile(at + kPetrov, kvr::writeProject(petrov));
    writeFile(at + kSidorov, kvr::writeProject(sidorov));
    writeFile(at + kExpectedOrder[0], kvr::writeProject(fresh1));
    writeFile(at + kExpectedOrder[2], kvr::writeProject(fresh2));
    writeFile(at + kForeign, QByteArray("Это не файл проекта, а записка студента.\n").repeated(60));
    writeFile(at + QStringLiteral("заметки.txt"), QByteArray("Список группы\n"));
    writeFile(at + QStringLiteral("ТГВ-31/список.json"), QByteArray("[]\n"));
}

}  // namespace test
