#pragma once
// The report runtime: a layout of five named sections holding labels, bound text
// boxes, sums, pictures and rules, bound to a recordset snapshot, paginated into a page
// model (pages of positioned items with their final texts, which tests inspect), and
// drawn with QPainter to a printer, the modal preview window or a PDF file.
//
// Every length is in twips (1440 per inch), as the layouts give them. A control's
// geometry is left / top / width / height within its section; the page model's items
// are placed from the paper's top-left corner.
#include "platform/dberror.h"
#include "platform/storedvalues.h"

#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace db {
class Cursor;
class Recordset;
}  // namespace db

class QPainter;
class QPrinter;
class QWidget;

namespace report {

// A failure of the runtime (a section, control or data field the layout lacks, a file
// that cannot be written). It is a db::Error, so a handler that shows a database
// failure's description shows these too.
class Error : public db::Error {
public:
    using db::Error::Error;
};

// The paper a report is laid out on before anyone chooses: the default printer's, or,
// with no printer, the locale's (Letter in the United States and Canada, A4 in most
// other places), so that the preview shows the pages that will print.
QPageSize defaultPaper();

enum class SectionKind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };
enum class ControlKind { Label, TextBox, Sum, Picture, Rule };
enum class Align { Left, Right, Center };

struct Font {
    QString family = QStringLiteral("Arial");
    double points = 8.25;
    bool bold = false;
    bool italic = false;
};

class Control {
public:
    Control(ControlKind kind, const QString& name, const QRect& geometry);

    const QString& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    QRect geometry() const { return geometry_; }

    // Design.
    Control& setFont(const Font& font);
    const std::optional<Font>& font() const { return font_; }  // none: the layout's default
    Control& setAlignment(Align align);
    Align alignment() const { return align_; }
    // Grows downward to fit its text, word-wrapped at its width; otherwise the text is
    // one line per line break, cut at the control's height. No character is ever cut
    // off sideways: a line wider than the control is drawn in a smaller font, and when
    // even that is too wide it wraps and the section grows.
    Control& setCanGrow(bool grow);
    bool canGrow() const { return canGrow_; }
    // "0.00" (two decimals, no grouping) or "#,##0" (whole number, grouping); empty:
    // the value's default text. A number format leaves a value that is no number as it is.
    Control& setFormat(const QString& format);
    const QString& format() const { return format_; }
    // Distance between the tab stops of the control's text.
    Control& setTabStop(int twips);
    int tabStop() const { return tabStop_; }
    // Whether %p (page), %P (pages) and %D (today's long date) are expanded in the
    // caption; on by default. Turn it off for captions that carry users' own text.
    Control& setPlaceholders(bool expand);
    bool placeholders() const { return placeholders_; }

    // What the builders set at run time. Line breaks in captions are "\r\n" or "\n".
    Control& setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    Control& setDataField(const QString& field);
    const QString& dataField() const { return dataField_; }
    Control& setPicture(const QImage& picture);  // a null image: no picture
    const QImage& picture() const { return picture_; }

private:
    ControlKind kind_;
    QString name_;
    QRect geometry_;
    std::optional<Font> font_;
    Align align_ = Align::Left;
    bool canGrow_ = false;
    QString format_;
    int tabStop_ = 720;
    bool placeholders_ = true;
    QString caption_;
    QString dataField_;
    QImage picture_;
};

class Section {
public:
    Section(const QString& name, SectionKind kind);
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    const QString& name() const { return name_; }
    SectionKind kind() const { return kind_; }
    int height() const { return height_; }
    void setHeight(int twips) { height_ = twips; }
    // A section that does not fit on what is left of a page starts the next page when it
    // fits on a page of its own (the default); otherwise, or when it need not be kept
    // together, it is split between lines of text.
    void setKeepTogether(bool keep) { keepTogether_ = keep; }
    bool keepTogether() const { return keepTogether_; }

    Control& addLabel(const QString& name, const QRect& geometry, const QString& caption = {});
    // A text box prints its column's value in the current row (outside the detail: the
    // first row in the headers, the last in the footers); a sum adds its column up over
    // every row (Null and text count as nothing) and prints the grand total.
    Control& addTextBox(const QString& name, const QRect& geometry, const QString& dataField = {});
    Control& addSum(const QString& name, const QRect& geometry, const QString& dataField = {});
    Control& addPicture(const QString& name, const QRect& geometry);
    Control& addRule(const QString& name, const QRect& geometry);

    // The control of that name (without regard to case); throws Error when there is none.
    Control& control(const QString& name);
    const Control& control(const QString& name) const;
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

private:
    Control& add(ControlKind kind, const QString& name, const QRect& geometry);
    Control* find(const QString& name) const;

    QString name_;
    SectionKind kind_;
    int height_ = 0;
    bool keepTogether_ = true;
    std::vector<std::unique_ptr<Control>> controls_;
};

// One thing drawn on a page: a line of text, a picture or a rule.
struct Item {
    enum class Kind { Text, Picture, Rule };
    Kind kind = Kind::Text;
    QString section;
    QString control;
    QRectF rect;   // twips from the paper's top-left corner
    QString text;  // Text: one line, formats and placeholders applied
    Font font;
    Align align = Align::Left;
    int tabStop = 720;
    bool clip = false;  // cut at rect (controls that do not grow)
    QImage picture;
    bool pageNumbers = false;  // %p / %P still to be filled in (internal)
};

struct Page {
    std::vector<Item> items;

    // Every text line of the page, in the order the sections placed them.
    QStringList texts() const;
    // The lines of one control (or of every copy of it, such as a detail text box).
    QStringList lines(const QString& control) const;
    // The first item of a control; nullptr when the page has none.
    const Item* find(const QString& control) const;
    // Every item of a control, in order.
    std::vector<const Item*> all(const QString& control) const;
};

struct Document {
    QSizeF paper;  // twips
    std::vector<Page> pages;
    int pageCount() const { return int(pages.size()); }
};

// The rows a report repeats over, held compactly: a number is kept as a number, and the
// texts of a column one after another in one buffer of UTF-8, a text met before in its
// column (dates, rooms, names of a booking's rows) kept once. A report of ten years holds
// a few hundred thousand rows while its preview is open, so a row costs tens of bytes
// rather than the hundreds of a recordset's values. Values come back as a recordset's
// would: whole numbers as qint64, reals as double, texts as QString, Null as invalid.
class Rows {
public:
    Rows() = default;
    explicit Rows(const db::Recordset& rows);
    // Every row of the cursor, read to its end (throws what the cursor throws); the
    // windows repaint meanwhile.
    static Rows read(db::Cursor& cursor);

    int count() const { return count_; }
    int fieldCount() const { return int(columns_.size()); }
    QString fieldName(int column) const { return columns_.at(size_t(column)).name; }
    // The column's position (without regard to case), -1 when there is none.
    int fieldIndex(const QString& name) const;
    // A value (row and column must exist).
    QVariant value(int row, int column) const;

private:
    using Kind = db::StoredKind;
    struct Column {
        QString name;
        std::vector<Kind> kinds;
        std::vector<qint64> cells;  // the number (a real's bits), or the text's index
        std::vector<char> text;
        std::vector<quint32> starts;                        // where each text begins in text; one more at the end
        std::unique_ptr<QHash<QByteArray, quint32>> known;  // texts met so far, while they are few
        int unknown = 0;                                    // texts not among them once it is full
    };
    void setColumns(const std::vector<QString>& names);
    static void addNumber(Column& c, Kind kind, qint64 cell);
    static void addText(Column& c, Kind kind, QByteArrayView utf8);
    void add(Column& c, const QVariant& v);
    void finish();

    std::vector<Column> columns_;
    int count_ = 0;
};

class Layout;
class Paginator;

// A report laid out on one paper in one cheap pass over its rows: where each page
// begins, how many there are and the sums; a page's items are made only when that page
// is asked for, so a preview or a print of thousands of pages holds one page at a time.
// It reads the layout and its rows as they are, so both must outlive it unchanged.
class Pagination {
public:
    // Throws Error for a data field the data source lacks. whole: the pass runs to the
    // end now; otherwise it runs as advance() and finish() (or the first question that
    // needs every page) drive it, and the pages found so far can be made meanwhile.
    Pagination(const Layout& layout, const QSizeF& paperTwips, bool whole = true);
    ~Pagination();
    Pagination(Pagination&&) noexcept;
    Pagination& operator=(Pagination&&) noexcept;

    const QSizeF& paper() const { return paper_; }
    // The pass for about that long; true once every page is found.
    bool advance(int milliseconds) const;
    void finish() const;
    bool complete() const;
    // The pages that are whole so far (every page once complete).
    int pagesReady() const;
    int pageCount() const;  // finishes the pass first
    // Page index (0 = the first), made afresh. While the pass is not complete, "%P"
    // shows as "…".
    Page page(int index) const;
    // Every page (what tests read).
    Document document() const;

private:
    QSizeF paper_;
    std::unique_ptr<Paginator> paginator_;
};

class Layout {
public:
    // name: the layout's own name (also the preview window's objectName);
    // title: the preview window's caption.
    Layout(const QString& name, const QString& title);
    virtual ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    const QString& name() const { return name_; }
    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    void setReportWidth(int twips) { reportWidth_ = twips; }
    int reportWidth() const { return reportWidth_; }
    // Default 1440 on every side.
    void setMargins(int left, int top, int right, int bottom);
    int leftMargin() const { return left_; }
    int topMargin() const { return top_; }
    int rightMargin() const { return right_; }
    int bottomMargin() const { return bottom_; }
    void setDefaultFont(const Font& font) { defaultFont_ = font; }
    const Font& defaultFont() const { return defaultFont_; }
    // Paper of PDF files and the preview's first choice; unless set, the paper that
    // printing would use (defaultPaper()).
    void setPageSize(const QPageSize& size) { pageSize_ = size; }
    QPageSize pageSize() const { return pageSize_ ? *pageSize_ : defaultPaper(); }
    // The preview window's size when it opens (twips); empty: a size of its own.
    void setPreviewSize(const QSize& twips) { previewSize_ = twips; }
    QSize previewSize() const { return previewSize_; }

    // The five sections: "Section4" report header (once, at the top of the first page),
    // "Section2" page header (every page), "Section1" detail (once per row of the data
    // source; once when there is no data source), "Section3" page footer (at the foot
    // of every page), "Section5" report footer (once, after the last row).
    // By name (without regard to case; throws Error when there is none) or by kind.
    Section& section(const QString& name);
    const Section& section(const QString& name) const;
    Section& section(SectionKind kind);
    const Section& section(SectionKind kind) const;

    // The rows the detail repeats over: a compact copy of the snapshot, or rows read
    // straight from a cursor. The data member is kept as given (recordsets have one
    // member, the empty name).
    void setDataSource(const db::Recordset& rows, const QString& dataMember = {});
    void setDataSource(Rows&& rows, const QString& dataMember = {});
    void clearDataSource();
    const Rows* dataSource() const { return source_ ? &*source_ : nullptr; }
    const QString& dataMember() const { return dataMember_; }

    // Lays the report out on paper of that size (twips), the layout's page size when
    // none is given. Throws Error for a data field the data source lacks.
    Document paginate() const;
    Document paginate(const QSizeF& paperTwips) const;

    // Draws one page of a document; scale is device units per twip.
    static void drawPage(QPainter& painter, const Page& page, double scale);
    // Lays the report out for the printer's paper and prints every page. False (and the
    // reason) when the printer cannot be started or the print system refuses the job.
    // laidOut: a pagination already made, used when it is on the printer's paper.
    bool print(QPrinter& printer, QString* error = nullptr, const Pagination* laidOut = nullptr) const;
    // Writes the report as a PDF file on the layout's page size; throws Error when the
    // file cannot be written.
    void exportPdf(const QString& path) const;

    // Shows the report in a modal preview window (prompts::showModal), from which the
    // user prints it; returns when the window is closed. The report is laid out, with the
    // wait cursor, before the window opens, so layout errors are thrown then.
    int show(QWidget* parent = nullptr);

private:
    // print() without its file handling: draws every page on the printer.
    bool printPages(QPrinter& printer, QString* error, const Pagination* laidOut) const;
    QString name_;
    QString title_;
    int reportWidth_ = 8010;
    int left_ = 1440, top_ = 1440, right_ = 1440, bottom_ = 1440;
    Font defaultFont_;
    std::optional<QPageSize> pageSize_;
    QSize previewSize_;
    std::vector<std::unique_ptr<Section>> sections_;
    std::optional<Rows> source_;
    QString dataMember_;
};

// Paper size of a printer in twips.
QSizeF paperTwips(const QPrinter& printer);

}  // namespace report
