#include "platform/desktop/report.h"

#include "platform/database.h"

#include "platform/dates.h"
#include "platform/desktop/fonts.h"
#include "platform/money.h"
#include "platform/desktop/prompts.h"
#include "platform/desktop/reportpreview.h"
#include "platform/safefile.h"
#include "platform/sysclock.h"

#include <QApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLibrary>
#include <QLocale>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <tuple>

#ifdef __GLIBC__
#include <langinfo.h>
#endif

namespace report {
namespace {

// Fonts are sized in twips (1 point = 20 twips), so that text is measured the same way
// whatever it is drawn on; the painter's scale takes twips to the device.
QFont qfont(const Font& f) {
    QFont q(fonts::metricFamily(f.family));
    q.setPixelSize(std::max(1, int(std::lround(f.points * 20))));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

// The layouts are designed for Arial's line spacing (ascent 1854 and descent 434 plus a
// gap of 67, in 2048ths of the font's size). Text in its metric twin (Liberation Sans,
// see platform/fonts.h) is spaced the same way, baseline where Arial's would be, so a page
// holds as many lines as it was designed to whatever font the machine has.
constexpr double designLineSpacing = 2355.0 / 2048.0;
constexpr double designAscent = 1854.0 / 2048.0;

int lineHeight(const QFont& f) { return int(std::ceil(f.pixelSize() * designLineSpacing)); }

QTextOption textOption(Align align, int tabStop, bool wrap) {
    QTextOption o;
    o.setAlignment(align == Align::Right ? Qt::AlignRight : align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft);
    o.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    o.setTabStopDistance(std::max(1, tabStop));
    return o;
}

// A line break ends its line: "a\r\n" is one line, "a\r\n\r\n" two.
QStringList paragraphs(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList parts = t.split(QLatin1Char('\n'));
    if (parts.size() > 1 && parts.last().isEmpty()) parts.removeLast();
    return parts;
}

QString chopSpaces(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// The advances of the printable ASCII characters in a font. A line of them is never
// wider than the sum of its characters' advances (kerning only draws them closer), with
// a little to spare for rounding: that spares measuring nearly every line of a long
// report with a full text layout.
using AsciiAdvances = std::array<double, 95>;
const AsciiAdvances& asciiAdvances(const QFont& font) {
    static std::map<std::tuple<QString, int, bool, bool>, AsciiAdvances> known;
    const auto key = std::make_tuple(font.family(), font.pixelSize(), font.bold(), font.italic());
    const auto it = known.find(key);
    if (it != known.end()) return it->second;
    AsciiAdvances a{};
    const QFontMetricsF m(font);
    for (int c = 0x20; c <= 0x7e; ++c) a[size_t(c - 0x20)] = m.horizontalAdvance(QChar(c));
    return known[key] = a;
}

bool surelyFits(const QString& line, const QFont& font, double width) {
    const AsciiAdvances& a = asciiAdvances(font);
    double sum = 0;
    for (QChar c : line) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7e) return false;  // tabs, and letters another font may draw
        sum += a[size_t(u - 0x20)];
    }
    return sum * 1.02 + 1 <= width;
}

QStringList wrapped(const QString& paragraph, const QFont& font, double width, int tabStop) {
    if (surelyFits(paragraph, font, width)) return {chopSpaces(paragraph)};
    QStringList out;
    QTextLayout tl(paragraph, font);
    tl.setTextOption(textOption(Align::Left, tabStop, true));
    tl.beginLayout();
    for (;;) {
        QTextLine line = tl.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        out << chopSpaces(paragraph.mid(line.textStart(), line.textLength()));
    }
    tl.endLayout();
    if (out.isEmpty()) out << QString();
    return out;
}

double naturalWidth(const QString& text, const QFont& font, int tabStop) {
    QTextLayout tl(text, font);
    tl.setTextOption(textOption(Align::Left, tabStop, false));
    tl.beginLayout();
    QTextLine line = tl.createLine();
    double width = 0;
    if (line.isValid()) {
        line.setLineWidth(1e9);
        width = line.naturalTextWidth();
    }
    tl.endLayout();
    return width;
}

// The smallest share of its size a line is drawn at before it is broken into lines.
constexpr double minimumShrink = 0.6;

struct Fitted {
    Font font;
    QStringList lines;
};

// One line of a control that does not grow, made to fit its width.
Fitted fitted(const QString& line, const Font& font, double width, int tabStop) {
    Fitted f{font, {line}};
    if (line.isEmpty() || width <= 0) return f;
    if (surelyFits(line, qfont(font), width)) return f;
    const double natural = naturalWidth(line, qfont(font), tabStop);
    if (natural <= width) return f;
    const double smallest = std::max(1.0 / 20, font.points * minimumShrink);
    // In proportion, then down in twentieths of a point (the unit fonts are sized in)
    // until the line fits.
    for (double points = std::floor(font.points * 20 * width / natural) / 20; points >= smallest; points -= 1.0 / 20) {
        f.font.points = points;
        if (naturalWidth(line, qfont(f.font), tabStop) <= width) return f;
    }
    f.font.points = smallest;
    const QFont q = qfont(f.font);
    f.lines.clear();
    QTextLayout tl(line, q);
    QTextOption o = textOption(Align::Left, tabStop, true);
    o.setWrapMode(QTextOption::WrapAnywhere);
    tl.setTextOption(o);
    tl.beginLayout();
    for (;;) {
        QTextLine l = tl.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(width);
        f.lines << line.mid(l.textStart(), l.textLength());
    }
    tl.endLayout();
    if (f.lines.isEmpty()) f.lines << line;
    return f;
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

bool isWhole(const QVariant& v) {
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// The value's own text: numbers as stored, dates (ISO text in the database) in the
// system's short date form, times as times, text unchanged.
QString defaultText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return money::plain(v.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return v.toString();
    case QMetaType::QDate: return dates::toShort(v.toDate());
    case QMetaType::QTime: return dates::timeText(v.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dates::toShort(dt.date())
                                        : dates::toShort(dt.date()) + QLatin1Char(' ') + dates::timeText(dt.time());
    }
    default: break;
    }
    const QString s = v.toString();
    // Only text of a date's or a time's length and shape goes through the patterns.
    const bool dateShaped = (s.size() == 10 || s.size() == 19) && s.at(4) == QLatin1Char('-');
    const bool timeShaped = s.size() == 8 && s.at(2) == QLatin1Char(':');
    if (!dateShaped && !timeShaped) return s;
    static const QRegularExpression isoDate(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}:\\d{2}))?$"));
    static const QRegularExpression isoTime(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$"));
    if (const auto m = isoDate.match(s); m.hasMatch()) {
        const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
        const QTime t = m.captured(2).isEmpty() ? QTime(0, 0) : QTime::fromString(m.captured(2), Qt::ISODate);
        if (d.isValid() && t.isValid())
            return t == QTime(0, 0) ? dates::toShort(d) : dates::toShort(d) + QLatin1Char(' ') + dates::timeText(t);
    } else if (isoTime.match(s).hasMatch()) {
        const QTime t = QTime::fromString(s, Qt::ISODate);
        if (t.isValid()) return dates::timeText(t);
    }
    return s;
}

QString formatted(const QVariant& v, const QString& format) {
    if (!v.isValid() || v.isNull()) return {};
    if (format == QLatin1String("0.00") && isNumber(v)) {
        QLocale loc;
        loc.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
        double x = money::round2(v.toDouble());
        if (x == 0) x = 0;  // no "-0.00"
        return loc.toString(x, 'f', 2);
    }
    if (format == QLatin1String("#,##0") && isNumber(v)) {
        if (isWhole(v)) return QLocale().toString(v.toLongLong());
        // Rounded as a double: a value beyond the range of 64-bit integers keeps its digits.
        const double x = std::round(money::round2(v.toDouble()));
        return QLocale().toString(x == 0 ? 0.0 : x, 'f', 0);
    }
    return defaultText(v);
}

// A sum keeps whole numbers whole, so a count prints as "1200", not "1200.0".
struct Total {
    bool whole = true;
    qint64 n = 0;
    double x = 0;
    void add(const QVariant& v) {
        if (!isNumber(v)) return;  // Null and text count as nothing
        if (isWhole(v))
            n += v.toLongLong();
        else
            whole = false;
        x += v.toDouble();
    }
    QVariant value() const { return whole ? QVariant(n) : QVariant(x); }
};

bool hasPageNumbers(const QString& s) { return s.contains(QLatin1String("%p")) || s.contains(QLatin1String("%P")); }

// A section as laid out for one row: its items placed from the section's top, and
// its height once its growing controls have grown.
struct Block {
    std::vector<Item> items;
    double height = 0;
    bool keepTogether = true;
};

}  // namespace

// Lays the report out in steps: the report header, the page header under it on the first
// page, one step per detail row, the report footer. The first pass (index) records where
// each page begins; a page is then made by running the steps again from there, keeping
// only what lands on that page.
class Paginator {
public:
    Paginator(const Layout& layout, const QSizeF& paper);

    // Runs the pass for about that long; true once it has reached the end.
    bool advance(qint64 milliseconds);
    bool done() const { return nextStep_ >= steps_; }
    // Pages found so far; a page is whole once the next one has begun.
    int pagesFound() const { return int(starts_.size()); }
    Page render(int page);

private:
    // Where a page begins: the step being laid out when it was started, and the page,
    // position and state that step began at.
    struct Start {
        int step = 0;
        int page = 0;
        double y = 0;
        bool flowed = false;
    };

    Block block(const Section& s, bool hasRow);
    QString textOf(const Control& c, bool hasRow) const;
    QVariant valueOf(const Control& c) const;
    void atRow(int r);
    void runStep(int step);
    void newPage(bool withHeader);
    void place(const Block& b, double at);
    void flow(Block b);

    const Layout& L;
    QSizeF paper_;
    const Rows* rows_ = nullptr;
    int rowCount_ = 0;
    int row_ = -1;
    bool any_ = true;
    std::map<const Control*, int> columns_;
    std::map<const Control*, Total> sums_;
    QString today_;
    Block reportHeader_, pageHeader_, pageFooter_;
    double footerTop_ = 0;
    int steps_ = 0;

    std::vector<Start> starts_;
    int nextStep_ = 0;
    Start cursor_;  // where the pass stands between its runs
    bool indexing_ = false;
    int target_ = -1;  // the page being made; its items go to out_
    Page out_;
    int page_ = 0;
    double y_ = 0;
    bool flowed_ = false;  // something of the report header, details or footer is on this page
    Start stepStart_;
};

QVariant Paginator::valueOf(const Control& c) const {
    const auto it = columns_.find(&c);
    if (it == columns_.end() || !rows_ || row_ < 0 || row_ >= rowCount_) return {};
    return rows_->value(row_, it->second);
}

QString Paginator::textOf(const Control& c, bool hasRow) const {
    switch (c.kind()) {
    case ControlKind::Label: {
        QString s = c.caption();
        if (c.placeholders()) s.replace(QLatin1String("%D"), today_);
        return s;
    }
    case ControlKind::TextBox:
        if (c.dataField().isEmpty() || !rows_ || !hasRow) return {};
        return formatted(valueOf(c), c.format());
    case ControlKind::Sum: {
        const auto it = sums_.find(&c);
        return it == sums_.end() ? QString() : formatted(it->second.value(), c.format());
    }
    default: return {};
    }
}

Block Paginator::block(const Section& s, bool hasRow) {
    Block b;
    const double x0 = L.leftMargin();
    double designBottom = 0;
    double grownBottom = 0;
    for (const auto& cp : s.controls()) {
        const Control& c = *cp;
        const QRect g = c.geometry();
        designBottom = std::max(designBottom, double(g.y() + g.height()));
        double height = g.height();
        Item base;
        base.section = s.name();
        base.control = c.name();
        switch (c.kind()) {
        case ControlKind::Rule:
            base.kind = Item::Kind::Rule;
            base.rect = QRectF(x0 + g.x(), g.y(), g.width(), g.height());
            b.items.push_back(base);
            break;
        case ControlKind::Picture: {
            const QImage& img = c.picture();
            if (img.isNull() || g.width() <= 0 || g.height() <= 0) break;
            // Its own size (96 dots per inch when the file names none), made smaller to
            // fit the frame when it is larger, keeping its shape; top left in the frame.
            const double dpmX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() : 3780;
            const double dpmY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() : 3780;
            double w = img.width() / dpmX * 39.37007874 * 1440;
            double h = img.height() / dpmY * 39.37007874 * 1440;
            const double f = std::min({1.0, g.width() / w, g.height() / h});
            w *= f;
            h *= f;
            base.kind = Item::Kind::Picture;
            base.rect = QRectF(x0 + g.x(), g.y(), w, h);
            base.picture = img;
            b.items.push_back(base);
            break;
        }
        case ControlKind::Label:
        case ControlKind::TextBox:
        case ControlKind::Sum: {
            const QString text = textOf(c, hasRow);
            base.kind = Item::Kind::Text;
            base.font = c.font().value_or(L.defaultFont());
            base.align = c.alignment();
            base.tabStop = c.tabStop();
            base.clip = !c.canGrow();
            base.pageNumbers = c.kind() == ControlKind::Label && c.placeholders() && hasPageNumbers(text);
            const QFont qf = qfont(base.font);
            const int lh = lineHeight(qf);
            QStringList lines;
            for (const QString& p : paragraphs(text)) {
                if (c.canGrow())
                    lines += wrapped(p, qf, g.width(), c.tabStop());
                else
                    lines << p;
            }
            if (c.canGrow()) {
                height = std::max(height, double(lines.size()) * lh);
                for (int i = 0; i < lines.size(); ++i) {
                    if (lines[i].isEmpty()) continue;
                    Item it = base;
                    it.text = lines[i];
                    it.rect = QRectF(x0 + g.x(), g.y() + double(i) * lh, g.width(), lh);
                    b.items.push_back(std::move(it));
                }
                break;
            }
            lines = lines.mid(0, std::max(1, g.height() / std::max(1, lh)));
            double y = g.y();
            for (const QString& line : lines) {
                // A line wider than its control (an amount of nine digits in a column
                // drawn for seven) never loses a character: a smaller font, and lines
                // broken anywhere when even the smallest is too wide.
                const Fitted f = fitted(line, base.font, g.width(), c.tabStop());
                const int fh = lineHeight(qfont(f.font));
                // The first line stands on the control's baseline, as at full size.
                const double shift = f.lines.size() == 1 ? (qf.pixelSize() - qfont(f.font).pixelSize()) * designAscent : 0;
                for (const QString& part : f.lines) {
                    if (!part.isEmpty()) {
                        Item it = base;
                        it.font = f.font;
                        it.text = part;
                        it.rect = QRectF(x0 + g.x(), y + shift, g.width(), f.lines.size() == 1 ? lh : fh);
                        b.items.push_back(std::move(it));
                    }
                    y += f.lines.size() == 1 ? lh : fh;
                }
            }
            height = std::max(height, y - g.y());
            break;
        }
        }
        grownBottom = std::max(grownBottom, g.y() + height);
    }
    // A section grows with its controls and keeps the space it had below them.
    b.height = std::max(double(s.height()), grownBottom + std::max(0.0, s.height() - designBottom));
    b.keepTogether = s.keepTogether();
    return b;
}

void Paginator::place(const Block& b, double at) {
    if (page_ != target_) return;
    for (Item it : b.items) {
        it.rect.translate(0, at);
        out_.items.push_back(std::move(it));
    }
}

void Paginator::newPage(bool withHeader) {
    ++page_;
    if (indexing_) {
        Start s = stepStart_;
        starts_.push_back(s);
    }
    y_ = L.topMargin();
    flowed_ = false;
    if (withHeader) {
        place(pageHeader_, y_);
        y_ += pageHeader_.height;
    }
}

// Places a section at the current position; one that does not fit goes on the next
// page, and one taller than a whole page is split between lines.
void Paginator::flow(Block b) {
    const double tolerance = 0.5;
    for (;;) {
        const double avail = footerTop_ - y_;
        if (b.height <= avail + tolerance) {
            place(b, y_);
            y_ += b.height;
            flowed_ = true;
            return;
        }
        const double freshPage = footerTop_ - (L.topMargin() + pageHeader_.height);
        if (flowed_ && b.keepTogether && b.height <= freshPage + tolerance) {
            newPage(true);
            continue;
        }
        if (avail <= tolerance && !flowed_) {  // headers and footer fill the page: no room at all
            place(b, y_);
            y_ += b.height;
            flowed_ = true;
            return;
        }
        // Cut above every item that would straddle the page's foot.
        double cut = avail;
        for (bool again = true; again;) {
            again = false;
            for (const Item& it : b.items) {
                if (it.rect.top() < cut - tolerance && it.rect.bottom() > cut + tolerance) {
                    cut = it.rect.top();
                    again = true;
                }
            }
        }
        if (cut <= tolerance) {
            if (flowed_) {
                newPage(true);
                continue;
            }
            cut = avail;  // an item taller than a page: it goes on this one, cut off at the foot
        }
        Block rest;
        rest.keepTogether = b.keepTogether;
        Block here;
        for (Item& it : b.items) {
            if (it.rect.top() < cut - tolerance) {
                here.items.push_back(std::move(it));
            } else {
                it.rect.translate(0, -cut);
                rest.items.push_back(std::move(it));
            }
        }
        place(here, y_);
        y_ += cut;
        flowed_ = true;
        rest.height = b.height - cut;
        if (rest.items.empty()) return;  // only blank space left: no page for it
        newPage(true);
        b = std::move(rest);
    }
}

Paginator::Paginator(const Layout& layout, const QSizeF& paper) : L(layout), paper_(paper) {
    rows_ = L.dataSource();
    rowCount_ = rows_ ? rows_->count() : 0;
    today_ = dates::longDate(sysclock::today());

    const SectionKind kinds[] = {SectionKind::ReportHeader, SectionKind::PageHeader, SectionKind::Detail,
                                 SectionKind::PageFooter, SectionKind::ReportFooter};
    for (SectionKind k : kinds) {
        for (const auto& c : L.section(k).controls()) {
            if (c->kind() != ControlKind::TextBox && c->kind() != ControlKind::Sum) continue;
            if (c->dataField().isEmpty() || !rows_) continue;
            const int column = rows_->fieldIndex(c->dataField());
            if (column < 0)
                throw Error(QStringLiteral("The data field %1 of %2 in %3 is not a column of the report's data.")
                                .arg(c->dataField(), c->name(), L.name()));
            columns_[c.get()] = column;
            if (c->kind() == ControlKind::Sum) sums_[c.get()];
        }
    }
    for (auto& [control, total] : sums_) {
        const int column = columns_.at(control);
        for (int r = 0; r < rowCount_; ++r) total.add(rows_->value(r, column));
    }

    // Text boxes outside the detail show the first row (headers) or the last (footers).
    any_ = !rows_ || rowCount_ > 0;
    atRow(0);
    reportHeader_ = block(L.section(SectionKind::ReportHeader), any_);
    pageHeader_ = block(L.section(SectionKind::PageHeader), any_);
    atRow(rowCount_ - 1);
    pageFooter_ = block(L.section(SectionKind::PageFooter), any_);
    footerTop_ = paper_.height() - L.bottomMargin() - pageFooter_.height;
    steps_ = 2 + (rows_ ? rowCount_ : 1) + 1;

    cursor_ = Start{0, 0, double(L.topMargin()), false};
    starts_.push_back(cursor_);
}

// The one pass that finds the pages: every step laid out, nothing kept. It runs in
// pieces, between which pages may be made.
bool Paginator::advance(qint64 milliseconds) {
    if (done()) return true;
    indexing_ = true;
    target_ = -1;
    page_ = cursor_.page;
    y_ = cursor_.y;
    flowed_ = cursor_.flowed;
    QElapsedTimer clock;
    clock.start();
    while (nextStep_ < steps_) {
        runStep(nextStep_++);
        if ((nextStep_ & 63) == 0 && clock.elapsed() >= milliseconds) break;
    }
    cursor_ = Start{nextStep_, page_, y_, flowed_};
    indexing_ = false;
    return done();
}

void Paginator::atRow(int r) {
    if (rows_ && rowCount_ > 0) row_ = std::clamp(r, 0, rowCount_ - 1);
}

void Paginator::runStep(int step) {
    stepStart_ = Start{step, page_, y_, flowed_};
    const int last = steps_ - 1;
    if (step == 0) {
        flow(reportHeader_);
    } else if (step == 1) {
        if (page_ == 0) {  // on the first page the page header follows the report header
            place(pageHeader_, y_);
            y_ += pageHeader_.height;
        }
    } else if (step < last) {
        atRow(step - 2);
        flow(block(L.section(SectionKind::Detail), true));
    } else {
        atRow(rowCount_ - 1);
        flow(block(L.section(SectionKind::ReportFooter), any_));
    }
}

Page Paginator::render(int page) {
    out_ = Page{};
    if (page < 0 || page >= pagesFound()) return std::move(out_);
    const Start& from = starts_[size_t(page)];
    target_ = page;
    page_ = from.page;
    y_ = from.y;
    flowed_ = from.flowed;
    for (int step = from.step; step < steps_ && page_ <= page; ++step) runStep(step);
    target_ = -1;

    for (Item it : pageFooter_.items) {
        it.rect.translate(0, footerTop_);
        out_.items.push_back(std::move(it));
    }
    // Until the pass has counted every page, the count is shown as "…".
    const QString number = QString::number(page + 1);
    const QString total = done() ? QString::number(pagesFound()) : QString(QChar(0x2026));
    for (Item& it : out_.items) {
        if (!it.pageNumbers) continue;
        it.text.replace(QLatin1String("%p"), number).replace(QLatin1String("%P"), total);
        it.pageNumbers = false;
    }
    return std::move(out_);
}

// ---------------------------------------------------------------------------------

Control::Control(ControlKind kind, const QString& name, const QRect& geometry)
    : kind_(kind), name_(name), geometry_(geometry) {}

Control& Control::setFont(const Font& font) {
    font_ = font;
    return *this;
}
Control& Control::setAlignment(Align align) {
    align_ = align;
    return *this;
}
Control& Control::setCanGrow(bool grow) {
    canGrow_ = grow;
    return *this;
}
Control& Control::setFormat(const QString& format) {
    format_ = format;
    return *this;
}
Control& Control::setTabStop(int twips) {
    tabStop_ = twips;
    return *this;
}
Control& Control::setPlaceholders(bool expand) {
    placeholders_ = expand;
    return *this;
}
Control& Control::setCaption(const QString& caption) {
    caption_ = caption;
    return *this;
}
Control& Control::setDataField(const QString& field) {
    dataField_ = field;
    return *this;
}
Control& Control::setPicture(const QImage& picture) {
    picture_ = picture;
    return *this;
}

Section::Section(const QString& name, SectionKind kind) : name_(name), kind_(kind) {}

Control& Section::add(ControlKind kind, const QString& name, const QRect& geometry) {
    controls_.push_back(std::make_unique<Control>(kind, name, geometry));
    return *controls_.back();
}
Control& Section::addLabel(const QString& name, const QRect& geometry, const QString& caption) {
    return add(ControlKind::Label, name, geometry).setCaption(caption);
}
Control& Section::addTextBox(const QString& name, const QRect& geometry, const QString& dataField) {
    return add(ControlKind::TextBox, name, geometry).setDataField(dataField);
}
Control& Section::addSum(const QString& name, const QRect& geometry, const QString& dataField) {
    return add(ControlKind::Sum, name, geometry).setDataField(dataField);
}
Control& Section::addPicture(const QString& name, const QRect& geometry) {
    return add(ControlKind::Picture, name, geometry);
}
Control& Section::addRule(const QString& name, const QRect& geometry) { return add(ControlKind::Rule, name, geometry); }

Control* Section::find(const QString& name) const {
    for (const auto& c : controls_)
        if (c->name().compare(name, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

Control& Section::control(const QString& name) {
    if (Control* c = find(name)) return *c;
    throw Error(QStringLiteral("The section %1 has no control named %2.").arg(name_, name));
}

const Control& Section::control(const QString& name) const { return const_cast<Section*>(this)->control(name); }

// ---------------------------------------------------------------------------------

QStringList Page::texts() const {
    QStringList out;
    for (const Item& it : items)
        if (it.kind == Item::Kind::Text) out << it.text;
    return out;
}

QStringList Page::lines(const QString& control) const {
    QStringList out;
    for (const Item& it : items)
        if (it.kind == Item::Kind::Text && it.control.compare(control, Qt::CaseInsensitive) == 0) out << it.text;
    return out;
}

const Item* Page::find(const QString& control) const {
    for (const Item& it : items)
        if (it.control.compare(control, Qt::CaseInsensitive) == 0) return &it;
    return nullptr;
}

std::vector<const Item*> Page::all(const QString& control) const {
    std::vector<const Item*> out;
    for (const Item& it : items)
        if (it.control.compare(control, Qt::CaseInsensitive) == 0) out.push_back(&it);
    return out;
}

// ---------------------------------------------------------------------------------

Layout::Layout(const QString& name, const QString& title) : name_(name), title_(title) {
    sections_.push_back(std::make_unique<Section>(QStringLiteral("Section4"), SectionKind::ReportHeader));
    sections_.push_back(std::make_unique<Section>(QStringLiteral("Section2"), SectionKind::PageHeader));
    sections_.push_back(std::make_unique<Section>(QStringLiteral("Section1"), SectionKind::Detail));
    sections_.push_back(std::make_unique<Section>(QStringLiteral("Section3"), SectionKind::PageFooter));
    sections_.push_back(std::make_unique<Section>(QStringLiteral("Section5"), SectionKind::ReportFooter));
}

Layout::~Layout() = default;

void Layout::setMargins(int left, int top, int right, int bottom) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
}

Section& Layout::section(const QString& name) {
    for (const auto& s : sections_)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0) return *s;
    throw Error(QStringLiteral("The report %1 has no section named %2.").arg(name_, name));
}

const Section& Layout::section(const QString& name) const { return const_cast<Layout*>(this)->section(name); }

Section& Layout::section(SectionKind kind) {
    for (const auto& s : sections_)
        if (s->kind() == kind) return *s;
    throw Error(QStringLiteral("The report %1 has no such section.").arg(name_));
}

const Section& Layout::section(SectionKind kind) const { return const_cast<Layout*>(this)->section(kind); }

// Rows.

namespace {
// Texts are looked up among those met before while a column has no more than this many
// different ones (dates, rooms, types); beyond, the look-up would cost more than it saves.
constexpr int kKnownTexts = 16384;
}  // namespace

Rows::Rows(const db::Recordset& rows) {
    std::vector<QString> names;
    for (int i = 0; i < rows.fieldCount(); ++i) names.push_back(rows.fieldName(i));
    setColumns(names);
    for (int r = 0; r < rows.recordCount(); ++r) {
        for (int i = 0; i < fieldCount(); ++i) add(columns_[size_t(i)], rows.valueAt(r, i));
        ++count_;
    }
    finish();
}

Rows Rows::read(db::Cursor& cursor) {
    Rows out;
    std::vector<QString> names;
    for (int i = 0; i < cursor.fieldCount(); ++i) names.push_back(cursor.fieldName(i));
    out.setColumns(names);
    while (cursor.next()) {
        for (int i = 0; i < out.fieldCount(); ++i) {
            Column& c = out.columns_[size_t(i)];
            switch (const Kind k = cursor.kind(i)) {
            case Kind::Null: addNumber(c, k, 0); break;
            case Kind::Whole: addNumber(c, k, cursor.whole(i)); break;
            case Kind::Real: addNumber(c, k, std::bit_cast<qint64>(cursor.real(i))); break;
            case Kind::Text:
            case Kind::Bytes: addText(c, k, cursor.bytes(i)); break;
            }
        }
        if (++out.count_ % 4096 == 0) prompts::breathe();
    }
    out.finish();
    return out;
}

void Rows::setColumns(const std::vector<QString>& names) {
    columns_.clear();
    columns_.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        columns_[i].name = names[i];
        columns_[i].starts.push_back(0);
        columns_[i].known = std::make_unique<QHash<QByteArray, quint32>>();
    }
}

void Rows::addNumber(Column& c, Kind kind, qint64 cell) {
    c.kinds.push_back(kind);
    c.cells.push_back(cell);
}

void Rows::addText(Column& c, Kind kind, QByteArrayView utf8) {
    if (kind == Kind::Text) {
        // The text of the row above, as a booking's rows repeat its dates and names; or
        // one met before, while the column has few.
        const size_t above = c.cells.size();
        if (above > 0 && c.kinds[above - 1] == Kind::Text) {
            const quint32 i = quint32(c.cells[above - 1]);
            if (QByteArrayView(c.text.data() + c.starts[i], qsizetype(c.starts[i + 1] - c.starts[i])) == utf8)
                return addNumber(c, kind, i);
        }
        if (c.known) {
            const auto it = c.known->constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
            if (it != c.known->constEnd()) return addNumber(c, kind, *it);
            // A column whose texts keep being new (names, addresses) is not looked up further.
            if (c.known->size() >= kKnownTexts && ++c.unknown > kKnownTexts) c.known.reset();
        }
    }
    const quint32 index = quint32(c.starts.size() - 1);
    c.text.insert(c.text.end(), utf8.begin(), utf8.end());
    c.starts.push_back(quint32(c.text.size()));
    addNumber(c, kind, index);
    if (kind == Kind::Text && c.known && c.known->size() < kKnownTexts) c.known->insert(utf8.toByteArray(), index);
}

void Rows::add(Column& c, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return addNumber(c, Kind::Null, 0);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return addNumber(c, Kind::Whole, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return addNumber(c, Kind::Real, std::bit_cast<qint64>(v.toDouble()));
    case QMetaType::QByteArray: return addText(c, Kind::Bytes, v.toByteArray());
    default: return addText(c, Kind::Text, v.toString().toUtf8());
    }
}

void Rows::finish() {
    // What the rows hold while the preview is open is what they need, not what their
    // growth left room for.
    for (Column& c : columns_) {
        c.known.reset();
        c.kinds.shrink_to_fit();
        c.cells.shrink_to_fit();
        c.text.shrink_to_fit();
        c.starts.shrink_to_fit();
    }
}

int Rows::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QVariant Rows::value(int row, int column) const {
    const Column& c = columns_[size_t(column)];
    const qint64 cell = c.cells[size_t(row)];
    switch (c.kinds[size_t(row)]) {
    case Kind::Null: return {};
    case Kind::Whole: return QVariant(cell);
    case Kind::Real: return QVariant(std::bit_cast<double>(cell));
    case Kind::Text:
    case Kind::Bytes: break;
    }
    const quint32 begin = c.starts[size_t(cell)];
    const char* data = c.text.data() + begin;
    const qsizetype size = qsizetype(c.starts[size_t(cell) + 1] - begin);
    if (c.kinds[size_t(row)] == Kind::Bytes) return QVariant(QByteArray(data, size));
    return QVariant(QString::fromUtf8(data, size));
}

void Layout::setDataSource(const db::Recordset& rows, const QString& dataMember) {
    source_.reset();
    source_.emplace(rows);
    dataMember_ = dataMember;
}

void Layout::setDataSource(Rows&& rows, const QString& dataMember) {
    source_.reset();
    source_.emplace(std::move(rows));
    dataMember_ = dataMember;
}

void Layout::clearDataSource() {
    source_.reset();
    dataMember_.clear();
}

Document Layout::paginate() const { return paginate(pageSize().size(QPageSize::Point) * 20); }

Document Layout::paginate(const QSizeF& paperTwips) const { return Pagination(*this, paperTwips).document(); }

Pagination::Pagination(const Layout& layout, const QSizeF& paperTwips, bool whole)
    : paper_(paperTwips), paginator_(std::make_unique<Paginator>(layout, paperTwips)) {
    if (whole) finish();
}
Pagination::~Pagination() = default;
Pagination::Pagination(Pagination&&) noexcept = default;
Pagination& Pagination::operator=(Pagination&&) noexcept = default;

void Pagination::finish() const {
    // In pieces, letting the windows repaint between them.
    while (!paginator_->advance(100)) prompts::breathe();
}

bool Pagination::complete() const { return paginator_->done(); }

bool Pagination::advance(int milliseconds) const { return paginator_->advance(milliseconds); }

int Pagination::pagesReady() const {
    return paginator_->done() ? paginator_->pagesFound() : paginator_->pagesFound() - 1;
}

int Pagination::pageCount() const {
    finish();
    return paginator_->pagesFound();
}

Page Pagination::page(int index) const { return paginator_->render(index); }

Document Pagination::document() const {
    finish();
    Document d;
    d.paper = paper_;
    d.pages.reserve(size_t(pageCount()));
    for (int p = 0; p < pageCount(); ++p) d.pages.push_back(page(p));
    return d;
}

void Layout::drawPage(QPainter& painter, const Page& page, double scale) {
    painter.save();
    painter.scale(scale, scale);
    painter.setPen(Qt::black);
    for (const Item& it : page.items) {
        switch (it.kind) {
        case Item::Kind::Rule: painter.fillRect(it.rect, Qt::black); break;
        case Item::Kind::Picture: painter.drawImage(it.rect, it.picture); break;
        case Item::Kind::Text: {
            const QFont font = qfont(it.font);
            QTextLayout tl(it.text, font);
            tl.setTextOption(textOption(it.align, it.tabStop, false));
            tl.beginLayout();
            QTextLine line = tl.createLine();
            if (line.isValid()) {
                line.setLineWidth(it.rect.width());
                line.setPosition(QPointF(0, font.pixelSize() * designAscent - line.ascent()));
            }
            tl.endLayout();
            if (it.clip) {
                painter.save();
                painter.setClipRect(it.rect);
                tl.draw(&painter, it.rect.topLeft());
                painter.restore();
            } else {
                tl.draw(&painter, it.rect.topLeft());
            }
            break;
        }
        }
    }
    painter.restore();
}

QPageSize defaultPaper() {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull()) {
        const QPageSize size = printer.defaultPageSize();
        if (size.isValid()) return size;
    }
#ifdef __GLIBC__
    // The paper of the user's locale (LC_PAPER): what every other program here prints on.
    union Word {
        const char* string;
        unsigned int word;
    };
    const Word width{nl_langinfo(_NL_PAPER_WIDTH)}, height{nl_langinfo(_NL_PAPER_HEIGHT)};
    if (width.word > 0 && height.word > 0 && width.word < 10000 && height.word < 10000) {
        const QPageSize size(QSizeF(width.word, height.word), QPageSize::Millimeter);
        if (size.isValid()) return size;
    }
#endif
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                      : QPageSize(QPageSize::A4);
}

QSizeF paperTwips(const QPrinter& printer) { return printer.pageLayout().fullRect(QPageLayout::Point).size() * 20; }

namespace {
// A job for a print queue goes to the print system (CUPS) when the painter ends; Qt drops
// the answer, but it is still the print system's last status on this thread. Empty when
// the job was taken (or there is no such print system).
QString printSystemRefusal() {
    using Status = int (*)();
    using Text = const char* (*)();
    static const auto status = reinterpret_cast<Status>(QLibrary::resolve(QStringLiteral("cups"), 2, "cupsLastError"));
    static const auto text = reinterpret_cast<Text>(QLibrary::resolve(QStringLiteral("cups"), 2, "cupsLastErrorString"));
    // IPP statuses below 0x0400 are successes.
    if (!status || status() < 0x0400) return {};
    const char* why = text ? text() : nullptr;
    return why && *why ? QString::fromLocal8Bit(why) : QStringLiteral("The print system refused the job.");
}

// Whether a PDF file is whole: its last cross-reference offset points at its table.
// A write that failed part way leaves a file without that ending, or one whose offset
// points into a hole.
bool pdfComplete(const QString& path, QString* why) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = f.errorString();
        return false;
    }
    const qint64 size = f.size();
    f.seek(std::max<qint64>(0, size - 64));
    const QByteArray tail = f.read(64);
    const qsizetype at = tail.lastIndexOf("startxref");
    bool ok = at >= 0 && tail.trimmed().endsWith("%%EOF");
    const qint64 xref = ok ? tail.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok) : 0;
    ok = ok && xref > 0 && xref < size && f.seek(xref) && f.read(4) == "xref";
    if (!ok) *why = QStringLiteral("the file could not be written in full (the disk may be full)");
    return ok;
}

}  // namespace

bool Layout::print(QPrinter& printer, QString* error, const Pagination* laidOut) const {
    // A file is drawn into a temporary file beside it and replaces it only once it is
    // whole on disk: Qt's PDF engine reports success on a full disk.
    const QString fileName = printer.outputFileName();
    if (fileName.isEmpty()) return printPages(printer, error, laidOut);
    safefile::Writer file(fileName, safefile::dataMode());
    bool ok = file.open();
    if (ok) {
        printer.setOutputFileName(file.temporaryPath());
        ok = printPages(printer, error, laidOut);
        printer.setOutputFileName(fileName);
        if (!ok) return false;
        QString why;
        if (!pdfComplete(file.temporaryPath(), &why)) file.fail(why);
        ok = file.commit();
    }
    if (!ok && error)
        *error = QStringLiteral("The report %1 could not be printed.\n%2").arg(title_, file.errorString());
    return ok;
}

bool Layout::printPages(QPrinter& printer, QString* error, const Pagination* laidOut) const {
    printer.setFullPage(true);
    const QSizeF paper = paperTwips(printer);
    std::optional<Pagination> own;
    if (!laidOut || laidOut->paper() != paper) laidOut = &own.emplace(*this, paper);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) *error = QStringLiteral("The report %1 could not be printed.").arg(title_);
        return false;
    }
    const double scale = printer.paperRect(QPrinter::DevicePixel).width() / paper.width();
    for (int i = 0; i < laidOut->pageCount(); ++i) {
        if (i > 0) printer.newPage();
        drawPage(painter, laidOut->page(i), scale);
        if ((i & 15) == 0) prompts::breathe();
    }
    // A job for a print queue: native output to no file, drawn by the engine that feeds
    // the print system.
    const bool queued = printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty() &&
                        printer.paintEngine() && printer.paintEngine()->type() == QPaintEngine::Pdf;
    const bool ended = painter.end();
    const QString refusal = queued ? printSystemRefusal() : QString();
    if (ended && refusal.isEmpty()) return true;
    if (error) {
        *error = QStringLiteral("The report %1 could not be printed.").arg(title_);
        if (!refusal.isEmpty()) *error += QLatin1Char('\n') + refusal;
    }
    return false;
}

void Layout::exportPdf(const QString& path) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(pageSize());
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(title_);
    printer.setCreator(QStringLiteral("Quorvel"));
    QString error;
    if (!print(printer, &error)) throw Error(error);
}

int Layout::show(QWidget* parent) {
    // The window lays the report out as it is made: a layout that cannot be laid out
    // fails here, before any window opens.
    PreviewWindow window(*this, parent ? parent : QApplication::activeModalWidget());
    return prompts::showModal(window);
}

}  // namespace report
