#pragma once
// The Rosna input and results as the headless commands write and read them.
#include <QJsonObject>
#include <QString>
#include <optional>

#include "rosna/RosnaCalc.h"
#include "rosna/RosnaModel.h"

// The "rosna" object of `kvr dump`: the model's names, whole arrays, texts as stored.
QJsonObject rosnaModelToJson(const RosnaModel& model);
// The model of that object; nullopt with `error` naming the key of the first refusal.
std::optional<RosnaModel> rosnaModelFromJson(const QJsonObject& object, QString* error);
// {"ok":true,"results":{…}} or {"ok":false,"message":"…"} of the calculation of `model`.
QJsonObject rosnaCalcJson(const RosnaModel& model);
// The same object of a calculation already run.
QJsonObject rosnaCalcJson(const RosnaOutcome& outcome);
