// The group check as JSON.
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <charconv>
#include <cmath>

#include "base/AppInfo.h"
#include "check/CheckColumns.h"
#include "check/CheckWriterKit.h"
#include "check/CheckWriters.h"
#include "format/JsonValues.h"
#include "format/NumberText.h"
#include "page/Footer.h"

namespace kvr {

using namespace checkwriters;

// Turns the group check into one JSON object with the files, the groups of same input and the
// summary. Each record becomes an object of its own, in which the column table decides the keys
// and values of every module. An unread file has only its name, ok and the error, so a reader must
// look at ok before anything else. Missing values are written as null, not left out, and the group
// number in a file's same_input matches the group field in the lists, which count from 1.
QByteArray checkJson(const CheckResult& result) {
    const std::vector<CheckColumn>& columns = checkColumns();
    QCborArray files;
    for (const CheckRecord& r : result.records) {
        QCborMap o;
        o[QStringLiteral("file")] = printablePath(r.file);
        o[QStringLiteral("ok")] = r.read();
        if (!r.read()) {
            o[QStringLiteral("error")] = r.error;
            files.append(o);
            continue;
        }
        o[QStringLiteral("student")] = r.student;
        o[QStringLiteral("group")] = r.group;
        o[QStringLiteral("saved")] =
            hasDate(r) ? QCborValue(isoDate(r.saved, QLatin1Char('T'))) : QCborValue(nullptr);
        for (Module m : allModules()) {
            const ModuleCheck& mc = r.module(m);
            QCborMap mo{{QStringLiteral("ok"), mc.ok}};
            if (!mc.ok) mo[QStringLiteral("message")] = mc.message;
            QCborArray systems;
            for (const CheckColumn& c : columns) {
                // A refused module keeps only ok and its message. Columns of other modules,
                // columns without a module and columns without a key are passed over.
                if (!mc.ok || c.module != m || !c.key) continue;
                const QString key = QString::fromLatin1(c.key);
                if (c.field == CheckField::Verdict) {
                    const std::optional<bool> pass = columnPass(c, r);
                    // No verdict gives null, which stays distinct from a fail.
                    mo[key] = !pass   ? QCborValue(nullptr)
                              : *pass ? QCborValue(QStringLiteral("pass"))
                                      : QCborValue(QStringLiteral("fail"));
                    continue;
                }
                const std::optional<float> v = columnNumber(c, r);
                const QCborValue value = v ? jsonFloat(*v) : QCborValue(nullptr);
                // A negative system marks a single value; from 0 upwards the number is the place
                // in an array.
                if (c.system < 0) {
                    mo[key] = value;
                    continue;
                }
                // The values of the systems make one array.
                if (c.system == 0) systems = QCborArray();
                // The map holds a copy, so the grown array is stored again after each value: with
                // three systems the key holds one, then two, then three values. The columns of one
                // key must therefore follow each other, starting at system 0. A missing value is
                // added as null, so the later ones keep their places.
                systems.append(value);
                mo[key] = systems;
            }
            o[QString::fromLatin1(moduleKey(m))] = mo;
        }
        QCborMap same;
        for (Module m : allModules()) {
            const int n = r.sameInput[std::size_t(m)];
            // Zero means that the file shares its input with no other in this module.
            same[QString::fromLatin1(moduleKey(m))] = n > 0 ? QCborValue(n) : QCborValue(nullptr);
        }
        o[QStringLiteral("same_input")] = same;
        if (!r.report.isEmpty()) o[QStringLiteral("report")] = printablePath(r.report);
        if (!r.reportError.isEmpty()) o[QStringLiteral("report_error")] = r.reportError;
        files.append(o);
    }
    QCborMap groups;
    // Each module gets its key here, with an empty array when it has no groups.
    for (Module m : allModules()) {
        QCborArray list;
        const std::vector<SameInputGroup>& found = result.sameInput[std::size_t(m)];
        for (std::size_t n = 0; n < found.size(); ++n) {
            QCborArray members;
            for (int i : found[n]) members.append(result.records[std::size_t(i)].file);
            list.append(QCborMap{{QStringLiteral("group"), qint64(n + 1)},
                                 {QStringLiteral("files"), members}});
        }
        groups[QString::fromLatin1(moduleKey(m))] = list;
    }
    const CheckSummary& s = result.summary;
    QCborMap summary{{QStringLiteral("files"), s.files}, {QStringLiteral("read"), s.read}};
    for (Module m : allModules()) {
        QCborMap mo{{QStringLiteral("ok"), s.ok[moduleIndex(m)]}};
        // The number of passes appears only for modules that have a pass rule.
        if (hasPassRule(m)) mo[QStringLiteral("pass")] = s.pass[moduleIndex(m)];
        summary[QString::fromLatin1(moduleKey(m))] = mo;
    }
    // This key is written only for a check that was cancelled; its absence means that the check
    // was not.
    if (result.cancelled) summary[QStringLiteral("cancelled")] = true;
    return jsonText(QCborMap{{QStringLiteral("files"), files},
                             {QStringLiteral("same_input"), groups},
                             {QStringLiteral("summary"), summary}});
}

}  // namespace kvr
