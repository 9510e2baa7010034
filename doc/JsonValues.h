#pragma once
// JSON of the headless commands: numbers with the point and the shortest text that reads back
// to the same 32-bit value, non-finite values as "NaN", "Infinity", "-Infinity" and a negative
// zero as "-0" (Qt's JSON would lose its sign, and a file must survive dump and build); and a
// reader that refuses a missing key, a wrong kind or an out-of-range integer, naming the key.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kvr {

QJsonValue jsonFloat(float v);
QJsonValue jsonDouble(double v);  // shortest text of the 64-bit value (the saved date)
QJsonArray jsonFloats(const float* v, int count);
template <class Array>
QJsonArray jsonFloats(const Array& a) {
    return jsonFloats(a.data(), static_cast<int>(a.size()));
}
QJsonArray jsonTexts(const QStringList& texts);

class JsonReader {
  public:
    // `path` names the object in messages ("rosna").
    JsonReader(const QJsonObject& object, const QString& path);

    float real(const char* key);
    double real64(const char* key);
    long long integer(const char* key, long long min, long long max);
    QString text(const char* key);
    // An array of exactly `count` elements.
    std::vector<float> reals(const char* key, int count);
    std::vector<long long> integers(const char* key, int count, long long min, long long max);
    QStringList texts(const char* key, int count);
    // The raw array of exactly `count` elements (for arrays of arrays or tagged values).
    QJsonArray array(const char* key, int count);
    JsonReader object(const char* key);

    // Element readers for arrays taken with array(): `where` names the element in messages.
    float realAt(const QJsonValue& v, const QString& where);
    long long integerAt(const QJsonValue& v, const QString& where, long long min, long long max);

    bool ok() const { return error_->isEmpty(); }
    // The first refusal: "ключ rosna.Thickness: ожидается массив из 7 чисел".
    QString error() const { return *error_; }
    void fail(const QString& where, const QString& what);

  private:
    JsonReader(const QJsonObject& object, const QString& path, std::shared_ptr<QString> error);
    QJsonValue get(const char* key);
    QString name(const char* key) const;

    QJsonObject object_;
    QString path_;
    std::shared_ptr<QString> error_;
};

}  // namespace kvr
