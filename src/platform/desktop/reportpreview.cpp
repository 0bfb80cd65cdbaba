/*
 * Shows a report's pages in a scrolling dialog and prints them. PreviewWindow owns the printer,
 * the Pagination for the printer's paper and a small most-recently-used cache of built pages.
 * PageView, the scroll area inside it, asks the window for the page size at the current zoom, the
 * number of pages found so far and each page it paints, so only pages in view are built. A
 * zero-interval timer keeps counting pages between events, widening the scroll range and the page
 * box as it goes. Zoom changes go through setZoom. The chosen fit mode is kept in the view so that
 * a resize applies it again.
 */
#include "platform/desktop/reportpreview.h"

#include "platform/desktop/prompts.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPaintEvent>
#include <QPrintDialog>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace report {

namespace {
constexpr int kMargin = 12;  // pixels around and between the pages
// The most built pages kept in cache_; older ones are built again when scrolled back into view.
constexpr int kCachedPages = 12;
// Every zoom passes through setZoom, which clamps it to this range.
constexpr double kMinZoom = 0.1, kMaxZoom = 8;
}  // namespace

// The pages one under the other, centred; only those in view are made and drawn.
class PageView : public QAbstractScrollArea {
public:
    explicit PageView(PreviewWindow& w) : QAbstractScrollArea(&w), w_(w) {
        setObjectName(QStringLiteral("pages"));
        setBackgroundRole(QPalette::Dark);
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    enum class Fit { None, Width, Page };
    // The zoom a resize applies again; zoomIn and zoomOut set None so a resize keeps the chosen
    // zoom.
    Fit fit = Fit::Width;

    // From one page's top to the next: the page height plus one margin.
    double pitch() const { return w_.pagePixels().height() + kMargin; }

    // The content is one page wide plus a margin on each side, and n pitches plus a top margin
    // high. For example, 3 pages 1100 px high give 3 × 1112 + 12 = 3348 px, so the vertical
    // maximum is 3348 less the viewport height. n is at least 1 so the range is never below one
    // page.
    void updateRanges() {
        const QSizeF page = w_.pagePixels();
        const int n = std::max(1, w_.shownPages());
        const double width = page.width() + 2 * kMargin;
        const double height = n * pitch() + kMargin;
        horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(width)) - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(height)) - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(std::max(1, int(page.height() / 20)));
        horizontalScrollBar()->setSingleStep(std::max(1, int(page.width() / 20)));
        viewport()->update();
    }

    // The page's left edge in the viewport.
    double left() const {
        const double page = w_.pagePixels().width();
        const double room = viewport()->width();
        // Centred when the page and both margins fit; otherwise it scrolls horizontally, starting
        // one margin in.
        return page + 2 * kMargin <= room ? (room - page) / 2 : kMargin - horizontalScrollBar()->value();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(viewport());
        const QSizeF page = w_.pagePixels();
        const int n = w_.shownPages();
        const double top = verticalScrollBar()->value();
        // The first page that can reach into view. With top 2300 and pitch 1112, (2300 − 12) /
        // 1112 = 2.06 gives page 2, and pages 0 and 1 are never asked for.
        const int first = std::max(0, int((top - kMargin) / pitch()));
        // Paper units to device pixels: 1440 units per inch, times the zoom and the screen's dots
        // per inch.
        const double scale = w_.zoom_ * logicalDpiY() / 1440.0;
        for (int p = first; p < n; ++p) {
            const QRectF r(left(), kMargin + p * pitch() - top, page.width(), page.height());
            // Pages lie in order, so once one starts below the exposed area, none after it can
            // show.
            if (r.top() > event->rect().bottom()) break;
            if (!r.intersects(event->rect())) continue;
            painter.fillRect(r.translated(3, 3), palette().shadow());
            painter.fillRect(r, Qt::white);
            // Saved and restored so one page's clip and origin do not carry over to the next.
            painter.save();
            painter.setClipRect(r);
            painter.translate(r.topLeft());
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            Layout::drawPage(painter, w_.page(p), scale);
            painter.restore();
        }
    }
    // fitWidth and fitPage end in setZoom, which updates the ranges itself, so only the None case
    // calls updateRanges directly.
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        if (fit == Fit::Width)
            w_.fitWidth();
        else if (fit == Fit::Page)
            w_.fitPage();
        else
            updateRanges();
    }
    // The offsets are ignored: every position is worked out from the scroll bars' values, so the
    // whole viewport is repainted.
    void scrollContentsBy(int, int) override {
        viewport()->update();
        w_.syncPageBox();
    }

private:
    PreviewWindow& w_;
};

namespace {
// Valid because view_ is only ever set to a PageView, in the constructor.
PageView* pageView(QAbstractScrollArea* v) { return static_cast<PageView*>(v); }
}  // namespace

// The printer's paper is set before layOut, which paginates for paperTwips(printer_). The view is
// built later, so countOn and syncPageBox must allow view_ and pageBox_ to be null.
PreviewWindow::PreviewWindow(const Layout& layout, QWidget* parent)
    : QDialog(parent), layout_(layout), printer_(QPrinter::HighResolution) {
    setObjectName(layout.name());
    setWindowTitle(layout.title());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    printer_.setPageSize(layout.pageSize());
    printer_.setPageOrientation(QPageLayout::Portrait);
    printer_.setFullPage(true);
    printer_.setDocName(layout.title());
    layOut();

    auto* bar = new QToolBar(this);
    bar_ = bar;
    bar->setObjectName(QStringLiteral("tools"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The button the bar shows for commands it has no room for has no name of its own.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setAccessibleName(QStringLiteral("More commands"));
        more->setToolTip(QStringLiteral("More commands"));
    }
    // Makes a toolbar action with an object name, an optional shortcut and a connection to a slot
    // on this window.
    auto add = [&](const QString& name, const QString& text, auto slot, const QKeySequence& key = {}) {
        QAction* a = bar->addAction(text);
        a->setObjectName(name);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("actPrint"), QStringLiteral("Print"), &PreviewWindow::printDialog, QKeySequence::Print);
    add(QStringLiteral("actPageSetup"), QStringLiteral("Page Setup"), &PreviewWindow::pageSetup);
    bar->addSeparator();
    add(QStringLiteral("actFitWidth"), QStringLiteral("Fit Width"), &PreviewWindow::fitWidth);
    add(QStringLiteral("actFitPage"), QStringLiteral("Whole Page"), &PreviewWindow::fitPage);
    add(QStringLiteral("actZoomOut"), QStringLiteral("Zoom Out"), &PreviewWindow::zoomOut, QKeySequence::ZoomOut);
    add(QStringLiteral("actZoomIn"), QStringLiteral("Zoom In"), &PreviewWindow::zoomIn, QKeySequence::ZoomIn);
    bar->addSeparator();
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    pageBox_->setAccessibleName(QStringLiteral("Page"));
    // valueChanged fires only on Enter or when focus leaves, so typing "12" does not jump to page
    // 1 first.
    pageBox_->setKeyboardTracking(false);
    bar->addWidget(new QLabel(QStringLiteral(" Page "), bar));
    bar->addWidget(pageBox_);
    ofPages_ = new QLabel(bar);
    ofPages_->setObjectName(QStringLiteral("ofPages"));
    bar->addWidget(ofPages_);
    bar->addSeparator();
    add(QStringLiteral("actClose"), QStringLiteral("Close"), &QDialog::reject);

    view_ = new PageView(*this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(bar);
    box->addWidget(view_, 1);
    // The box counts from 1, while showPage counts from 0.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) { showPage(page - 1); });

    // The layout's own window size where it has one; otherwise one page wide at the
    // paper's size and most of the screen high. Never so narrow that the toolbar hides a
    // command behind its overflow button where the screen has room: measured with the
    // page count shown (it widens the bar), and widened as the count grows.
    syncPageBox();
    // previewSize is in the same 1440-per-inch units. For example, a width of 11520 is 8 inches,
    // which is 768 px at 96 dpi.
    const QSize size = layout.previewSize();
    const QRect screen =
        (parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    int width = 0, height = 0;
    if (size.isValid() && !size.isEmpty()) {
        width = size.width() * logicalDpiX() / 1440;
        height = size.height() * logicalDpiY() / 1440;
    } else {
        // One page wide at zoom 1, plus both margins, the vertical scroll bar and 8 px.
        width = int(pages_->paper().width() * logicalDpiX() / 1440) + 2 * kMargin +
                view_->verticalScrollBar()->sizeHint().width() + 8;
        height = screen.height() * 9 / 10;
    }
    // The toolbar's preferred width plus 24 px, so that no command starts hidden in the overflow
    // menu.
    width = std::max(width, bar->sizeHint().width() + 24);
    resize(std::min(width, screen.width()), std::min(height, screen.height()));
    // Runs after the resize, so the zoom is worked out from the viewport width that the resize
    // gave.
    fitWidth();
    view_->setFocus();  // Page Up and Page Down turn the pages at once
}

PreviewWindow::~PreviewWindow() = default;

// Builds a new Pagination for the printer's current paper and advances it only until one page is
// ready. The cache and made_ are cleared because they belong to the old layout. The timer is
// created once and reused on each new layout.
void PreviewWindow::layOut() {
    {
        const prompts::BusyCursor busy;
        pages_ = std::make_unique<Pagination>(layout_, paperTwips(printer_), false);
        while (pages_->pagesReady() < 1) pages_->advance(0);  // just until the first page is found
    }
    cache_.clear();
    made_ = 0;
    if (!counting_) {
        counting_ = new QTimer(this);
        // Interval 0: it fires whenever the event loop is idle, so counting takes turns with
        // painting and input.
        counting_->setInterval(0);
        connect(counting_, &QTimer::timeout, this, &PreviewWindow::countOn);
    }
    if (pages_->complete()) {
        counting_->stop();
        unsetCursor();
    } else {
        counting_->start();
        setCursor(Qt::BusyCursor);  // still counting; the pages in view can be read meanwhile
    }
}

// One step of counting. advance(40) returns true when the count is done. The ranges and page box
// are refreshed after every step so that newly found pages can be reached.
void PreviewWindow::countOn() {
    const bool done = pages_->advance(40);
    if (done) {
        counting_->stop();
        unsetCursor();
        cache_.clear();  // their page count showed "…"
    }
    if (view_) pageView(view_)->updateRanges();
    syncPageBox();
}

// Only the pages found so far, unlike pageCount, which asks the Pagination for the total.
int PreviewWindow::shownPages() const { return pages_ ? pages_->pagesReady() : 0; }

Document PreviewWindow::document() { return pages_->document(); }

int PreviewWindow::pageCount() const { return pages_ ? pages_->pageCount() : 0; }

// A hit is moved to the front. A miss builds the page, puts it in front, counts it in made_ and
// drops the oldest page beyond kCachedPages. paintEvent uses the reference at once, because a
// later call that erases from the middle of the deque invalidates it.
const Page& PreviewWindow::page(int index) {
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->first != index) continue;
        if (it != cache_.begin()) {
            auto hit = std::move(*it);
            cache_.erase(it);
            cache_.push_front(std::move(hit));
        }
        return cache_.front().second;
    }
    cache_.emplace_front(index, pages_->page(index));
    ++made_;
    if (cache_.size() > kCachedPages) cache_.pop_back();
    return cache_.front().second;
}

// Paper size in 1440-per-inch units × zoom × dpi / 1440. For example, 11906 units at 96 dpi and
// zoom 1 gives about 793.7 px.
QSizeF PreviewWindow::pagePixels() const {
    const QSizeF paper = pages_->paper();
    return QSizeF(paper.width() * zoom_ * logicalDpiX() / 1440, paper.height() * zoom_ * logicalDpiY() / 1440);
}

int PreviewWindow::currentPage() const {
    if (!view_) return 0;
    const double pitch = pageView(view_)->pitch();
    // The page that fills the most of the view's upper half.
    const double at = view_->verticalScrollBar()->value() + view_->viewport()->height() / 4.0;
    // With scroll value 1000, viewport height 800 and pitch 1112, at = 1200 and the result is page
    // 1. The result is clamped to the pages found.
    return std::clamp(int(at / pitch), 0, std::max(0, shownPages() - 1));
}

void PreviewWindow::syncPageBox() {
    if (!pageBox_) return;
    // Without the blocker, setValue would emit valueChanged and showPage would scroll the view
    // back.
    const QSignalBlocker quiet(pageBox_);
    pageBox_->setRange(1, std::max(1, shownPages()));
    pageBox_->setValue(currentPage() + 1);
    ofPages_->setText(pages_->complete() ? QStringLiteral(" of %1 ").arg(shownPages())
                                         : QStringLiteral(" of %1%2 ").arg(shownPages()).arg(QChar(0x2026)));
    keepToolbarWhole();
}

// Widens the window by the amount the toolbar is short of its preferred width. The new width is
// capped at the screen width less the frame's decoration.
void PreviewWindow::keepToolbarWhole() {
    if (!bar_ || !isVisible()) return;  // the opening size allows for the bar
    const int short_ = bar_->sizeHint().width() - bar_->width();
    if (short_ <= 0) return;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect room = s->availableGeometry();
    const int wider = std::min(width() + short_, room.width() - (frameGeometry().width() - QDialog::width()));
    if (wider <= width()) return;
    resize(wider, QDialog::height());
    // Kept on the screen when it grows past its right edge.
    if (frameGeometry().right() > room.right())
        move(std::max(room.left(), x() - (frameGeometry().right() - room.right())), y());
}

// Keeps the same fraction of a page at the top. For example, scroll value 2224 at pitch 1112 is
// 2.0 pages; at double zoom with pitch 2212, the new value is 4424.
void PreviewWindow::setZoom(double zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // The same place of the same page stays in view.
    const double pitch = pageView(view_)->pitch();
    const double at = pitch > 0 ? view_->verticalScrollBar()->value() / pitch : 0;
    zoom_ = zoom;
    // The ranges must grow first, or the scroll bar would clamp the new value to the old maximum.
    pageView(view_)->updateRanges();
    view_->verticalScrollBar()->setValue(int(std::lround(at * pageView(view_)->pitch())));
    syncPageBox();
}

void PreviewWindow::fitWidth() {
    pageView(view_)->fit = PageView::Fit::Width;
    const double room = view_->viewport()->width() - 2 * kMargin;
    const double page = pages_->paper().width() * logicalDpiX() / 1440;
    // Skipped while the viewport is narrower than its margins, or when the paper has no width.
    if (page > 0 && room > 0) setZoom(room / page);
}

void PreviewWindow::fitPage() {
    pageView(view_)->fit = PageView::Fit::Page;
    const double w = (view_->viewport()->width() - 2 * kMargin) / (pages_->paper().width() * logicalDpiX() / 1440);
    const double h = (view_->viewport()->height() - 2 * kMargin) / (pages_->paper().height() * logicalDpiY() / 1440);
    // Takes the smaller ratio so that both the width and the height fit.
    if (w > 0 && h > 0) setZoom(std::min(w, h));
}

void PreviewWindow::zoomIn() {
    pageView(view_)->fit = PageView::Fit::None;
    // Steps by 25%; setZoom clamps the result to the allowed range.
    setZoom(zoom_ * 1.25);
}

void PreviewWindow::zoomOut() {
    pageView(view_)->fit = PageView::Fit::None;
    setZoom(zoom_ / 1.25);
}

void PreviewWindow::showPage(int page) {
    // The count may have been finished outside the timer (a print counts every page):
    // the scroll range must reach the pages counted before a page is scrolled to.
    if (pages_->complete() && counting_ && counting_->isActive())
        countOn();
    else
        pageView(view_)->updateRanges();
    page = std::clamp(page, 0, std::max(0, shownPages() - 1));
    // A page's top lies one margin below p × pitch, so the margin above it stays in view.
    view_->verticalScrollBar()->setValue(int(std::lround(page * pageView(view_)->pitch())));
    syncPageBox();
}

void PreviewWindow::updatePreview() {
    if (paperTwips(printer_) == pages_->paper()) return;  // the same paper: the same pages
    // Taken before the new layout so that the same page number is shown afterwards.
    const int at = currentPage();
    layOut();
    pageView(view_)->updateRanges();
    if (pageView(view_)->fit == PageView::Fit::Width)
        fitWidth();
    else if (pageView(view_)->fit == PageView::Fit::Page)
        fitPage();
    showPage(at);
}

void PreviewWindow::pageSetup() {
    QPageSetupDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Restores the full-page setting that the constructor gives the printer.
    printer_.setFullPage(true);
    try {
        updatePreview();
    } catch (const db::Error& e) {
        prompts::inform(e.description());
    }
}

void PreviewWindow::printDialog() {
    QPrintDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    try {
        updatePreview();  // another paper chosen: the preview shows what printed
    } catch (const db::Error& e) {
        prompts::inform(e.description());
        return;
    }
    // Reached only when the pages match the printer's paper.
    print();
}

// The busy cursor ends with its block, before any message is shown.
bool PreviewWindow::print() {
    QString error;
    bool printed = false;
    {
        const prompts::BusyCursor busy;
        try {
            // Passes the pagination so that the print can use the layout already made.
            printed = layout_.print(printer_, &error, pages_.get());
        } catch (const db::Error& e) {
            error = e.description();
        }
    }
    if (!printed) {
        // Said, and the preview stays open for another try.
        prompts::inform(error);
        return false;
    }
    accept();
    return true;
}

}  // namespace report
