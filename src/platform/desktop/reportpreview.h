#pragma once
// The modal preview window of a report: its pages one under the other, opened at the
// page's width so the text can be read, with zoom, page set-up and Print. The report is
// laid out once for the printer's paper (report::Pagination): the window opens as soon
// as the first page is found and counts the rest while the user reads, and only the
// pages in view are drawn; a print on the same paper uses that layout, another paper
// lays it out again. Its objectName is the layout's name, so a test's scripted responder
// recognises it.
#include "platform/desktop/report.h"

#include <QDialog>
#include <QPrinter>

#include <deque>
#include <memory>
#include <utility>

class QAbstractScrollArea;
class QTimer;
class QAction;
class QLabel;
class QSpinBox;

class QToolBar;

namespace report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // Lays the report out (with the wait cursor); throws Error before any window opens.
    explicit PreviewWindow(const Layout& layout, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    const Layout& layout() const { return layout_; }
    QPrinter* printer() { return &printer_; }
    // The report as this window lays it out, on its printer's paper.
    Document document();
    // The number of pages of the report (waits for the count when it is still going on).
    int pageCount() const;
    // The pages the view holds so far: the report is counted while the first pages are
    // already on screen.
    int shownPages() const;
    // The page (0 = the first) shown at the top of the view, and the zoom (1 = the
    // paper's own size at the screen's resolution).
    int currentPage() const;
    double zoom() const { return zoom_; }
    // How many pages the window has made since it was laid out (for checks that it
    // makes only the pages in view).
    int pagesMade() const { return made_; }

public Q_SLOTS:
    // Lays the report out again when the printer's paper has changed since.
    void updatePreview();
    // Prints on the printer as it is set; a print that fails is said and the window
    // stays open; one that succeeds closes it (accepted). True when it printed.
    bool print();
    void fitWidth();
    void fitPage();
    void zoomIn();
    void zoomOut();
    void showPage(int page);  // 0 = the first

private:
    friend class PageView;
    void layOut();
    void countOn();
    void setZoom(double zoom);
    void pageSetup();
    void printDialog();
    void syncPageBox();
    void keepToolbarWhole();
    const Page& page(int index);
    QSizeF pagePixels() const;  // one page at the current zoom

    const Layout& layout_;
    QPrinter printer_;
    std::unique_ptr<Pagination> pages_;
    std::deque<std::pair<int, Page>> cache_;  // the last pages drawn
    int made_ = 0;
    double zoom_ = 1;
    QAbstractScrollArea* view_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* ofPages_ = nullptr;
    QToolBar* bar_ = nullptr;
    QTimer* counting_ = nullptr;
};

}  // namespace report
