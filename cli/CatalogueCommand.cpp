#include "cli/CatalogueCommand.h"

#include <QFileInfo>
#include <cstdio>

#include "catalog/Catalogue.h"
#include "cli/Headless.h"
#include "format/AtomicWrite.h"
#include "format/FilePaths.h"
#include "format/FixedText.h"
#include "format/NumberText.h"
#include "project/ProjectFile.h"
#include "rosna/RosnaModule.h"

namespace kvr {

namespace {

constexpr int kProblems = 1;
constexpr int kFailure = 2;

QString u(const char* s) {
    return QString::fromUtf8(s);
}

int failure(const QString& text) {
    errorLine(text);
    return kFailure;
}

int usageError(const QString& text) {
    return failure(text + u(" (см. kvr --help)"));
}

void writeOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

// The words that are no options; an option other than those allowed is wrong usage.
bool positional(const QStringList& args, QStringList* out, QString* error) {
    bool options = true;
    for (const QString& a : args) {
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            *error = u("неизвестный параметр ") + printablePath(a);
            return false;
        } else {
            *out << a;
        }
    }
    return true;
}

QString kindText(CatalogueKind kind) {
    return kind == CatalogueKind::Materials ? u("справочник материалов") : u("справочник климата");
}

int runCheck(const QStringList& args) {
    QStringList files;
    QString error;
    if (!positional(args, &files, &error)) return usageError(error);
    if (files.size() != 1) return usageError(u("нужен один файл справочника"));
    const QString path = files[0];
    const std::optional<CatalogueFile> f = readCatalogueFile(path, &error);
    if (!f)
        return failure(
            QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(printablePath(path), error));
    QString out;
    for (const CatalogueProblem& p : f->problems) out += problemText(p) + QLatin1Char('\n');
    const QString name = printablePath(path);
    if (!f->usable) {
        out += QStringLiteral("«%1»: справочник не может быть прочитан программой.\n").arg(name);
    } else {
        const std::size_t entries =
            f->kind == CatalogueKind::Materials ? f->materials.size() : f->places.size();
        out += QStringLiteral("«%1»: %2, записей: %3, ").arg(name, kindText(*f->kind)).arg(entries);
        out += f->problems.empty() ? u("замечаний нет.\n")
                                   : QStringLiteral("замечаний: %1.\n").arg(f->problems.size());
    }
    writeOut(out);
    return f->problems.empty() ? 0 : kProblems;
}

QString value(const std::optional<double>& v) {
    return v ? catalogueValueText(*v) : QString();
}

int runList(const QStringList& args) {
    std::optional<CatalogueKind> only;
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] != QLatin1String("--kind")) {
            rest << args[i];
            continue;
        }
        if (only || i + 1 >= args.size())
            return usageError(only ? u("параметр --kind указан дважды")
                                   : u("после --kind нужно materials или climates"));
        const QString kind = args[++i];
        if (kind == QLatin1String("materials"))
            only = CatalogueKind::Materials;
        else if (kind == QLatin1String("climates"))
            only = CatalogueKind::Climates;
        else
            return usageError(u("--kind: ожидается materials или climates, а не ") +
                              printablePath(kind));
    }
    QStringList none;
    QString error;
    if (!positional(rest, &none, &error)) return usageError(error);
    if (!none.isEmpty()) return usageError(u("лишний аргумент ") + printablePath(none[0]));

    const Catalogue c = loadCatalogue();
    for (const SkippedFile& s : c.skipped)
        errorLine(
            QStringLiteral("справочник «%1» пропущен: %2").arg(printablePath(s.path), s.reason));
    const auto file = [](const QString& f) {
        return f.isEmpty() ? QStringLiteral("builtin") : printablePath(f);
    };
    QString out;
    const QChar tab(u'\t');
    if (!only || *only == CatalogueKind::Materials)
        for (const MaterialEntry& m : c.materials)
            out += QStringList{QStringLiteral("material"),
                               m.name,
                               m.shortName,
                               value(m.density),
                               value(m.heatCapacity),
                               value(m.conductivityA),
                               value(m.conductivityB),
                               value(m.permeability),
                               m.source,
                               file(m.file)}
                       .join(tab) +
                   QLatin1Char('\n');
    if (!only || *only == CatalogueKind::Climates)
        for (const PlaceEntry& p : c.places) {
            QStringList fields{QStringLiteral("place"), p.name};
            for (const auto& t : p.temperature) fields << value(t);
            for (const auto& e : p.pressure) fields << value(e);
            fields << p.source << file(p.file);
            out += fields.join(tab) + QLatin1Char('\n');
        }
    writeOut(out);
    return 0;
}

int runAddPlace(const QStringList& args) {
    QStringList files;
    QString error;
    if (!positional(args, &files, &error)) return usageError(error);
    if (files.size() != 2) return usageError(u("нужны файл проекта и файл справочника климата"));
    const QString project = files[0], catalogue = files[1];
    if (sameFile(project, catalogue))
        return failure(QStringLiteral("Справочник совпадает с файлом проекта: «%1»")
                           .arg(printablePath(catalogue)));
    const std::optional<QByteArray> bytes = readFileBytes(project);
    if (!bytes)
        return failure(
            QStringLiteral("Не удалось прочитать файл «%1»").arg(printablePath(project)));
    const std::optional<Project> read = readProject(*bytes, &error);
    if (!read) return failure(printablePath(project) + u(": ") + error);
    // The values as the form shows them after opening the project.
    const QLocale c = numberLocale(QLocale::c());
    Project doc;
    doc.open(*read, c);
    const rosna::RosnaModel& m = rosna::model(doc);

    PlaceEntry place;
    QString city = fromFixedText(QByteArrayView(m.City.data(), qsizetype(m.City.size())));
    city.remove(QChar(0));
    place.name = city.simplified();
    for (std::size_t i = 0; i < 12; ++i) {
        place.temperature[i] = catalogueNumber(generalText(m.MonthTemp[i + 1], c));
        place.pressure[i] = catalogueNumber(generalText(m.MonthVapourPressure[i + 1], c));
    }
    place.source = u("проект ") + printablePath(QFileInfo(project).fileName());

    std::optional<QByteArray> existing;
    if (pathExists(catalogue)) {
        QByteArray old;
        if (!readCatalogueFile(catalogue, &error, &old))
            return failure(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                               .arg(printablePath(catalogue), error));
        existing = old;
    }
    const QByteArray text = withPlaceAppended(existing, place, &error);
    if (text.isEmpty())
        return failure(
            QStringLiteral("Пункт не добавлен в «%1»: %2").arg(printablePath(catalogue), error));
    if (!saveFileAtomically(catalogue, text, &error))
        return failure(QStringLiteral("Не удалось записать файл «%1»: %2")
                           .arg(printablePath(catalogue), error));
    writeOut(
        QStringLiteral("Пункт «%1» добавлен в «%2».\n").arg(place.name, printablePath(catalogue)));
    return 0;
}

}  // namespace

int runCatalogueCommand(const QStringList& args) {
    if (args.isEmpty()) return usageError(u("нужна команда check, list или add-place"));
    const QString what = args[0];
    const QStringList rest = args.mid(1);
    if (what == QLatin1String("check")) return runCheck(rest);
    if (what == QLatin1String("list")) return runList(rest);
    if (what == QLatin1String("add-place")) return runAddPlace(rest);
    return usageError(u("неизвестная команда catalogue ") + printablePath(what));
}

}  // namespace kvr
