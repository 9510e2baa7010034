#pragma once
// The stored fields of a model, listed once and walked by four visitors: the block writer and
// reader of the project file and the JSON writer and reader of `kvr dump` / `kvr build`. A
// model's list is a function template
//
//     template <class V, class M> void fieldsOf(V& v, M& m)   // M is the model, maybe const
//
// that calls one kind per field in file order; the JSON keys come in the same order. The kinds:
//   real      float: 4 bytes; the JSON number that keeps its bits (JsonValues.h)
//   reals     std::array<float, N>, element 0 included
//   realRows  std::array<std::array<float, K>, N>, rows one after another
//   date      double: 8 bytes; the JSON number of double precision
//   integer   std::uint8_t (1 byte) or std::int16_t (2 bytes) with its range: the block reader
//             refuses a value outside it, the JSON reader names the key
//   integers  std::array of those, one range or one per element
//   text      std::array<char, N>: N raw Windows-1251 bytes, a JSON string; with a TextRule the
//             value both readers refuse
//   texts     std::array of those
//   tagged    std::array<std::optional<std::int16_t>, N>: code 0 (empty, JSON null) or code 2
//             and the integer in its range
//   object    a nested model with its own list: its block follows, its JSON is an object read
//             after the fields around it
#include <QByteArray>
#include <QByteArrayView>
#include <QCborArray>
#include <QCborMap>
#include <QString>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "format/BlockBytes.h"
#include "format/FixedText.h"
#include "format/JsonValues.h"

namespace kvr::fields {

struct Range {
    long long min;
    long long max;
};

template <class I>
constexpr Range fullRange() {
    return {std::numeric_limits<I>::min(), std::numeric_limits<I>::max()};
}

template <class I>
concept StoredInteger = std::same_as<I, std::uint8_t> || std::same_as<I, std::int16_t>;

// A fixed text that only some values of are a file the program opens (the header).
struct TextRule {
    bool (*accept)(QByteArrayView value);
    QString (*refusal)();  // what the JSON reader says after the key
};

template <std::size_t N>
QByteArrayView viewOf(const std::array<char, N>& t) {
    return QByteArrayView(t.data(), qsizetype(N));
}

template <std::size_t N>
std::array<char, N> fixedTextOf(const QString& s) {
    std::array<char, N> t;
    const QByteArray b = toFixedText(s, int(N));
    std::memcpy(t.data(), b.constData(), N);
    return t;
}

inline bool inRange(long long v, Range r) {
    return v >= r.min && v <= r.max;
}

// ---- the block of the project file

// The bytes the block of a model takes (constexpr: a fixed block's size is checked where the
// block is written).
class BlockFieldSize {
  public:
    constexpr void real(const char*, float) { n_ += 4; }
    template <std::size_t N>
    constexpr void reals(const char*, const std::array<float, N>&) {
        n_ += 4 * N;
    }
    template <std::size_t K, std::size_t N>
    constexpr void realRows(const char*, const std::array<std::array<float, K>, N>&) {
        n_ += 4 * K * N;
    }
    constexpr void date(const char*, double) { n_ += 8; }
    template <StoredInteger I>
    constexpr void integer(const char*, I, Range = fullRange<I>()) {
        n_ += sizeof(I);
    }
    template <StoredInteger I, std::size_t N, class R = Range>
    constexpr void integers(const char*, const std::array<I, N>&, const R& = fullRange<I>()) {
        n_ += sizeof(I) * N;
    }
    template <std::size_t N>
    constexpr void text(const char*, const std::array<char, N>&, const TextRule* = nullptr) {
        n_ += N;
    }
    template <std::size_t N, std::size_t M>
    constexpr void texts(const char*, const std::array<std::array<char, N>, M>&) {
        n_ += N * M;
    }
    template <std::size_t N>
    constexpr void tagged(const char*, const std::array<std::optional<std::int16_t>, N>& a, Range) {
        for (const auto& v : a) n_ += v ? 4 : 2;
    }
    template <class M>
    constexpr void object(const char*, const M& m) {
        fieldsOf(*this, m);
    }
    std::size_t n_ = 0;
};

template <class M>
constexpr std::size_t blockSize(const M& model = M{}) {
    BlockFieldSize s;
    fieldsOf(s, model);
    return s.n_;
}

class BlockFieldWriter {
  public:
    void real(const char*, float x) { w_.f32(x); }
    template <std::size_t N>
    void reals(const char*, const std::array<float, N>& a) {
        w_.f32s(a);
    }
    template <std::size_t K, std::size_t N>
    void realRows(const char*, const std::array<std::array<float, K>, N>& a) {
        for (const auto& row : a) w_.f32s(row);
    }
    void date(const char*, double x) { w_.f64(x); }
    template <StoredInteger I>
    void integer(const char*, I x, Range = fullRange<I>()) {
        put(x);
    }
    template <StoredInteger I, std::size_t N, class R = Range>
    void integers(const char*, const std::array<I, N>& a, const R& = fullRange<I>()) {
        for (I x : a) put(x);
    }
    template <std::size_t N>
    void text(const char*, const std::array<char, N>& t, const TextRule* = nullptr) {
        w_.text(t);
    }
    template <std::size_t N, std::size_t M>
    void texts(const char*, const std::array<std::array<char, N>, M>& a) {
        for (const auto& t : a) w_.text(t);
    }
    template <std::size_t N>
    void tagged(const char*, const std::array<std::optional<std::int16_t>, N>& a, Range) {
        for (const auto& v : a) {
            if (v) {
                w_.i16(2);
                w_.i16(*v);
            } else {
                w_.i16(0);
            }
        }
    }
    template <class M>
    void object(const char*, const M& m) {
        fieldsOf(*this, m);
    }

    QByteArray take() { return w_.take(); }

  private:
    void put(std::uint8_t x) { w_.u8(x); }
    void put(std::int16_t x) { w_.i16(x); }
    BlockWriter w_;
};

// What a block reader refused: the object it was in (its key, "" outside any), the field (an
// array's element as "Name[i]", a row's as "Name[i][k]") and the byte offset of the value it
// refused or of the bytes that were missing.
struct BlockRefusal {
    QString block;
    QString field;
    qsizetype offset = -1;
};

class BlockFieldReader {
  public:
    explicit BlockFieldReader(QByteArrayView bytes) : r_(bytes) {}

    void real(const char* key, float& x) {
        read(key, [&] { x = r_.f32(); });
    }
    template <std::size_t N>
    void reals(const char* key, std::array<float, N>& a) {
        for (std::size_t i = 0; i < N; ++i) read(key, int(i), -1, [&] { a[i] = r_.f32(); });
    }
    template <std::size_t K, std::size_t N>
    void realRows(const char* key, std::array<std::array<float, K>, N>& a) {
        for (std::size_t i = 0; i < N; ++i)
            for (std::size_t k = 0; k < K; ++k)
                read(key, int(i), int(k), [&] { a[i][k] = r_.f32(); });
    }
    void date(const char* key, double& x) {
        read(key, [&] { x = r_.f64(); });
    }
    template <StoredInteger I>
    void integer(const char* key, I& x, Range range = fullRange<I>()) {
        read(key, [&] { x = take<I>(range); });
    }
    template <StoredInteger I, std::size_t N>
    void integers(const char* key, std::array<I, N>& a, Range range = fullRange<I>()) {
        for (std::size_t i = 0; i < N; ++i) read(key, int(i), -1, [&] { a[i] = take<I>(range); });
    }
    template <StoredInteger I, std::size_t N>
    void integers(const char* key, std::array<I, N>& a, const std::array<Range, N>& ranges) {
        for (std::size_t i = 0; i < N; ++i)
            read(key, int(i), -1, [&] { a[i] = take<I>(ranges[i]); });
    }
    template <std::size_t N>
    void text(const char* key, std::array<char, N>& t, const TextRule* rule = nullptr) {
        read(key, [&] {
            r_.text(t);
            if (rule && r_.ok() && !rule->accept(viewOf(t))) r_.fail();
        });
    }
    template <std::size_t N, std::size_t M>
    void texts(const char* key, std::array<std::array<char, N>, M>& a) {
        for (std::size_t i = 0; i < M; ++i) read(key, int(i), -1, [&] { r_.text(a[i]); });
    }
    template <std::size_t N>
    void tagged(const char* key, std::array<std::optional<std::int16_t>, N>& a, Range range) {
        for (std::size_t i = 0; i < N; ++i) {
            read(key, int(i), -1, [&] {
                auto& v = a[i];
                const std::int16_t code = r_.i16();
                if (code == 0) {
                    v.reset();
                } else if (code == 2) {
                    v = r_.i16();
                    if (!inRange(*v, range)) r_.fail();
                } else {
                    r_.fail();
                }
            });
        }
    }
    template <class M>
    void object(const char* key, M& m) {
        const char* outer = block_;
        block_ = key;
        fieldsOf(*this, m);
        block_ = outer;
    }

    bool ok() const { return r_.ok(); }
    qsizetype position() const { return r_.position(); }
    // Set once the reader has refused; later fields are not read.
    const std::optional<BlockRefusal>& refusal() const { return refusal_; }

  private:
    // One value: a refusal is kept with the place where the value begins.
    template <class Read>
    void read(const char* key, Read&& value) {
        read(key, -1, -1, value);
    }
    // Element i (and k of a row) of an array field.
    template <class Read>
    void read(const char* key, int i, int k, Read&& value) {
        if (!r_.ok()) return;
        const qsizetype at = r_.position();
        value();
        if (r_.ok()) return;
        QString field = QString::fromLatin1(key);
        if (i >= 0) field += QStringLiteral("[%1]").arg(i);
        if (k >= 0) field += QStringLiteral("[%1]").arg(k);
        refusal_ = BlockRefusal{QString::fromLatin1(block_), field, at};
    }
    template <class I>
    I take(Range range) {
        I x;
        if constexpr (std::is_same_v<I, std::uint8_t>)
            x = r_.u8();
        else
            x = r_.i16();
        if (!inRange(x, range)) r_.fail();
        return x;
    }
    BlockReader r_;
    const char* block_ = "";
    std::optional<BlockRefusal> refusal_;
};

// ---- the JSON of the headless commands

class JsonFieldWriter {
  public:
    void real(const char* key, float x) { put(key, jsonFloat(x)); }
    template <std::size_t N>
    void reals(const char* key, const std::array<float, N>& a) {
        put(key, jsonFloats(a));
    }
    template <std::size_t K, std::size_t N>
    void realRows(const char* key, const std::array<std::array<float, K>, N>& a) {
        QCborArray rows;
        for (const auto& row : a) rows.append(jsonFloats(row));
        put(key, rows);
    }
    void date(const char* key, double x) { put(key, jsonDouble(x)); }
    template <StoredInteger I>
    void integer(const char* key, I x, Range = fullRange<I>()) {
        put(key, int(x));
    }
    template <StoredInteger I, std::size_t N, class R = Range>
    void integers(const char* key, const std::array<I, N>& a, const R& = fullRange<I>()) {
        QCborArray out;
        for (I x : a) out.append(int(x));
        put(key, out);
    }
    template <std::size_t N>
    void text(const char* key, const std::array<char, N>& t, const TextRule* = nullptr) {
        put(key, fromFixedText(viewOf(t)));
    }
    template <std::size_t N, std::size_t M>
    void texts(const char* key, const std::array<std::array<char, N>, M>& a) {
        QCborArray out;
        for (const auto& t : a) out.append(fromFixedText(viewOf(t)));
        put(key, out);
    }
    template <std::size_t N>
    void tagged(const char* key, const std::array<std::optional<std::int16_t>, N>& a, Range) {
        QCborArray out;
        for (const auto& v : a) out.append(v ? QCborValue(int(*v)) : QCborValue(nullptr));
        put(key, out);
    }
    template <class M>
    void object(const char* key, const M& m) {
        JsonFieldWriter inner;
        fieldsOf(inner, m);
        put(key, inner.take());
    }

    QCborMap take() { return std::move(o_); }

  private:
    void put(const char* key, const QCborValue& v) { o_.insert(QString::fromLatin1(key), v); }
    QCborMap o_;
};

class JsonFieldReader {
  public:
    explicit JsonFieldReader(JsonReader r) : r_(std::move(r)) {}

    void real(const char* key, float& x) { x = r_.real(key); }
    template <std::size_t N>
    void reals(const char* key, std::array<float, N>& a) {
        const std::vector<float> v = r_.reals(key, int(N));
        for (std::size_t i = 0; i < N && i < v.size(); ++i) a[i] = v[i];
    }
    template <std::size_t K, std::size_t N>
    void realRows(const char* key, std::array<std::array<float, K>, N>& a) {
        const QCborArray rows = r_.array(key, int(N));
        for (qsizetype s = 0; s < rows.size() && s < qsizetype(N); ++s) {
            const QString where = r_.name(key) + QStringLiteral("[%1]").arg(s);
            const QCborValue row = rows.at(s);
            if (!row.isArray() || row.toArray().size() != qsizetype(K)) {
                r_.fail(where, QStringLiteral("ожидается массив из %1 чисел").arg(K));
                return;
            }
            const QCborArray values = row.toArray();
            for (std::size_t k = 0; k < K; ++k)
                a[std::size_t(s)][k] =
                    r_.realAt(values.at(qsizetype(k)), where + QStringLiteral("[%1]").arg(k));
        }
    }
    void date(const char* key, double& x) { x = r_.real64(key); }
    template <StoredInteger I>
    void integer(const char* key, I& x, Range range = fullRange<I>()) {
        x = static_cast<I>(r_.integer(key, range.min, range.max));
    }
    template <StoredInteger I, std::size_t N>
    void integers(const char* key, std::array<I, N>& a, Range range = fullRange<I>()) {
        std::array<Range, N> ranges;
        ranges.fill(range);
        integers(key, a, ranges);
    }
    template <StoredInteger I, std::size_t N>
    void integers(const char* key, std::array<I, N>& a, const std::array<Range, N>& ranges) {
        const QCborArray values = r_.array(key, int(N));
        for (qsizetype i = 0; i < values.size() && i < qsizetype(N); ++i)
            a[std::size_t(i)] = static_cast<I>(r_.integerAt(values.at(i), element(key, i),
                                                            ranges[std::size_t(i)].min,
                                                            ranges[std::size_t(i)].max));
    }
    template <std::size_t N>
    void text(const char* key, std::array<char, N>& t, const TextRule* rule = nullptr) {
        t = fixedTextOf<N>(r_.text(key));
        if (rule && !rule->accept(viewOf(t))) r_.fail(r_.name(key), rule->refusal());
    }
    template <std::size_t N, std::size_t M>
    void texts(const char* key, std::array<std::array<char, N>, M>& a) {
        const QStringList v = r_.texts(key, int(M));
        for (std::size_t i = 0; i < M && i < std::size_t(v.size()); ++i)
            a[i] = fixedTextOf<N>(v.at(qsizetype(i)));
    }
    template <std::size_t N>
    void tagged(const char* key, std::array<std::optional<std::int16_t>, N>& a, Range range) {
        const QCborArray values = r_.array(key, int(N));
        for (qsizetype i = 0; i < values.size() && i < qsizetype(N); ++i) {
            const QCborValue v = values.at(i);
            if (v.isNull())
                a[std::size_t(i)].reset();
            else
                a[std::size_t(i)] = static_cast<std::int16_t>(
                    r_.integerAt(v, element(key, i), range.min, range.max));
        }
    }
    // The object is asked for now and its fields read after the fields around it, so that a
    // missing object is named before a fault inside another.
    template <class M>
    void object(const char* key, M& m) {
        later_.push_back([inner = r_.object(key), &m]() mutable {
            JsonFieldReader r(std::move(inner));
            r.walk(m);
        });
    }

    template <class M>
    void walk(M& m) {
        fieldsOf(*this, m);
        for (auto& read : later_) read();
        later_.clear();
    }
    const JsonReader& reader() const { return r_; }

  private:
    QString element(const char* key, qsizetype i) const {
        return r_.name(key) + QStringLiteral("[%1]").arg(i);
    }
    JsonReader r_;
    std::vector<std::function<void()>> later_;
};

}  // namespace kvr::fields

namespace kvr {

// The block of a model, every field in list order.
template <class M>
QByteArray writeFieldBlock(const M& model) {
    fields::BlockFieldWriter w;
    fieldsOf(w, model);
    return w.take();
}

// The model read from the start of `bytes`; nullopt when they end early or a field refuses
// its value, with *refused saying where. *length receives the bytes read; bytes after them are
// not looked at.
template <class M>
std::optional<M> readFieldBlock(QByteArrayView bytes, qsizetype* length = nullptr,
                                fields::BlockRefusal* refused = nullptr) {
    M m;
    fields::BlockFieldReader r(bytes);
    fieldsOf(r, m);
    if (!r.ok()) {
        if (refused && r.refusal()) *refused = *r.refusal();
        return std::nullopt;
    }
    if (length) *length = r.position();
    return m;
}

template <class M>
QCborMap writeFieldJson(const M& model) {
    fields::JsonFieldWriter w;
    fieldsOf(w, model);
    return w.take();
}

// The model of a JSON object whose keys are named `path.key` in a refusal; nullopt with the
// first refusal in *error.
template <class M>
std::optional<M> readFieldJson(const QCborMap& object, const QString& path, QString* error) {
    M m;
    fields::JsonFieldReader r(JsonReader(object, path));
    r.walk(m);
    if (!r.reader().ok()) {
        if (error) *error = r.reader().error();
        return std::nullopt;
    }
    return m;
}

}  // namespace kvr
