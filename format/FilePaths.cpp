/*
 * Translates names between the system's bytes and their QString form, renders them for messages,
 * and asks the system about the files they name. decodePath and encodePath share one escape range,
 * which works because the UTF-8 check refuses encoded surrogates; otherwise a character could pass
 * for an escaped byte. The display functions build on escapeOf, oneLine escaping the least and
 * visibleText the most, and encodePath does not undo their escapes. The queries at the end encode
 * the name themselves and keep no state.
 */
#include "format/FilePaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <climits>

namespace kvr {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // byte b (0x80..0xFF) stands as U+DC00 + b

// Bytes below 0x80 are ASCII characters and need no escape, so a lone U+DC00..U+DC7F stands for no
// byte.
bool isEscapedByte(char16_t c) {
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

// Length of the valid UTF-8 character at s[i] (shortest form, no surrogates, at most
// U+10FFFF), or 0.
int utf8Length(QByteArrayView s, qsizetype i, char32_t* code) {
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = at(i);
    int n;
    char32_t c;
    if (b < 0x80) {
        *code = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        // 0xC0 and 0xC1 are no lead bytes: with two bytes they could spell only characters below
        // 0x80, which have a one-byte form.
        n = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    // A character cut off by the end of the name counts as invalid, so decodePath escapes its
    // bytes one at a time.
    if (s.size() - i < n) return 0;
    for (int k = 1; k < n; ++k) {
        const unsigned char t = at(i + k);
        if ((t & 0xC0) != 0x80) return 0;
        c = (c << 6) | (t & 0x3F);
    }
    // E0 80 AF would give 0x2F, a slash in three bytes, and is refused as overlong. ED B2 80 would
    // give U+DC80, the escape of byte 0x80; refused, it becomes three escapes instead.
    const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *code = c;
    return n;
}

QString hex(unsigned v, int digits) {
    return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper();
}

// The escape of one character, or an empty text when it stands as it is.
QString escapeOf(char16_t c) {
    switch (c) {
        case '\n':
            return QStringLiteral("\\n");
        case '\t':
            return QStringLiteral("\\t");
        case '\r':
            return QStringLiteral("\\r");
        default:
            break;
    }
    if (c < 0x20 || c == 0x7F) return QStringLiteral("\\x") + hex(c, 2);
    if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029)
        return QStringLiteral("\\u") + hex(c, 4);
    return {};
}

// When getcwd fails, a relative name stays relative. Dots and double slashes are left for the
// caller to clean.
QByteArray absoluteNative(const QString& path) {
    QByteArray native = encodePath(path);
    if (native.startsWith('/')) return native;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return native;
    return QByteArray(cwd) + '/' + native;
}

}  // namespace

QString decodePath(QByteArrayView native) {
    QString out;
    out.reserve(native.size());
    for (qsizetype i = 0; i < native.size();) {
        char32_t code = 0;
        const int n = utf8Length(native, i, &code);
        if (n == 0) {
            out.append(QChar(char16_t(kEscapeBase + static_cast<unsigned char>(native[i]))));
            // One byte is consumed, so a valid character right after a bad byte is still found: 61
            // FF 62 becomes a, U+DCFF, b.
            ++i;
            continue;
        }
        const char32_t ucs[1] = {code};
        out.append(QString::fromUcs4(ucs, 1));
        i += n;
    }
    return out;
}

QByteArray encodePath(const QString& path) {
    QByteArray out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        // The pair test must come before the escape test: U+10080 is held as D800 DC80, and its
        // second half alone would look like the escape of byte 0x80.
        if (QChar::isHighSurrogate(c) && i + 1 < path.size() && path.at(i + 1).isLowSurrogate()) {
            out.append(path.mid(i, 2).toUtf8());
            ++i;
        } else if (isEscapedByte(c)) {
            out.append(static_cast<char>(c - kEscapeBase));
        } else if (QChar::isSurrogate(c)) {
            out.append('?');  // no name decodes to it
        } else {
            out.append(QString(QChar(c)).toUtf8());
        }
    }
    return out;
}

QString printablePath(const QString& path) {
    QString out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        if (c == '\\') {
            out.append(QStringLiteral("\\\\"));
        } else if (isEscapedByte(c)) {
            out.append(QStringLiteral("\\x") + hex(c - kEscapeBase, 2));
        } else if (const QString e = escapeOf(c); !e.isEmpty()) {
            out.append(e);
        } else {
            out.append(QChar(c));
        }
    }
    return out;
}

QString visibleText(const QString& text) {
    // Most texts have nothing to escape: they are returned as they are, without a copy.
    const auto plain = [](char16_t c) {
        // Must reject whatever printablePath or the loop below changes, or it would be returned
        // raw. Surrogates are rejected as a whole, so a text with an ordinary pair takes the
        // longer way and comes out unchanged.
        return c >= 0x20 && c != 0x7F && c != '\\' && !(c >= 0x80 && c <= 0x9F) &&
               !(c >= 0x2028 && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069) &&
               !(c >= 0xD800 && c <= 0xDFFF);
    };
    if (std::all_of(text.begin(), text.end(), [&](QChar c) { return plain(c.unicode()); }))
        return text;
    QString out;
    const QString printable = printablePath(text);
    out.reserve(printable.size());
    // printablePath leaves the direction characters alone, so a second pass escapes them; the
    // backslashes it wrote are copied, not doubled again.
    for (const QChar c : printable) {
        const char16_t v = c.unicode();
        if ((v >= 0x202A && v <= 0x202E) || (v >= 0x2066 && v <= 0x2069))
            out += QStringLiteral("\\u") + hex(v, 4);
        else
            out += c;
    }
    return out;
}

QString oneLine(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const QString e = escapeOf(ch.unicode());
        if (e.isEmpty())
            out.append(ch);
        else
            out.append(e);
    }
    return out;
}

bool pathExists(const QString& path) {
    struct stat st;
    return !path.isEmpty() && ::lstat(encodePath(path).constData(), &st) == 0;
}

bool isRegularFile(const QString& path) {
    struct stat st;
    return !path.isEmpty() && ::stat(encodePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa, sb;
    if (::stat(encodePath(a).constData(), &sa) == 0 && ::stat(encodePath(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // The comparison is by text, without resolving links: in the folder /w, the names x/../new and
    // /w/new are equal.
    const QString ca = QDir::cleanPath(decodePath(absoluteNative(a)));
    const QString cb = QDir::cleanPath(decodePath(absoluteNative(b)));
    return ca == cb;
}

std::optional<FileKey> fileKey(const QString& path) {
    struct stat st;
    if (path.isEmpty() || ::stat(encodePath(path).constData(), &st) != 0) return std::nullopt;
    return FileKey{quint64(st.st_dev), quint64(st.st_ino)};
}

}  // namespace kvr
