#include "frontdesk/csv.h"

#include <QStringDecoder>

#include <array>

namespace csv {

QString field(const QString& value) {
    const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
    if (!quote) return value;
    QString out = value;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString record(const QStringList& fields) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields) out << field(f);
    return out.join(QLatin1Char(','));
}

QString fromWindows1252(const QByteArray& bytes) {
    // 0x80 to 0x9F; the five bytes the code page leaves undefined keep their C1 code.
    static constexpr std::array<char16_t, 32> high = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += (b >= 0x80 && b <= 0x9F) ? QChar(high[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QString decode(const QByteArray& bytes) {
    static const QByteArray bom("\xEF\xBB\xBF", 3);
    QByteArrayView body(bytes);
    const bool marked = bytes.startsWith(bom);
    if (marked) body = body.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (!utf8.hasError() || marked) return text;
    return fromWindows1252(bytes);
}

QList<Record> parse(const QString& text) {
    QList<Record> out;
    Record current;
    current.line = 1;
    QString value;
    int line = 1;
    bool inQuotes = false;
    bool fieldStart = true;
    bool pending = false;  // something of the current record has been read
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        pending = true;
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    value += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                value += c;
                if (c == QLatin1Char('\n')) ++line;
            }
            continue;
        }
        if (c == QLatin1Char('"') && fieldStart) {
            inQuotes = true;
            fieldStart = false;
            continue;
        }
        if (c == QLatin1Char(',')) {
            current.fields << value;
            value.clear();
            fieldStart = true;
            continue;
        }
        const bool crlf = c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n');
        if (c == QLatin1Char('\n') || crlf) {
            if (crlf) ++i;
            current.fields << value;
            out << current;
            value.clear();
            ++line;
            current = Record();
            current.line = line;
            fieldStart = true;
            pending = false;
            continue;
        }
        value += c;
        fieldStart = false;
    }
    if (pending) {
        current.fields << value;
        current.complete = !inQuotes;
        out << current;
    }
    return out;
}

Writer::Writer(const QString& path) : file_(path, safefile::dataMode()) {}

bool Writer::writeRecord(const QStringList& fields) {
    return file_.write((record(fields) + QStringLiteral("\r\n")).toUtf8());
}

bool writeFile(const QString& path, const QList<QStringList>& records, QString* error) {
    Writer file(path);
    bool ok = file.open();
    for (qsizetype i = 0; ok && i < records.size(); ++i) ok = file.writeRecord(records.at(i));
    if (ok && file.commit()) return true;
    if (error) *error = file.errorString();
    return false;
}

}  // namespace csv
