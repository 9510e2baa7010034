/*
 * Checks one catalogue file, lists the loaded catalogue as tab-separated lines, or appends a
 * project's climate to a climates file. The dispatcher at the end picks one of the three by the
 * first word and hands it the rest. Each parses its own words, refuses wrong usage before it
 * touches a file, and returns the exit status. Results are written to standard output as UTF-8,
 * and file names and catalogue texts are made printable before they are shown.
 */
#include "cli/CatalogueCommand.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/Text.h"
#include "catalog/Catalogue.h"
#include "catalog/CatalogueWrite.h"
#include "cli/CliTexts.h"
#include "cli/Headless.h"
#include "format/FilePaths.h"
#include "format/NumberText.h"
#include "project/Modules.h"
#include "project/ProjectFile.h"

namespace kvr {

using namespace clitext;

namespace {

// The status for a catalogue that was read but drew remarks, so that a script can tell it from a
// clean 0.
constexpr int kProblems = 1;

void writeOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

// The words that are no options; an option other than those allowed is wrong usage.
bool positional(const QStringList& args, QStringList* out, QString* error) {
    // The first "--" ends the options and is dropped; later words are taken whatever they begin
    // with. A single "-" is an ordinary word. So "-- -a.csv" gives the one word "-a.csv". On
    // false, the output list may already hold the words before the wrong one.
    bool options = true;
    for (const QString& a : args) {
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            *error = u(UnknownOptionPrefix) + printablePath(a);
            return false;
        } else {
            *out << a;
        }
    }
    return true;
}

QString kindText(CatalogueKind kind) {
    return kind == CatalogueKind::Materials ? u(MaterialsCatalogue) : u(ClimatesCatalogue);
}

int runCheck(const QStringList& args) {
    QStringList files;
    QString error;
    if (!positional(args, &files, &error)) return usageError(error);
    if (files.size() != 1) return usageError(u(NeedOneCatalogueText));
    const QString path = files[0];
    const std::optional<CatalogueFile> f = readCatalogueFile(path, &error);
    // No value here means that the file could not be read at all. One that was read but is
    // unusable goes on, so its notes and problems are still printed.
    if (!f) return failure(u(CannotReadReasonText).arg(printablePath(path), error));
    QString out;
    for (const QString& note : f->notes) out += visibleText(note) + QLatin1Char('\n');
    for (const CatalogueProblem& p : f->problems)
        out += visibleText(problemText(p)) + QLatin1Char('\n');
    const QString name = visibleText(path);
    if (!f->usable) {
        out += u(CatalogueUnreadableText).arg(name);
    } else {
        // The kind is optional and is dereferenced only in this branch, for a usable file; it
        // decides which of the two lists is counted.
        const std::size_t entries =
            f->kind == CatalogueKind::Materials ? f->materials.size() : f->places.size();
        out += u(CatalogueSummaryText).arg(name, kindText(*f->kind)).arg(entries);
        if (f->windows1251) out += u(Windows1251Note);
        out += f->problems.empty() ? u(NoRemarksText) : u(RemarksText).arg(f->problems.size());
    }
    writeOut(out);
    return f->problems.empty() ? 0 : kProblems;
}

// The option --kind and its value are taken out first. Whatever remains goes through the ordinary
// check, which refuses other options, and must then be empty.
int runList(const QStringList& args) {
    std::optional<CatalogueKind> only;
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] != QLatin1String("--kind")) {
            rest << args[i];
            continue;
        }
        // A second --kind is refused even with the same value, and one that is the last word has
        // no value to take.
        if (only || i + 1 >= args.size())
            return usageError(only ? u(KindTwiceText) : u(KindNeedsValueText));
        const QString kind = args[++i];
        if (kind == QLatin1String("materials"))
            only = CatalogueKind::Materials;
        else if (kind == QLatin1String("climates"))
            only = CatalogueKind::Climates;
        else
            return usageError(u(KindValuePrefix) + printablePath(kind));
    }
    QStringList none;
    QString error;
    if (!positional(rest, &none, &error)) return usageError(error);
    if (!none.isEmpty()) return usageError(u(ExtraArgumentPrefix) + printablePath(none[0]));

    // The shared pointer is held for the whole function, because the entries below are used by
    // reference and not copied.
    const std::shared_ptr<const Catalogue> kept = loadCatalogue(false);
    const Catalogue& c = *kept;
    // Skipped files are reported whatever --kind says, since no kind is looked at here;
    // replacements below are limited to the chosen kind.
    for (const SkippedFile& s : c.skipped)
        errorLine(u(CatalogueSkippedText).arg(visibleText(s.path), visibleText(s.reason)));
    for (const Replacement& r : c.replacements)
        if (!only || *only == r.kind)
            errorLine(u(EntryReplacedText)
                          .arg(r.kind == CatalogueKind::Materials ? u(MaterialWord) : u(PlaceWord),
                               visibleText(r.name), visibleText(r.file), visibleText(r.replaced)));
    // Neighbouring entries often share a file, so the last name is kept in its escaped form and
    // escaped again only when the file changes. An empty name returns before the comparison, so
    // the empty starting value can never match.
    QString lastFile, lastShown;
    const auto file = [&](const QString& f) {
        if (f.isEmpty()) return QStringLiteral("builtin");
        if (f != lastFile) {
            lastFile = f;
            lastShown = visibleText(f);
        }
        return lastShown;
    };
    // A tab or a line break inside a name would split its line: every text is shown escaped.
    // The lines are put together as UTF-16 code units (100 000 entries make two million
    // pieces, and a QString's append costs more than a piece) and written as UTF-8 in blocks
    // of many lines: the whole list at once would be tens of megabytes touched for nothing.
    constexpr std::size_t kBlock = 1 << 18;
    std::u16string out;
    // A block is written after the line that brings it to 262144 code units, so the text runs past
    // that by part of a line. The extra room takes this without growing the buffer.
    out.reserve(kBlock + 4096);
    // Called only after a complete line. A block therefore never ends between the two halves of a
    // surrogate pair, which separate conversions to UTF-8 would spoil.
    const auto write = [&] {
        const QByteArray bytes = QStringView(out.data(), qsizetype(out.size())).toUtf8();
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        out.clear();
    };
    const auto text = [&](const QString& s) {
        out.append(reinterpret_cast<const char16_t*>(s.constData()), std::size_t(s.size()));
    };
    const auto field = [&](const QString& s) {
        // Letters, digits and the common signs need no escape: only a text with another
        // character goes through visibleText.
        const auto* const begin = reinterpret_cast<const char16_t*>(s.constData());
        // The direct path takes 0x20 to 0x7E without the backslash, and 0xA0 to 0x2027, which
        // covers Cyrillic. Tabs, line breaks, other control characters, the separators U+2028 and
        // U+2029 and all surrogates go the slower way.
        const bool plain = std::all_of(begin, begin + s.size(), [](char16_t v) {
            return (v >= 0x20 && v < 0x7F && v != u'\\') || (v >= 0xA0 && v < 0x2028);
        });
        if (plain)
            out.append(begin, std::size_t(s.size()));
        else
            text(visibleText(s));
        out += u'\t';
    };
    // A missing value still writes its tab, so the columns after it keep their places.
    const auto number = [&](const std::optional<double>& v) {
        if (v) appendCatalogueValueText(out, *v);
        out += u'\t';
    };
    if (!only || *only == CatalogueKind::Materials)
        for (const MaterialEntry& m : c.materials) {
            // Twelve columns: the word, two names, seven numbers, the source and the file. The
            // order of the numbers in the list below is the order of the columns, so a change
            // there changes the format for whoever reads it.
            out += u"material\t";
            field(m.name);
            field(m.shortName);
            for (const auto& v : {m.density, m.heatCapacity, m.conductivityA, m.conductivityB,
                                  m.permeability, m.thickness, m.resistance})
                number(v);
            field(m.source);
            text(file(m.file));
            out += u'\n';
            if (out.size() >= kBlock) write();
        }
    if (!only || *only == CatalogueKind::Climates)
        for (const PlaceEntry& p : c.places) {
            // All temperatures come first, then all pressures, then the five heating values; a
            // place has no short name, so its columns differ from a material's.
            out += u"place\t";
            field(p.name);
            for (const auto& t : p.temperature) number(t);
            for (const auto& e : p.pressure) number(e);
            for (const auto& v : {p.heatingDays, p.heatingTemperature, p.heatingDays10,
                                  p.heatingTemperature10, p.coldestFiveDays})
                number(v);
            field(p.source);
            text(file(p.file));
            out += u'\n';
            if (out.size() >= kBlock) write();
        }
    // The last, partly filled block; with nothing left it writes nothing.
    write();
    return 0;
}

// Takes the project first and the catalogue second. The project is read and its climate found
// before the catalogue is touched, so a bad project leaves the catalogue as it was.
int runAddPlace(const QStringList& args) {
    QStringList files;
    QString error;
    if (!positional(args, &files, &error)) return usageError(error);
    if (files.size() != 2) return usageError(u(NeedProjectAndClimatesText));
    const QString project = files[0], catalogue = files[1];
    // This must come before the append, which would otherwise add a catalogue line to the
    // student's project.
    if (sameFile(project, catalogue))
        return failure(u(CatalogueIsProjectText).arg(printablePath(catalogue)));
    const std::optional<QByteArray> bytes = readFileBytes(project);
    if (!bytes) return failure(u(CannotReadText).arg(printablePath(project)));
    const std::optional<Project> read = readProject(*bytes, &error);
    if (!read) return failure(printablePath(project) + u(": ") + error);
    // The values as the form shows them after opening the project.
    const QLocale c = numberLocale(QLocale::c());
    Project doc;
    doc.open(*read, c);
    std::optional<ProjectClimate> climate;
    // The first module, in the order of allModules(), that has a climate supplies it; the later
    // ones are not asked.
    for (Module m : allModules())
        if (!climate) climate = doc.module(m).climate();
    if (!climate) return failure(u(NoClimatePlaceText));

    PlaceEntry place;
    place.name = climate->city;
    place.temperature = climate->temperature;
    place.pressure = climate->pressure;
    // Only the file name is kept as the source, without its folders: "/home/a/work.kvr" is
    // recorded as "work.kvr".
    place.source = u(ProjectSourcePrefix) + QFileInfo(project).fileName();

    // Every outcome but Added returns a failure from the switch, so the message after it is
    // printed only when the place was added.
    const AddPlaceResult added = addPlaceToFile(catalogue, place, &error);
    const QString target = visibleText(catalogue);
    switch (added) {
        case AddPlaceResult::Added:
            break;
        case AddPlaceResult::Refused:
            return failure(u(PlaceRefusedText).arg(target, visibleText(error)));
        case AddPlaceResult::Busy:
            return failure(u(CatalogueBusyText).arg(target, error));
        case AddPlaceResult::Failed:
            return failure(u(CannotAppendText).arg(target, visibleText(error)));
    }
    writeOut(u(PlaceAddedText).arg(visibleText(place.name), target));
    return 0;
}

}  // namespace

// The result is the exit status of the chosen subcommand; a missing or unknown first word is wrong
// usage.
int runCatalogueCommand(const QStringList& args) {
    if (args.isEmpty()) return usageError(u(NeedCatalogueCommandText));
    const QString what = args[0];
    const QStringList rest = args.mid(1);
    if (what == QLatin1String("check")) return runCheck(rest);
    if (what == QLatin1String("list")) return runList(rest);
    if (what == QLatin1String("add-place")) return runAddPlace(rest);
    return usageError(u(UnknownCatalogueCommandPrefix) + printablePath(what));
}

}  // namespace kvr
