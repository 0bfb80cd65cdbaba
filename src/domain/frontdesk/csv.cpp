#include "domain/frontdesk/csv.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QIODevice>
#include <QStringDecoder>

#include <array>
#include <limits>
#include <optional>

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

namespace {

QByteArray hashOf(const char* data, qint64 size) {
    return QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Sha256);
}

// Hashes bytes block by block, however they come.
class BlockHasher {
public:
    explicit BlockHasher(Fingerprint* print) : print_(print) {}
    void add(const char* data, qint64 size) {
        print_->size += size;
        while (size > 0) {
            const qint64 take = qMin(size, qint64(Fingerprint::Block) - block_.size());
            block_.append(data, take);
            data += take;
            size -= take;
            if (block_.size() == Fingerprint::Block) flush();
        }
    }
    void finish() {
        if (!block_.isEmpty()) flush();
        print_->complete = true;
    }

private:
    void flush() {
        print_->blocks << hashOf(block_.constData(), block_.size());
        block_.clear();
    }
    Fingerprint* print_;
    QByteArray block_;
};

}  // namespace

bool detect(QIODevice& in, Encoding* encoding) {
    *encoding = Encoding();
    Encoding& e = *encoding;
    static const QByteArray bom("\xEF\xBB\xBF", 3);
    const QByteArray start = in.peek(3);
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) {
        e.kind = Encoding::Utf16;
        return true;
    }
    e.byteOrderMark = start == bom;
    if (e.byteOrderMark && in.read(3).size() != 3) return false;
    BlockHasher hasher(&e.fingerprint);

    // A UTF-8 sequence being read: the bytes still to come and the range of the next one.
    int need = 0;
    uchar low = 0x80, high = 0xBF;
    qint64 line = 1, leadLine = 1;
    const auto notUtf8 = [&e](qint64 at) {
        if (!e.notUtf8Line) e.notUtf8Line = at;
    };
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const qint64 got = in.read(buffer.data(), qint64(buffer.size()));
        if (got < 0) return false;
        if (got == 0) break;
        hasher.add(buffer.data(), got);
        for (qint64 i = 0; i < got; ++i) {
            const auto b = uchar(buffer[size_t(i)]);
            if (need > 0) {
                if (b >= low && b <= high) {
                    --need;
                    low = 0x80;
                    high = 0xBF;
                    if (need == 0 && !e.utf8Line) e.utf8Line = leadLine;
                    continue;
                }
                // A sequence broken off: its line is not UTF-8, and this byte starts afresh.
                notUtf8(leadLine);
                need = 0;
            }
            if (b < 0x80) {
                if (b == '\n') ++line;
                continue;
            }
            leadLine = line;
            low = 0x80;
            high = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                need = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                need = 2;
                if (b == 0xE0) low = 0xA0;   // no overlong forms
                if (b == 0xED) high = 0x9F;  // no surrogates
            } else if (b >= 0xF0 && b <= 0xF4) {
                need = 3;
                if (b == 0xF0) low = 0x90;
                if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
            } else {
                notUtf8(line);
            }
        }
        // Both found: the answer cannot change.
        if (e.notUtf8Line && e.utf8Line) break;
    }
    if (!(e.notUtf8Line && e.utf8Line)) hasher.finish();
    if (need > 0) notUtf8(leadLine);  // the file ends inside a sequence
    e.kind = !e.notUtf8Line ? Encoding::Utf8 : !e.utf8Line ? Encoding::Windows1252 : Encoding::Mixed;
    return true;
}

QString decode(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    Encoding e;
    detect(in, &e);
    const QByteArray body = e.byteOrderMark ? bytes.mid(3) : bytes;
    switch (e.kind) {
    case Encoding::Utf8: return QString::fromUtf8(body);
    case Encoding::Windows1252: return fromWindows1252(body);
    case Encoding::Mixed:
    case Encoding::Utf16: break;
    }
    return QString();
}

// The record being read, and the text it is read from.
struct Reader::Parser {
    explicit Parser(qsizetype most) : maxChars(most) { current.line = 1; }

    qsizetype maxChars;
    QString text;          // decoded, not all of it parsed yet
    qsizetype pos = 0;     // the first character of text not parsed
    bool atEnd = false;    // text holds the rest of the file
    bool stopped = false;  // a record too long was given: nothing follows it
    Record current;        // its fields so far
    QString value;         // the field being read
    qsizetype held = 0;    // characters of the record so far
    qint64 line = 1;
    bool inQuotes = false;
    bool fieldStart = true;
    bool pending = false;                // something of the current record has been read
    std::optional<QStringDecoder> utf8;  // keeps a character split between two pieces

    void give(Record* out, bool complete) {
        current.fields << value;
        current.complete = complete;
        current.tooLong = stopped;
        *out = std::move(current);
        current = Record();
        current.line = line;
        value.clear();
        held = 0;
        fieldStart = true;
        pending = false;
    }

    // The next record, when text holds all of it (or the rest of the file); false when it
    // needs more text, or at the end when nothing is left.
    bool step(Record* out) {
        if (stopped) return false;
        const qsizetype n = text.size();
        while (pos < n) {
            const QChar c = text.at(pos);
            // A quote in quotes and a CR are read with the character after them, which
            // may be in the next piece of the file.
            if (pos + 1 == n && !atEnd && (inQuotes ? c == u'"' : c == u'\r')) return false;
            pending = true;
            if (++held > maxChars) {
                stopped = true;
                give(out, false);
                return true;
            }
            if (inQuotes) {
                if (c != u'"') {
                    value += c;
                    if (c == u'\n') ++line;
                } else if (pos + 1 < n && text.at(pos + 1) == u'"') {
                    value += c;
                    ++pos;
                } else {
                    inQuotes = false;
                }
                ++pos;
                continue;
            }
            if (c == u'"' && fieldStart) {
                inQuotes = true;
                fieldStart = false;
                ++pos;
                continue;
            }
            if (c == u',') {
                current.fields << value;
                value.clear();
                fieldStart = true;
                ++pos;
                continue;
            }
            const bool crlf = c == u'\r' && pos + 1 < n && text.at(pos + 1) == u'\n';
            if (c == u'\n' || crlf) {
                pos += crlf ? 2 : 1;
                ++line;
                give(out, true);
                return true;
            }
            value += c;
            fieldStart = false;
            ++pos;
        }
        if (atEnd && pending) {
            give(out, !inQuotes);
            return true;
        }
        return false;
    }
};

Reader::Reader(QIODevice& in, Encoding::Kind encoding, qsizetype maxChars)
    : in_(in), encoding_(encoding), parser_(std::make_unique<Parser>(maxChars)) {}

Reader::Reader(QIODevice& in, const Encoding& encoding, qsizetype maxChars)
    : in_(in), encoding_(encoding.kind), parser_(std::make_unique<Parser>(maxChars)), expected_(encoding.fingerprint) {}

Reader::~Reader() = default;

qint64 Reader::nextLine() const { return parser_->current.line; }

bool Reader::next(Record* record) {
    for (;;) {
        // After a failure nothing more is given, not even what the text before it holds.
        if (!error_.isEmpty()) return false;
        if (parser_->step(record)) return true;
        if (parser_->atEnd || parser_->stopped) return false;
        if (!fill()) return false;
    }
}

bool Reader::fill() {
    static const QString changed = QStringLiteral("The file changed while it was being read.");
    Parser& p = *parser_;
    p.text.remove(0, p.pos);
    p.pos = 0;
    // A whole block, so that it can be checked before any of it is taken.
    QByteArray bytes(Fingerprint::Block, Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const qint64 n = in_.read(bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            error_ = in_.errorString();
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    bytes.truncate(got);
    // A block that differs from the first pass's is not decoded (mend 96).
    if (expected_) {
        const bool same = got == 0 ? read_ == expected_->size
                                   : block_ < expected_->blocks.size() &&
                                         hashOf(bytes.constData(), got) == expected_->blocks.at(block_);
        if (!same || !expected_->complete) {
            error_ = changed;
            return false;
        }
        ++block_;
        read_ += got;
    }
    if (got == 0) p.atEnd = true;
    if (encoding_ == Encoding::Windows1252) {
        p.text += fromWindows1252(bytes);
        return true;
    }
    if (!p.utf8) p.utf8.emplace(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = p.utf8->decode(bytes);
    // The file was found to be UTF-8 throughout; if it no longer is, it changed meanwhile,
    // and no character is taken for another.
    if (p.utf8->hasError()) {
        error_ = changed;
        return false;
    }
    p.text += text;
    return true;
}

QList<Record> parse(const QString& text) {
    Reader::Parser p(std::numeric_limits<qsizetype>::max());
    p.text = text;
    p.atEnd = true;
    QList<Record> out;
    Record r;
    while (p.step(&r)) out << r;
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
