#pragma once
// JSON of the headless commands. Values are held as Qt's CBOR values, which keep every double
// as it is (QJsonValue turns -0.0 into the integer 0), and written and read as JSON text by the
// codec below, so that every stored number survives `dump` and `build`:
// - a finite number as the shortest text that reads back to the same 32-bit value (64-bit for
//   the saved date), with the point; a negative zero as the number -0.0;
// - a value that is not finite as the string "NaN", "Infinity" or "-Infinity"; "NaN" is the
//   quiet NaN 7FC00000 (for the date 7FF8000000000000), any other NaN "NaN:" and its bits in
//   hexadecimal (8 digits, for the date 16).
// The reader refuses a missing key, a wrong kind or an out-of-range value, naming the key.
#include <QByteArray>
#include <QByteArrayView>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace kvr {

QCborValue jsonFloat(float v);
QCborValue jsonDouble(double v);
QCborArray jsonFloats(const float* v, int count);
template <class Array>
QCborArray jsonFloats(const Array& a) {
    return jsonFloats(a.data(), static_cast<int>(a.size()));
}

// The JSON text of a value, UTF-8, ended by a newline: objects one key a line, indented by four
// blanks, keys in the order they were inserted; an array of numbers on one line.
QByteArray jsonText(const QCborValue& value);
// Reads JSON text (RFC 8259; a leading byte-order mark is skipped). nullopt, with the byte
// offset and the reason in *error, for text that is no JSON, a key repeated in one object or
// nesting deeper than any input of the program.
std::optional<QCborValue> parseJson(QByteArrayView text, QString* error = nullptr);

class JsonReader {
  public:
    // `path` names the object in messages ("rosna").
    JsonReader(const QCborMap& object, const QString& path);

    // A number that rounds to a finite single (or double) value, or one of the non-finite
    // texts above.
    float real(const char* key);
    double real64(const char* key);
    long long integer(const char* key, long long min, long long max);
    QString text(const char* key);
    // An array of exactly `count` elements.
    std::vector<float> reals(const char* key, int count);
    std::vector<long long> integers(const char* key, int count, long long min, long long max);
    QStringList texts(const char* key, int count);
    // The raw array of exactly `count` elements (for arrays of arrays or tagged values).
    QCborArray array(const char* key, int count);
    JsonReader object(const char* key);

    // Element readers for arrays taken with array(): `where` names the element in messages.
    float realAt(const QCborValue& v, const QString& where);
    long long integerAt(const QCborValue& v, const QString& where, long long min, long long max);

    bool ok() const { return error_->isEmpty(); }
    // The first refusal: "ключ rosna.Thickness: ожидается массив из 7 элементов".
    QString error() const { return *error_; }
    void fail(const QString& where, const QString& what);
    // The key as messages name it ("rosna.Thickness").
    QString name(const char* key) const;

  private:
    JsonReader(const QCborMap& object, const QString& path, std::shared_ptr<QString> error);
    QCborValue get(const char* key);

    QCborMap object_;
    QString path_;
    std::shared_ptr<QString> error_;
};

}  // namespace kvr
