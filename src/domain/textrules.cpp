#include "domain/textrules.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>

namespace textrules {

namespace {
bool separates(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == QChar(0); }

bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}
bool isControl(char32_t u) { return u < 0x20 || (u >= 0x7F && u <= 0x9F); }
// Every control of the direction of writing: the embeddings, overrides and isolates, and
// the implicit marks (LRM, RLM, ALM).
bool setsDirection(char32_t u) {
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C;
}
// Unicode's default-ignorable code points (DerivedCoreProperties.txt, 99): drawn as nothing,
// so "Sm\u200Bith" looks like "Smith" and is never found by a search for it.
bool isIgnorable(char32_t u) {
    return u == 0x00AD || u == 0x034F || u == 0x061C || u == 0x115F || u == 0x1160 || u == 0x17B4 || u == 0x17B5 ||
           (u >= 0x180B && u <= 0x180F) || (u >= 0x200B && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2060 && u <= 0x206F) || u == 0x3164 || (u >= 0xFE00 && u <= 0xFE0F) || u == 0xFEFF || u == 0xFFA0 ||
           (u >= 0xFFF0 && u <= 0xFFF8) || (u >= 0x1BCA0 && u <= 0x1BCA3) || (u >= 0x1D173 && u <= 0x1D17A) ||
           (u >= 0xE0000 && u <= 0xE0FFF);
}
bool drops(char32_t c, Lines lines) {
    if (c < 0x10000 && (isLineBreak(QChar(char16_t(c))) || c == u'\t')) return false;
    return isControl(c) || (lines == Lines::One && (setsDirection(c) || isIgnorable(c)));
}

// The code point at i and how many units it takes.
char32_t codePointAt(const QString& s, qsizetype i, qsizetype* units) {
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    }
    *units = 1;
    return c.unicode();
}

}  // namespace

QString userText(const QString& s, Lines lines) {
    if (firstDropped(s, lines) < 0 && std::none_of(s.cbegin(), s.cend(), [lines](QChar c) {
            return c == u'\t' || (isLineBreak(c) && (lines == Lines::One || c != u'\n'));
        }))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0, n = 1; i < s.size(); i += n) {
        const char32_t u = codePointAt(s, i, &n);
        const QChar c = s.at(i);
        if (n == 1 && isLineBreak(c)) {
            if (c == u'\r' && i + 1 < s.size() && s.at(i + 1) == u'\n') ++i;
            out += lines == Lines::One ? u' ' : u'\n';
        } else if (c == u'\t') {
            out += u' ';
        } else if (!drops(u, lines)) {
            out += QStringView(s).mid(i, n);
        }
    }
    return out;
}

qsizetype firstDropped(const QString& s, Lines lines) {
    for (qsizetype i = 0, n = 1; i < s.size(); i += n)
        if (drops(codePointAt(s, i, &n), lines)) return i;
    return -1;
}

QString nameAt(const QString& s, qsizetype i) {
    qsizetype n = 1;
    const char32_t u = codePointAt(s, i, &n);
    const QString code = QStringLiteral("U+%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
    if (u == 0) return QStringLiteral("a NUL character (a zero byte)");
    if (setsDirection(u)) return QStringLiteral("a character that changes the direction of writing (%1)").arg(code);
    if (isControl(u)) return QStringLiteral("a control character (%1)").arg(code);
    return QStringLiteral("a character that is not seen (%1)").arg(code);
}

QString nameOf(QChar c) { return nameAt(QString(c), 0); }

QString properCase(const QString& s) {
    QString out = s;
    bool start = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (separates(c)) {
            start = true;
            continue;
        }
        out[i] = start ? c.toUpper() : c.toLower();
        start = false;
    }
    return out;
}

QString upperCase(const QString& s) {
    QString out = s;
    for (qsizetype i = 0; i < out.size(); ++i) out[i] = out[i].toUpper();
    return out;
}

QString trimBlanks(const QString& s) {
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == QLatin1Char(' ')) ++from;
    while (to > from && s[to - 1] == QLatin1Char(' ')) --to;
    return s.mid(from, to - from);
}

QString withoutRefused(const QString& s, const QString& refused) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!refused.contains(c)) out += c;
    return out;
}

bool hasRefused(const QString& s, const QString& refused) {
    for (QChar c : s)
        if (refused.contains(c)) return true;
    return false;
}

namespace {

// A text's code points.
QList<char32_t> codePoints(const QString& s) {
    QList<char32_t> out;
    for (char32_t c : s.toUcs4()) out << c;
    return out;
}

// How a stored character is written in capitals (by UCase, QString::toUpper), filed by
// the first character of its capitals: "s", "S", "ſ" and "ß" ("SS") under "S".
struct Spelling {
    char32_t stored;
    QList<char32_t> upper;
};

QList<char32_t> capitalsOf(char32_t c) {
    const char32_t one[] = {c};
    return codePoints(QString::fromUcs4(one, 1).toUpper());
}

// Only the characters whose capitals differ from them; every other one is its own.
const QMultiHash<char32_t, Spelling>& spellingsByFirstCapital() {
    static const QMultiHash<char32_t, Spelling> table = [] {
        QMultiHash<char32_t, Spelling> t;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            // Capitals of more than one letter come from small and title letters only.
            if (QChar::toUpper(c) == c && !QChar::isLower(c) && !QChar::isTitleCase(c)) continue;
            const QList<char32_t> upper = capitalsOf(c);
            if (!upper.isEmpty() && upper != QList<char32_t>{c}) t.insert(upper.first(), Spelling{c, upper});
        }
        return t;
    }();
    return table;
}

// The database's NOCASE order folds A to Z to a to z and compares the rest as it is.
char32_t folded(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Every stored beginning (folded) whose capitals spell capitals[i..] or begin with it;
// false when there are more than limit of them.
bool beginnings(const QList<char32_t>& capitals, int i, QList<char32_t>& so, QSet<QList<char32_t>>& out, int limit) {
    if (i == capitals.size()) {
        out.insert(so);
        return out.size() <= limit;
    }
    QList<Spelling> spellings;
    if (capitalsOf(capitals[i]) == QList<char32_t>{capitals[i]}) spellings << Spelling{capitals[i], {capitals[i]}};
    const auto& table = spellingsByFirstCapital();
    for (auto it = table.find(capitals[i]); it != table.end() && it.key() == capitals[i]; ++it) spellings << *it;
    for (const Spelling& spelling : spellings) {
        const QList<char32_t>& upper = spelling.upper;
        bool fits = true;
        for (int j = 0; j < upper.size() && i + j < capitals.size() && fits; ++j) fits = upper[j] == capitals[i + j];
        if (!fits) continue;
        so << folded(spelling.stored);
        const bool ok = beginnings(capitals, std::min(int(capitals.size()), i + int(upper.size())), so, out, limit);
        so.removeLast();
        if (!ok) return false;
    }
    return true;
}

QString textOf(const QList<char32_t>& cps) { return QString::fromUcs4(cps.constData(), cps.size()); }

}  // namespace

Match beginsWith(const QString& column, const QString& typed, Wildcards wildcards) {
    // Both sides in capitals by the same function (UCase is QString::toUpper too), so
    // "éc" finds Éclair and "strasse" finds Straße.
    const QString pattern = typed.toUpper();
    Match m;
    QString rule;
    QVariant like;
    if (wildcards == Wildcards::Literal) {
        QString escaped;
        escaped.reserve(pattern.size() + 4);
        for (QChar c : pattern) {
            if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) escaped += QLatin1Char('\\');
            escaped += c;
        }
        rule = QStringLiteral("UCase(%1) Like ? Escape '\\'").arg(column);
        like = escaped + QLatin1Char('%');
    } else {
        rule = QStringLiteral("UCase(%1) Like ?").arg(column);
        like = pattern + QLatin1Char('%');
    }

    // The rows that can match begin with one of the few stored spellings of the typed
    // capitals: "smit", "smıt", "ſmit" or "ſmıt" for SMITH (NOCASE takes care of "Smith").
    // The longest typed beginning with at most a handful of spellings narrows the rows
    // (the database reads a few ranges rather than the whole column in order); the rule
    // above then decides on them.
    QString fixed = pattern;
    if (wildcards == Wildcards::Active)
        for (QChar wild : {QLatin1Char('%'), QLatin1Char('_')})
            if (const qsizetype at = fixed.indexOf(wild); at >= 0) fixed.truncate(at);
    const QList<char32_t> capitals = codePoints(fixed);
    constexpr int Limit = 4;
    QSet<QList<char32_t>> best;
    for (int n = 1; n <= capitals.size(); ++n) {
        QSet<QList<char32_t>> found;
        QList<char32_t> so;
        if (beginnings(capitals.mid(0, n), 0, so, found, Limit) && !found.isEmpty()) best = std::move(found);
    }
    // The ranges are narrow; said so (likelihood), the planner reads them even where the
    // query is ordered by the column and reading its whole index in order would spare a sort.
    QList<QList<char32_t>> starts(best.cbegin(), best.cend());
    std::sort(starts.begin(), starts.end());
    QStringList ranges;
    for (const QList<char32_t>& start : starts) {
        // Everything that begins with start lies from start up to start with its last
        // character one higher.
        QList<char32_t> end = start;
        char32_t& last = end.last();
        m.values << textOf(start);
        if (last >= 0x10FFFF) {
            ranges << QStringLiteral("likelihood(%1 >= ?, 0.01)").arg(column);
            continue;
        }
        ++last;
        if (last >= 0xD800 && last <= 0xDFFF) last = 0xE000;
        ranges << QStringLiteral("likelihood(%1 >= ?, 0.01) And likelihood(%1 < ?, 0.01)").arg(column);
        m.values << textOf(end);
    }
    m.condition = ranges.isEmpty()
                      ? rule
                      : QStringLiteral("(") + ranges.join(QStringLiteral(" Or ")) + QStringLiteral(") And ") + rule;
    m.values << like;
    return m;
}

}  // namespace textrules
