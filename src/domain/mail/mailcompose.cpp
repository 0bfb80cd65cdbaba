/*
 * Builds the bytes of an outgoing mail: the header block, the body text with SMTP's dot doubling
 * and line limits, attachment heads in MIME base64 or uuencode form, and the helpers those need.
 * Text goes to bytes as UTF-8 throughout (toWire, fromWire). headerLines puts the header together
 * from a Header through senderValue, addressListValue, EncodeHeaderText and headerSafe, and picks
 * the transfer encoding by the header's flags. PrepareMessageText doubles leading dots, unstuffed
 * undoes that, and quotedPrintable escapes a leading dot itself instead. The other functions
 * produce dates, message ids, MIME boundaries and content types, and mask a secret in a text.
 */
#include "domain/mail/mailcompose.h"

#include <QHash>
#include <QRandomGenerator>

#include <cmath>
#include <cstdlib>

namespace mailcompose {

namespace {

// The standard base64 alphabet; a 6-bit value from 0 to 63 indexes it directly.
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Backslashes and quotes are escaped and the whole text is wrapped in quotes, e.g. a"b becomes
// "a\"b".
QString quoted(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

const QString kCrLf = QStringLiteral("\r\n");

// The UTF-8 length of the text: one byte below U+0080, two below U+0800, four for a
// surrogate pair, else three (a lone surrogate goes as the three bytes of U+FFFD).
qsizetype wireLength(QStringView text) {
    // For example, "é€😀" counts 2 + 3 + 4 = 9 bytes.
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            n += 4;
            ++i;
        } else
            n += 3;
    }
    return n;
}

// 2 at the start of a surrogate pair, else 1: a character is never cut in two.
qsizetype characterLength(const QString& text, qsizetype at) {
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

}  // namespace

// UTF-8 on both sides; fromWire turns invalid byte sequences into replacement characters.
QByteArray toWire(const QString& text) { return text.toUtf8(); }

QString fromWire(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

// Any non-ASCII character becomes bytes of 0x80 or more in UTF-8, and DEL (127) also counts here.
bool hasEightBit(const QString& text) {
    for (char b : toWire(text))
        if (static_cast<unsigned char>(b) > 126) return true;
    return false;
}

// A line break inside a header value would start a new header line, so each CR LF pair, lone CR,
// lone LF and NUL becomes one blank, e.g. "a\r\nb\nc" becomes "a b c".
QString headerSafe(const QString& text) {
    // When none of the three characters is present, the text is returned as it is, with no copy
    // made.
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('\n') || c == QChar(0)) {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

// Every 3 bytes become 4 characters, and a short last group is padded with "="; e.g. "Ma" gives
// "TWE=".
QByteArray base64OneLine(const QByteArray& bytes) {
    QByteArray out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; i += 3) {
        const unsigned b0 = p[i];
        const unsigned b1 = i + 1 < n ? p[i + 1] : 0;
        const unsigned b2 = i + 2 < n ? p[i + 2] : 0;
        out += kBase64[b0 >> 2];
        out += kBase64[((b0 & 3) << 4) | (b1 >> 4)];
        out += i + 1 < n ? kBase64[((b1 & 15) << 2) | (b2 >> 6)] : '=';
        out += i + 2 < n ? kBase64[b2 & 63] : '=';
    }
    return out;
}

// Lines of 76 characters, each one ending in CR LF, the last included; e.g. 100 bytes give 136
// characters on lines of 76 and 60. Empty input gives empty output with no line end.
QByteArray EncodeBase64Bytes(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    const QByteArray flat = base64OneLine(bytes);
    QByteArray out;
    out.reserve(flat.size() + flat.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < flat.size(); i += 76) {
        out += flat.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

QString EncodeBase64String(const QString& text) {
    if (text.isEmpty()) return {};
    return QString::fromLatin1(EncodeBase64Bytes(toWire(text)));
}

// The text is read in groups of four characters. A "=" ends its group and keeps only n - 1 bytes,
// so "TWE=" (n = 3) gives the two bytes "Ma". A character outside the alphabet, a line break
// included, ends decoding with the bytes found so far.
QString DecodeBase64String(const QString& text) {
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
    QByteArray out;
    for (qsizetype start = 0; start < text.size(); start += 4) {
        int v[4] = {0, 0, 0, 0};
        int n = 4;
        for (int k = 0; k < 4; ++k) {
            const qsizetype at = start + k;
            if (at >= text.size()) continue;  // beyond the end: "A"
            const qsizetype idx = alphabet.indexOf(text[at]);
            if (idx < 0) return fromWire(out);
            if (idx == 64) {
                n = k;
                break;
            }
            v[k] = static_cast<int>(idx);
        }
        // The four 6-bit values are joined back into three bytes: 6 + 2 bits, 4 + 4 bits, and 2 +
        // 6 bits.
        const char bytes[3] = {static_cast<char>(v[0] * 4 + v[1] / 16), static_cast<char>((v[1] % 16) * 16 + v[2] / 4),
                               static_cast<char>((v[2] % 4) * 64 + v[3])};
        for (int k = 0; k < n - 1; ++k) out += bytes[k];
    }
    return fromWire(out);
}

// The first character is the byte count plus 32. More than 63 bytes would take the count beyond
// "_" (95), so such input gives an empty line.
QByteArray UUEncodeLine(const QByteArray& bytes) {
    if (bytes.size() > 63) return {};
    // A zero value is written as a backquote rather than a blank, which a line's trailing blanks
    // could otherwise lose.
    auto uu = [](unsigned v) { return v == 0 ? '`' : static_cast<char>(v + 32); };
    QByteArray out;
    out += uu(static_cast<unsigned>(bytes.size()));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    // A short last group is padded with zero bytes and written as four characters; the
    // length character tells the decoder how many of its bytes count.
    for (qsizetype i = 0; i < n; i += 3) {
        const unsigned b0 = p[i];
        const unsigned b1 = i + 1 < n ? p[i + 1] : 0;
        const unsigned b2 = i + 2 < n ? p[i + 2] : 0;
        out += uu(b0 >> 2);
        out += uu(((b0 & 3) << 4) | (b1 >> 4));
        out += uu(((b1 & 15) << 2) | (b2 >> 6));
        out += uu(b2 & 63);
    }
    return out;
}

// 45 bytes per line give the length character "M" (45 + 32 = 77) and 60 data characters.
QByteArray uuLines(const QByteArray& bytes) {
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); i += 45) {
        QByteArray line = UUEncodeLine(bytes.mid(i, 45));
        // A line of 14 bytes starts with "."; the server would drop it.
        if (line.startsWith('.')) line.prepend('.');
        out += line;
        out += "\r\n";
    }
    return out;
}

// The text is first made header-safe. Pure ASCII is returned as it is, or quoted when quote is
// set; otherwise it becomes UTF-8 base64 encoded words, which are never quoted.
QString EncodeHeaderText(const QString& text, bool quote) {
    const QString safe = headerSafe(text);
    if (!hasEightBit(safe)) return quote ? quoted(safe) : safe;
    // Words of whole characters: up to 42 of them and 45 bytes, which keeps each word
    // within RFC 2047's 75 characters however many bytes a character takes.
    QString out;
    qsizetype i = 0;
    // A word of 45 bytes gives 60 base64 characters, plus 10 for "=?UTF-8?B?" and 2 for "?=",
    // which makes 72.
    while (i < safe.size()) {
        QByteArray piece;
        qsizetype chars = 0;
        while (i < safe.size() && chars < 42) {
            const qsizetype len = characterLength(safe, i);
            const QByteArray c = toWire(safe.mid(i, len));
            // The first character always goes into a piece, so a piece is never empty and the loop
            // always moves on.
            if (!piece.isEmpty() && piece.size() + c.size() > 45) break;
            piece += c;
            i += len;
            ++chars;
        }
        // Words after the first are placed on continuation lines (CR LF TAB), which folds a long
        // header.
        if (!out.isEmpty()) out += QStringLiteral("\r\n\t");
        out += QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(base64OneLine(piece)) + QStringLiteral("?=");
    }
    return out;
}

// An empty text gives an empty body, which has no line at all.
QString PrepareMessageText(const QString& text) {
    if (text.isEmpty()) return {};
    // Every line break becomes CR LF: a bare LF or CR on the wire is not a line end to
    // a strict server but is one to a lenient one, which would then see a "." line
    // that was never doubled and end the message early.
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            lines << current;
            current.clear();
        } else if (c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
        } else if (c == QChar(0)) {
            // No body may hold a NUL, 8BITMIME's included (RFC 6152); a NUL kept in an
            // older text carries nothing.
        } else {
            current += c;
        }
    }
    // The last line is added even when it is empty, so a text that ends in a line break ends with
    // CR LF; e.g. "a\nb\n" gives "a\r\nb\r\n".
    lines << current;

    // A line that starts with "." gets a second one, which the server removes again; without it, a
    // lone "." line would end the message.
    auto stuffed = [](const QString& s) { return s.startsWith(QLatin1Char('.')) ? QLatin1Char('.') + s : s; };
    QStringList out;
    for (const QString& raw : std::as_const(lines)) {
        QString rest = stuffed(raw);
        qsizetype restBytes = wireLength(rest);
        // 998 bytes plus CR LF make SMTP's 1000.
        if (restBytes <= 998) {
            out << rest;
            continue;
        }
        // Lines are measured in bytes on the wire (SMTP's limit is 1000 with the line
        // end), and cut between whole characters.
        bool first = true;
        // fit counts how many whole characters fit within 998 bytes.
        while (restBytes >= 999) {
            qsizetype fit = 0;
            qsizetype bytes = 0;
            while (fit < rest.size()) {
                const qsizetype len = characterLength(rest, fit);
                const qsizetype b = wireLength(QStringView(rest).mid(fit, len));
                if (bytes + b > 998) break;
                bytes += b;
                fit += len;
            }
            // The cut falls after the last blank within the part that fits, so that blank stays at
            // the end of the first piece; e.g. a line of 1500 ASCII bytes with a blank at index
            // 900 splits into 901 and 599 bytes.
            const qsizetype space = fit > 0 ? rest.lastIndexOf(QLatin1Char(' '), fit - 1) : -1;
            // With no blank, the cut falls at the byte limit, and at least one character is always
            // taken, so the loop ends.
            const qsizetype cut = space >= 0 ? space + 1 : std::max<qsizetype>(fit, 1);
            // A piece cut from a long line is a line of its own on the wire, so it
            // needs its leading "." doubled too.
            out << (first ? rest.left(cut) : stuffed(rest.left(cut)));
            first = false;
            // The remaining length is reduced by the bytes just cut instead of measuring the rest
            // again.
            restBytes -= wireLength(QStringView(rest).left(cut));
            rest = rest.mid(cut);
        }
        out << stuffed(rest);
    }
    return out.join(kCrLf);
}

// The bias is in minutes west of UTC, so -60 gives "+0100" and 300 gives "-0500".
QString timeZoneText(int biasMinutes) {
    const int offset = -biasMinutes;  // minutes east of UTC
    const int a = std::abs(offset);
    return QStringLiteral("%1%2%3")
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(a / 60, 2, 10, QLatin1Char('0'))
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

// offsetFromUtc is in seconds east of UTC, so it is negated into a bias; an offset of 3600 gives
// -60 and then "+0100".
QString timeZoneTextAt(const QDateTime& local) { return timeZoneText(-local.offsetFromUtc() / 60); }

// The day name, the day without a leading zero, the month name, a four-digit year, HH:mm:ss and
// the zone text, in the RFC 5322 order; dayOfWeek counts Monday as 1, so 1 is subtracted to index
// the day names.
QString GetRFCDate(const QDateTime& local, const QString& zoneText) {
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = local.date();
    const QTime t = local.time();
    return QStringLiteral("%1, %2 %3 %4 %5 %6")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.toString(QStringLiteral("HH:mm:ss")), zoneText);
}

QString messageId(const QDateTime& utc, const QString& host) {
    const QDateTime u = utc.toUTC();
    QString id = QString::number(u.date().year()) + u.toString(QStringLiteral("MMddHHmmsszzz")) + QLatin1Char('.');
    // bounded(61) draws from the first 61 characters of kBase64, so the 20 random characters are
    // all letters and digits; the host is added as given.
    for (int i = 0; i < 20; ++i) id += QLatin1Char(kBase64[QRandomGenerator::global()->bounded(61)]);
    return id + QLatin1Char('@') + host;
}

// Two 8-digit upper-case hex numbers: the days since the fixed day in the code, and the time of
// day as a fraction scaled by 1e8.
QString boundary(const QDateTime& local) {
    const qint64 day = QDate(1899, 12, 30).daysTo(local.date());
    // For example, noon is 0.5 of a day, which gives 50000000, or "02FAF080".
    const qint64 fraction = std::llround(local.time().msecsSinceStartOfDay() / 86400000.0 * 1e8);
    // The number is padded on the left with zeros and only its last 8 digits are kept.
    auto hex8 = [](qint64 v) { return (QStringLiteral("00000000") + QString::number(v, 16).toUpper()).right(8); };
    return QStringLiteral("----_=_NextPart_000_") + hex8(day) + QLatin1Char('.') + hex8(fraction);
}

// The extension is taken from the file name alone, since fileNameOf drops the directory, and is
// lower-cased; e.g. "Report.PDF" gives "application/pdf", while "dir.v2/readme" has no dot in its
// name and gives defaultType.
QString GetContentType(const QString& file, const QString& defaultType) {
    static const QHash<QString, QString> types = {
        {QStringLiteral(".txt"), QStringLiteral("text/plain")},
        {QStringLiteral(".htm"), QStringLiteral("text/html")},
        {QStringLiteral(".html"), QStringLiteral("text/html")},
        {QStringLiteral(".css"), QStringLiteral("text/css")},
        {QStringLiteral(".csv"), QStringLiteral("text/csv")},
        {QStringLiteral(".xml"), QStringLiteral("text/xml")},
        {QStringLiteral(".ics"), QStringLiteral("text/calendar")},
        {QStringLiteral(".vcf"), QStringLiteral("text/x-vcard")},
        {QStringLiteral(".rtf"), QStringLiteral("application/rtf")},
        {QStringLiteral(".gif"), QStringLiteral("image/gif")},
        {QStringLiteral(".jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral(".jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral(".jpe"), QStringLiteral("image/jpeg")},
        {QStringLiteral(".png"), QStringLiteral("image/png")},
        {QStringLiteral(".bmp"), QStringLiteral("image/bmp")},
        {QStringLiteral(".tif"), QStringLiteral("image/tiff")},
        {QStringLiteral(".tiff"), QStringLiteral("image/tiff")},
        {QStringLiteral(".ico"), QStringLiteral("image/x-icon")},
        {QStringLiteral(".svg"), QStringLiteral("image/svg+xml")},
        {QStringLiteral(".pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral(".doc"), QStringLiteral("application/msword")},
        {QStringLiteral(".docx"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
        {QStringLiteral(".xls"), QStringLiteral("application/vnd.ms-excel")},
        {QStringLiteral(".xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
        {QStringLiteral(".ppt"), QStringLiteral("application/vnd.ms-powerpoint")},
        {QStringLiteral(".pptx"), QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation")},
        {QStringLiteral(".odt"), QStringLiteral("application/vnd.oasis.opendocument.text")},
        {QStringLiteral(".ods"), QStringLiteral("application/vnd.oasis.opendocument.spreadsheet")},
        {QStringLiteral(".zip"), QStringLiteral("application/zip")},
        {QStringLiteral(".gz"), QStringLiteral("application/x-gzip")},
        {QStringLiteral(".eml"), QStringLiteral("message/rfc822")},
        {QStringLiteral(".mp3"), QStringLiteral("audio/mpeg")},
        {QStringLiteral(".wav"), QStringLiteral("audio/wav")},
        {QStringLiteral(".mp4"), QStringLiteral("video/mp4")},
        {QStringLiteral(".avi"), QStringLiteral("video/avi")},
    };
    const QString name = fileNameOf(file);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return defaultType;
    return types.value(name.mid(dot).toLower(), defaultType);
}

// The later of the last "/" and the last "\\" marks where the name starts; with neither (both -1),
// the whole path is the name.
QString fileNameOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

bool EmbedImages(QString& html, const QStringList& names, QList<bool>& embedded) {
    bool any = false;
    while (embedded.size() < names.size()) embedded << false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (name.isEmpty()) continue;
        qsizetype from = 0;
        while (true) {
            // Names are searched for without regard to case, so a link written in other letters is
            // found too.
            const qsizetype p = html.indexOf(name, from, Qt::CaseInsensitive);
            if (p < 0) break;
            const qsizetype lt = html.lastIndexOf(QLatin1Char('<'), p);
            if (lt < 0) {
                from = p + name.size();
                continue;
            }
            const qsizetype gt = html.indexOf(QLatin1Char('>'), lt);
            if (gt < p) {  // the tag ends before the name (or never): not inside it
                from = p + name.size();
                continue;
            }
            // The attribute value that holds the name: after its "=" and opening quote.
            // An "=" before the tag's "<" belongs to another tag or to text; the name
            // then is no attribute value and stays as it is.
            const qsizetype eq = html.lastIndexOf(QLatin1Char('='), p);
            if (eq < lt) {
                from = p + name.size();
                continue;
            }
            // Without a quote between the "=" and the name, the value is taken as unquoted and the
            // replacement starts right after the "=".
            qsizetype start = eq;
            for (qsizetype k = eq + 1; k < p; ++k) {
                if (html[k] == QLatin1Char('"') || html[k] == QLatin1Char('\'')) {
                    start = k;
                    break;
                }
            }
            const QString cid = QStringLiteral("cid:") + name;
            html.replace(start + 1, p + name.size() - (start + 1), cid);
            embedded[i] = true;
            any = true;
            // The search resumes after the inserted text; since "cid:name" holds the name again,
            // starting any earlier would find it once more without end.
            from = start + 1 + cid.size();
        }
    }
    return any;
}

namespace {

// Text that is not eight-bit always goes as 7bit; eight-bit text goes as quoted-printable or 8bit,
// as the header's flag says.
QString transferEncoding(const Header& h) {
    if (!h.eightBit) return QStringLiteral("7bit");
    return h.quotedPrintable ? QStringLiteral("quoted-printable") : QStringLiteral("8bit");
}

}  // namespace

// Undoes PrepareMessageText's dot doubling: one dot is removed from each line that starts with
// "..".
QString unstuffed(const QString& prepared) {
    QStringList lines = prepared.split(kCrLf);
    for (QString& l : lines)
        if (l.startsWith(QLatin1String(".."))) l.remove(0, 1);
    return lines.join(kCrLf);
}

// The input is lines separated by CR LF; each output line ends in CR LF, and a line longer than 76
// characters is broken with a soft "=" line end (75 characters plus "=").
QByteArray quotedPrintable(const QByteArray& lines) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    qsizetype start = 0;
    while (start < lines.size()) {
        qsizetype end = lines.indexOf("\r\n", start);
        if (end < 0) end = lines.size();
        QByteArray current;
        for (qsizetype i = start; i < end; ++i) {
            const auto c = static_cast<unsigned char>(lines[i]);
            auto token = [&]() -> QByteArray {
                const bool blank = c == ' ' || c == '\t';
                // Printable ASCII except "=" goes as it is, and so does a blank or tab unless it
                // ends its line; all else goes as "=" and two hex digits, e.g. "a=b" becomes
                // "a=3Db".
                const bool literal = (c >= 33 && c <= 126 && c != '=') || (blank && i + 1 < end);
                if (literal && !(c == '.' && current.isEmpty())) return QByteArray(1, static_cast<char>(c));
                QByteArray e(1, '=');
                e += hex[c >> 4];
                e += hex[c & 15];
                return e;
            };
            QByteArray t = token();
            // A line is broken before a token would pass 75 characters, so a "=XX" token is never
            // split.
            if (current.size() + t.size() > 75) {
                out += current + "=\r\n";
                current.clear();
                // The token is worked out again because the new line is empty, and a "." at the
                // start of a line is written as "=2E" so that no line starts with a dot.
                t = token();
            }
            current += t;
        }
        out += current + "\r\n";
        // Two bytes are skipped for the CR LF; input that ends in CR LF ends here without an extra
        // empty line.
        start = end + 2;
    }
    return out;
}

// When the display name is blank, the address itself is shown as the name; either way the shown
// text is quoted or encoded.
QString senderValue(const Header& h) {
    const QString address = headerSafe(h.from);
    const QString display = h.fromDisplayName.trimmed().isEmpty() ? EncodeHeaderText(address, true)
                                                                  : EncodeHeaderText(h.fromDisplayName, true);
    return display + QStringLiteral(" <") + address + QLatin1Char('>');
}

// Names pair with addresses by index; a missing or empty name falls back to the trimmed address.
// Entries are separated by a comma and a folded line.
QString addressListValue(const QStringList& addresses, const QStringList& names) {
    QStringList parts;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QString address = headerSafe(addresses[i]);
        const QString name = i < names.size() ? names[i] : QString();
        const QString display = name.isEmpty() ? EncodeHeaderText(address.trimmed(), true) : EncodeHeaderText(name, true);
        parts << display + QStringLiteral(" <") + address + QLatin1Char('>');
    }
    return parts.join(QStringLiteral(", \r\n\t"));
}

// The header lines in a fixed order, ending with the empty line that separates header and body.
QByteArray headerLines(const Header& h) {
    QString s;
    auto line = [&s](const QString& l) { s += l + kCrLf; };
    line(QStringLiteral("Message-ID: <") + headerSafe(h.messageId) + QLatin1Char('>'));
    line(QStringLiteral("From: ") + senderValue(h));
    line(QStringLiteral("To: ") + addressListValue(h.recipients, h.recipientNames));
    if (!h.cc.isEmpty()) line(QStringLiteral("Cc: ") + addressListValue(h.cc, h.ccNames));
    line(QStringLiteral("Subject: ") + EncodeHeaderText(h.subject, false));
    if (!h.replyTo.isEmpty()) line(QStringLiteral("Reply-to: <") + headerSafe(h.replyTo) + QLatin1Char('>'));
    line(QStringLiteral("Date: ") + h.date);
    if (h.mime) {
        line(QStringLiteral("MIME-Version: 1.0"));
        // Priority 3 writes no priority lines; any other value writes both, with the text taken
        // from the header as it is.
        if (h.priority != 3) {
            line(QStringLiteral("X-Priority: ") + QString::number(h.priority));
            line(QStringLiteral("X-MSMail-Priority: ") + h.priorityText);
        }
        if (h.receipt) line(QStringLiteral("Disposition-Notification-To: ") + senderValue(h));
        // For a multipart message, the preamble and the first boundary come here, so the body
        // part's own Content-Type lines follow directly.
        if (h.multipart) {
            line(h.related ? QStringLiteral("Content-Type: multipart/related;")
                           : QStringLiteral("Content-Type: multipart/mixed;"));
            line(QStringLiteral("\tboundary=\"") + h.boundary + QLatin1Char('"'));
            line(QString());
            line(QStringLiteral("This is a multi-part message in MIME format."));
            line(QString());
            line(QStringLiteral("--") + h.boundary);
        }
        line(h.asHtml ? QStringLiteral("Content-Type: text/html;") : QStringLiteral("Content-Type: text/plain;"));
        line(QStringLiteral("\tcharset=\"utf-8\""));
        line(QStringLiteral("Content-Transfer-Encoding: ") + transferEncoding(h));
        if (h.asHtml && !h.contentBase.isEmpty())
            line(QStringLiteral("Content-Base: \"") + headerSafe(h.contentBase) + QLatin1Char('"'));
    } else if (h.eightBit) {
        // The plain form says nothing of its text's code; a text beyond ASCII would be
        // read as ASCII, so it is labelled as what it is.
        line(QStringLiteral("MIME-Version: 1.0"));
        line(QStringLiteral("Content-Type: text/plain;"));
        line(QStringLiteral("\tcharset=\"utf-8\""));
        line(QStringLiteral("Content-Transfer-Encoding: ") + transferEncoding(h));
    }
    // The empty line that ends the header block.
    line(QString());
    return toWire(s);
}

// The part head for one attachment, from its boundary line down to the empty line before its
// base64 data.
QByteArray mimeAttachmentHead(const QString& boundary, const QString& fileName, bool contentId) {
    const QString name = headerSafe(fileName);
    // A name beyond ASCII has no place in a quoted parameter; RFC 2231 carries it.
    auto parameter = [&name](const char* key) {
        // Non-ASCII names go in RFC 2231 form, e.g. "ä.txt" becomes filename*=utf-8''%C3%A4.txt;
        // the listed characters and unreserved ones such as "." stay as they are.
        if (!hasEightBit(name)) return QStringLiteral("\t%1=\"%2\"").arg(QLatin1String(key), name);
        return QStringLiteral("\t%1*=utf-8''%2")
            .arg(QLatin1String(key), QString::fromLatin1(toWire(name).toPercentEncoding("!#$&+^`{}|~")));
    };
    QString s;
    s += QStringLiteral("--") + boundary + kCrLf;
    s += QStringLiteral("Content-Type: ") + GetContentType(name, QStringLiteral("application/octet-stream")) +
         QStringLiteral(";") + kCrLf;
    s += parameter("name") + kCrLf;
    s += QStringLiteral("Content-Transfer-Encoding: base64") + kCrLf;
    s += QStringLiteral("Content-Disposition: attachment;") + kCrLf;
    s += parameter("filename") + kCrLf;
    // The Content-ID is the bare file name, which is what EmbedImages writes after "cid:".
    if (contentId) s += QStringLiteral("Content-ID: <") + name + QStringLiteral(">") + kCrLf;
    s += kCrLf;
    return toWire(s);
}

// The file mode 600 is written as it is, and the name is made header-safe so that it stays on one
// line.
QByteArray uuBegin(const QString& fileName) {
    return toWire(QStringLiteral("begin 600 ") + headerSafe(fileName) + kCrLf);
}

// The backquote line is the zero-length line that closes the data, followed by "end".
QByteArray uuEnd() { return "`\r\nend\r\n"; }

// Each form the secret can take is replaced, without regard to case, by eight stars: the secret as
// typed, its base64 with padding, and its base64 without; e.g. "Ma" is masked as "TWE=", "TWE" and
// "Ma". An empty secret leaves the text as it is.
QString maskSecret(const QString& text, const QString& secret) {
    if (secret.isEmpty()) return text;
    const QByteArray bytes = toWire(secret);
    const QByteArray encoded = base64OneLine(bytes);
    QByteArray bare = encoded;
    while (bare.endsWith('=')) bare.chop(1);
    QString out = text;
    const QString stars = QStringLiteral("********");
    // The longest forms first, so that a shorter one never leaves part of a longer one.
    for (const QString& form : {QString::fromLatin1(encoded), QString::fromLatin1(bare), secret})
        if (!form.isEmpty()) out.replace(form, stars, Qt::CaseInsensitive);
    return out;
}

}  // namespace mailcompose
