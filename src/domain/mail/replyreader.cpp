/*
 * Splits the buffered bytes into replies: next() scans line by line from the buffer's start and
 * uses the first line and listExpected_ to find where the reply ends. take() then cuts those bytes
 * off and splits them into code, lines and list. An incomplete reply leaves the buffer untouched,
 * so each call scans again from the first byte.
 */
#include "domain/mail/replyreader.h"

#include "domain/mail/mailcompose.h"

#include <cctype>

namespace mail {

namespace {

// "250-": a line of an SMTP reply that has more lines to come.
bool continues(const QByteArray& line) {
    // A line shorter than four bytes, such as a bare "250", ends the reply.
    return line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2])) &&
           line[3] == '-';
}

QByteArray withoutLineEnd(QByteArray line) {
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return line;
}

}  // namespace

QString Reply::text() const {
    QString t = mailcompose::fromWire(raw);
    while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r'))) t.chop(1);
    return t;
}

QStringList Reply::extensions() const {
    QStringList out;
    for (qsizetype i = 1; i < lines.size(); ++i)
        out << lines[i].mid(4).trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    return out;
}

std::optional<Reply> ReplyReader::next() {
    qsizetype at = 0;
    bool isList = false;
    while (true) {
        const qsizetype nl = buffer_.indexOf('\n', at);
        if (nl < 0) {
            // The size checked is the whole buffer's, so once more than kLongestReply bytes wait
            // without a further line end, everything buffered is taken as one reply.
            if (buffer_.size() <= kLongestReply) return std::nullopt;
            listExpected_ = false;
            return take(buffer_.size(), false);
        }
        const QByteArray line = withoutLineEnd(buffer_.mid(at, nl - at));
        const bool first = at == 0;
        at = nl + 1;
        if (first && listExpected_) {
            isList = line.startsWith("+OK");
            if (isList) continue;
            listExpected_ = false;
            return take(at, false);
        }
        if (isList) {
            if (line != ".") continue;
            listExpected_ = false;
            return take(at, true);
        }
        if (!continues(line)) return take(at, false);
    }
}

Reply ReplyReader::take(qsizetype length, bool isList) {
    Reply r;
    r.raw = buffer_.left(length);
    buffer_.remove(0, length);
    const QString text = mailcompose::fromWire(r.raw);
    r.code = text.left(3).toUpper();
    for (const QByteArray& line : r.raw.split('\n')) r.lines << mailcompose::fromWire(withoutLineEnd(line));
    if (r.raw.endsWith('\n')) r.lines.removeLast();
    if (isList) {
        r.list = r.lines.mid(1, r.lines.size() - 2);
        for (QString& entry : r.list)
            if (entry.startsWith(QLatin1Char('.'))) entry.remove(0, 1);
    }
    return r;
}

void ReplyReader::clear() {
    buffer_.clear();
    listExpected_ = false;
}

}  // namespace mail
