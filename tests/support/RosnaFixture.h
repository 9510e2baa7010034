#pragma once
// The Rosna report's fixture (rosna_report.json): the student and the Rosna input, read once.
#include <QCborMap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "page/ReportSurface.h"
#include "rosna/RosnaJson.h"
#include "rosna/RosnaModel.h"
#include "tests/support/Files.h"
#include "tests/support/ModuleLayout.h"

namespace test {

struct RosnaFixture {
    kvr::StudentData student;
    kvr::rosna::RosnaModel model;
};

// A fixture that does not read ends the test program.
inline const RosnaFixture& rosnaReportFixture() {
    static const RosnaFixture fixture = [] {
        const QJsonObject o = QJsonDocument::fromJson(fixtureBytes("rosna_report.json")).object();
        const QJsonArray s = o.value("student").toArray();
        QString error;
        const auto m = kvr::rosna::rosnaModelFromJson(
            QCborMap::fromJsonObject(o.value("rosna").toObject()), &error);
        if (!m) qFatal("fixture rosna_report.json: %s", qPrintable(error));
        return RosnaFixture{kvr::StudentData{s.at(0).toString(), s.at(1).toString(),
                                             s.at(2).toString(), s.at(3).toString()},
                            *m};
    }();
    return fixture;
}

}  // namespace test
