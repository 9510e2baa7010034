/*
 * Turns the words after the program's name into one headless command and its exit status. runCli
 * picks the command by the first word and decodes the rest; a run function passes them to
 * parseArgs with the options it allows, checks them, then does the work or hands over to a command
 * defined elsewhere. Results go to standard output or a file, messages to standard error. Drawing
 * is reached only through the callable held by reportCommand, which has to be set before runCli
 * meets `report`. isCliCommand and isMistypedCommand let a caller choose between runCli and the
 * window beforehand.
 */
#include "cli/Cli.h"

#include <QCborArray>
#include <QCborMap>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <cstring>
#include <optional>

#include "base/AppInfo.h"
#include "base/Text.h"
#include "check/CheckWriters.h"
#include "cli/CatalogueCommand.h"
#include "cli/CheckCommand.h"
#include "cli/CliTexts.h"
#include "cli/Headless.h"
#include "cli/Terminal.h"
#include "format/FilePaths.h"
#include "format/JsonValues.h"
#include "format/NumberText.h"
#include "project/Modules.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "project/ProjectJson.h"

namespace kvr {

using namespace clitext;

namespace {

// A name or an argument as a message quotes it.
QString shown(const QString& s) {
    return printablePath(s);
}

void printJson(const QCborMap& o) {
    const QByteArray text = jsonText(o);
    terminal::write(terminal::Stream::Out, text);
}

// The one slot for the installed command, returned by reference so that setReportCommand can
// assign to it. Being local, it is built on first use and does not depend on the order in which
// other static objects start.
ReportCommand& reportCommand() {
    static ReportCommand command;
    return command;
}

// Positional arguments and options of one sub-command.
struct Args {
    QStringList positional;
    // A null string means the option was not given; parseArgs uses that to notice a repeat, and
    // the commands use it to tell an absent option from an empty value.
    QString module, output, locale, dpi, reports, printer;
    bool noCalc = false;
    QString error;
};

// "--" ends the options: every word after it is a file name, also one that begins with "-".
Args parseArgs(const QStringList& list, const QStringList& allowed) {
    Args a;
    bool options = true;
    for (int i = 0; i < list.size(); ++i) {
        const QString& s = list[i];
        // Takes the next word as the value whatever it looks like: in "-o --no-calc" the file is
        // named "--no-calc". Advancing i here keeps the loop from reading the value again as an
        // argument.
        auto value = [&](QString& into) {
            if (!allowed.contains(s)) {
                a.error = u(UnknownOptionText).arg(shown(s));
            } else if (i + 1 >= list.size()) {
                // Quoted without shown(): the option has passed the allowed list, so it is one of
                // the program's own words.
                a.error = u(NeedsValueText).arg(s);
            } else if (!into.isNull()) {
                a.error = u(OptionTwiceText).arg(s);
            } else {
                into = list[++i];
            }
        };
        // The order of the tests matters. A "--no-calc" that the command does not allow falls
        // through to the "-" test and is refused as unknown, while a lone "-" is too short for
        // that test and counts as a positional argument.
        if (!options)
            a.positional << s;
        else if (s == QLatin1String("--"))
            options = false;
        else if (s == QLatin1String("--module"))
            value(a.module);
        else if (s == QLatin1String("-o"))
            value(a.output);
        else if (s == QLatin1String("--locale"))
            value(a.locale);
        else if (s == QLatin1String("--dpi"))
            value(a.dpi);
        else if (s == QLatin1String("--reports"))
            value(a.reports);
        else if (s == QLatin1String("--printer"))
            value(a.printer);
        else if (s == QLatin1String("--no-calc") && allowed.contains(s))
            a.noCalc = true;
        else if (s.startsWith(QLatin1Char('-')) && s.size() > 1)
            a.error = u(UnknownOptionText).arg(shown(s));
        else
            a.positional << s;
        // Stops at the first mistake, so a later one cannot replace its message.
        if (!a.error.isEmpty()) break;
    }
    return a;
}

// Reads a project as the window's open command does; on failure *status holds the exit status.
std::optional<Project> loadProject(const QString& path, int* status) {
    ProjectRead read = readProjectFile(path);
    // What failed is said on the command line, not only in the log: why the file could not be
    // read, or where it was refused.
    if (read.failure == ProjectRead::Failure::Unreadable)
        *status = failure(u(CannotReadReasonText).arg(shown(path), read.reason));
    else if (!read.project)
        *status = failure(
            QStringLiteral("%1: %2 (%3)")
                .arg(shown(path), QString::fromUtf8(NotMyFileText), refusalText(read.refused)));
    // The three blocks are read: the command goes on, and says what it left out.
    for (const QString& w : read.warnings)
        errorLine(shown(path) + QStringLiteral(": ") + QString::fromUtf8(ExtraBlockSkippedText) +
                  QStringLiteral(" (") + w + QStringLiteral(")"));
    // The project is a member of a local, which a plain return would copy; the move hands it over.
    // It is empty after a failure, and *status is set only then.
    return std::move(read.project);
}

int runDump(const QStringList& list) {
    const Args a = parseArgs(list, {});
    if (!a.error.isEmpty()) return usageError(a.error);
    if (a.positional.size() != 1) return usageError(u(NeedOneProjectText));
    int status = 0;
    const auto p = loadProject(a.positional[0], &status);
    if (!p) return status;
    printJson(projectToJson(*p));
    return 0;
}

int runBuild(const QStringList& list) {
    const Args a = parseArgs(list, {QStringLiteral("-o")});
    if (!a.error.isEmpty()) return usageError(a.error);
    if (a.positional.size() != 1 || a.output.isEmpty()) return usageError(u(NeedJsonAndOutputText));
    const QString in = a.positional[0];
    // Checked before anything is read or written, since saving would otherwise replace the JSON
    // the project is built from.
    if (sameFile(in, a.output)) return failure(u(OutputIsInputText).arg(shown(a.output)));
    QString reason;
    // The size limit is 16 << 20 = 16,777,216 bytes, that is 16 MiB.
    const auto bytes = readFileBytes(in, 16 << 20, &reason);
    if (!bytes) return failure(u(CannotReadReasonText).arg(shown(in), reason));
    QString error;
    const auto doc = parseJson(*bytes, &error);
    if (!doc) return failure(u(BadJsonText).arg(shown(in), error));
    if (!doc->isMap()) return failure(u(NotJsonObjectText).arg(shown(in)));
    const auto p = projectFromJson(doc->toMap(), &error);
    if (!p) return failure(shown(in) + QStringLiteral(": ") + error);
    QString why;
    // Saving comes last: JSON that cannot be parsed or converted returns earlier and leaves an
    // existing output file alone.
    if (!saveFileAtomically(a.output, writeProject(*p), &why))
        return failure(u(CannotWriteText).arg(shown(a.output), why));
    return 0;
}

int runCalc(const QStringList& list) {
    const Args a = parseArgs(list, {QStringLiteral("--module")});
    if (!a.error.isEmpty()) return usageError(a.error);
    if (a.positional.size() != 1) return usageError(u(NeedOneProjectText));
    // Empty both without --module and for an unknown key; the next line tells the two apart by
    // whether the option was given.
    const std::optional<Module> only = a.module.isNull() ? std::nullopt : moduleFromKey(a.module);
    if (!a.module.isNull() && !only) return usageError(u(UnknownModuleText).arg(shown(a.module)));
    int status = 0;
    const auto read = loadProject(a.positional[0], &status);
    if (!read) return status;
    const QLocale locale = numberLocale();
    Project doc;
    doc.open(*read, locale);
    QCborMap out;
    for (Module m : allModules()) {
        if (only && *only != m) continue;
        // The results are taken from doc by calcJson below, so the calculation has to come first.
        doc.calculate(m, locale);
        const QCborMap o = doc.calcJson(m);
        // What a module warns of also reaches whoever reads the terminal, not only the JSON.
        for (const QCborValue w : o.value(QStringLiteral("warnings")).toArray())
            errorLine(QString::fromLatin1(moduleName(m)) + QStringLiteral(": ") + w.toString());
        out.insert(QString::fromLatin1(moduleKey(m)), o);
    }
    // One object for the whole run, keyed by module: with --module it holds a single key. Warnings
    // do not change the exit status.
    printJson(out);
    return 0;
}

int runReport(const QStringList& list, int argc, char** argv) {
    const Args a = parseArgs(
        list, {QStringLiteral("--module"), QStringLiteral("-o"), QStringLiteral("--no-calc"),
               QStringLiteral("--dpi"), QStringLiteral("--locale"), QStringLiteral("--printer")});
    if (!a.error.isEmpty()) return usageError(a.error);
    if (a.positional.size() != 1) return usageError(u(NeedOneProjectText));
    if (a.module.isNull()) {
        QStringList keys;
        for (ReportPage p : allReportPages()) keys << QString::fromLatin1(pageEntry(p).key);
        return usageError(u(NeedModulePrefix) + keys.join(QLatin1Char('|')));
    }
    // Here --module names a page, not a module as in runCalc: "rosna-graphs" is a page key. The
    // page says what is drawn, its module what is calculated.
    const std::optional<ReportPage> page = pageFromKey(a.module);
    if (!page) return usageError(u(UnknownModuleText).arg(shown(a.module)));
    const Module module = pageEntry(*page).module;
    const bool toPrinter = !a.printer.isNull();
    if (toPrinter && !a.output.isNull()) return usageError(u(OutputOrPrinterText));
    if (toPrinter && a.printer.isEmpty()) return usageError(u(NeedPrinterNameText));
    if (!toPrinter && a.output.isEmpty()) return usageError(u(NeedOutputText));
    // Lower case lets "A.PDF" pass as "pdf"; drawReport later compares this same suffix to choose
    // the writer.
    const QString suffix = QFileInfo(a.output).suffix().toLower();
    if (!toPrinter && suffix != QLatin1String("pdf") && suffix != QLatin1String("png") &&
        suffix != QLatin1String("txt"))
        return usageError(u(ReportSuffixText));
    int dpi = 150;
    if (!a.dpi.isNull()) {
        bool ok = false;
        // Whole numbers from 30 to 600, both ends included: "29", "601" and "150.5" are refused.
        // The value is checked for every output, though drawReport uses it only for PNG.
        dpi = a.dpi.toInt(&ok);
        if (!ok || dpi < 30 || dpi > 600) return usageError(u(DpiRangeText));
    }
    QLocale locale;
    if (!a.locale.isNull()) {
        const std::optional<QLocale> named = namedLocale(a.locale);
        if (!named) return usageError(u(UnknownLocaleText).arg(shown(a.locale)));
        locale = *named;
        // Also makes it the default, so that a QLocale constructed without a name from here on
        // follows --locale.
        QLocale::setDefault(locale);
    }
    const QString in = a.positional[0];
    if (!toPrinter && sameFile(in, a.output))
        return failure(u(OutputIsInputText).arg(shown(a.output)));

    int status = 0;
    const auto p = loadProject(in, &status);
    if (!p) return status;

    // Filled by position, so the order must match the fields of ReportRequest. Printer, output and
    // suffix are all strings: swapping them would still compile.
    ReportRequest request{*p, *page, module, a.noCalc, a.printer, a.output, suffix, dpi, locale};
    if (!reportCommand()) return failure(u(NoReportsText));
    // The command takes argc by reference and QGuiApplication keeps that reference; it binds to
    // this function's own parameter, which outlives the call.
    return reportCommand()(request, argc, argv);
}

int runCheck(const QStringList& list, int argc, char** argv) {
    const Args a = parseArgs(
        list, {QStringLiteral("-o"), QStringLiteral("--reports"), QStringLiteral("--locale")});
    if (!a.error.isEmpty()) return usageError(a.error);
    if (a.positional.isEmpty()) return usageError(u(NeedPathsText));
    if (!a.output.isNull() && !checkFormatOf(a.output)) return usageError(u(CheckSuffixText));
    if (a.reports.isEmpty() && !a.reports.isNull()) return usageError(u(NeedReportsFolderText));
    // Without --locale the request carries the default locale.
    CheckRequest request{a.positional, a.output, a.reports, QLocale()};
    if (!a.locale.isNull()) {
        const std::optional<QLocale> named = namedLocale(a.locale);
        if (!named) return usageError(u(UnknownLocaleText).arg(shown(a.locale)));
        request.locale = *named;
        QLocale::setDefault(request.locale);
    }
    return runCheckCommand(request, argc, argv);
}

}  // namespace

void setReportCommand(ReportCommand command) {
    reportCommand() = std::move(command);
}

bool isCliCommand(const char* arg) {
    static const char* const commands[] = {"calc",  "report", "dump", "build",
                                           "check", "--help", "-h",   "--version"};
    for (const char* c : commands)
        if (std::strcmp(arg, c) == 0) return true;
    if (std::strcmp(arg, "catalogue") == 0) return true;
    // A mistyped option ("--verison") is wrong usage, not a project file to open; after "--"
    // comes the project of the window.
    return arg[0] == '-' && std::strcmp(arg, "--") != 0;
}

// True for "kvr chek" when no such file exists. For "kvr my work.kvr" the first word may name
// nothing, yet the answer is false if "my work.kvr" exists.
bool isMistypedCommand(int argc, char** argv) {
    if (argc < 2 || isCliCommand(argv[1]) || std::strcmp(argv[1], "--") == 0) return false;
    const QString word = decodePath(argv[1]);
    // A path or a name with an extension is a file the window refuses in its own words.
    if (word.isEmpty() || word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('.')))
        return false;
    if (pathExists(word)) return false;
    // The window joins its words into one name: "kvr my work.kvr" may name a file.
    return argc == 2 || !pathExists(windowCommandLine(argc, argv));
}

// Only a "--" in first place is dropped: "-- a -- b" gives "a -- b".
QString windowCommandLine(int argc, char** argv) {
    QStringList words;
    for (int i = 1; i < argc; ++i)
        if (i > 1 || std::strcmp(argv[i], "--") != 0) words << decodePath(argv[i]);
    return words.join(QLatin1Char(' '));
}

// Reads argv[1] unchecked, so the caller must make sure that argc is at least 2.
int runCli(int argc, char** argv) {
    const char* cmd = argv[1];
    if (!std::strcmp(cmd, "--help") || !std::strcmp(cmd, "-h")) {
        terminal::write(terminal::Stream::Out, QByteArray(UsageText));
        return 0;
    }
    if (!std::strcmp(cmd, "--version")) {
        terminal::out(QStringLiteral("KVR %1\n").arg(QString::fromUtf8(VersionText)));
        return 0;
    }
    if (cmd[0] == '-') return usageError(u(UnknownOptionText).arg(shown(decodePath(cmd))));
    // Every argument as the system's bytes: a file name need not be valid UTF-8.
    QStringList list;
    // Starts after the command's own word, so the run functions see only its arguments. check and
    // report also get the untouched argv, which QGuiApplication needs.
    for (int i = 2; i < argc; ++i) list << decodePath(argv[i]);
    if (!std::strcmp(cmd, "dump")) return runDump(list);
    if (!std::strcmp(cmd, "build")) return runBuild(list);
    if (!std::strcmp(cmd, "calc")) return runCalc(list);
    if (!std::strcmp(cmd, "check")) return runCheck(list, argc, argv);
    if (!std::strcmp(cmd, "catalogue")) return runCatalogueCommand(list);
    if (!std::strcmp(cmd, "report")) return runReport(list, argc, argv);
    // A mistyped command: no window opens and nothing goes to a running one.
    errorLine(u(UnknownCommandText).arg(shown(decodePath(cmd))));
    terminal::write(terminal::Stream::Err, QByteArray(UsageText));
    return ExitFailure;
}

}  // namespace kvr
