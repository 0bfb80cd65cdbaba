#include "platform/reportpreview.h"

#include "platform/prompts.h"

#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace report {

PreviewWindow::PreviewWindow(const Layout& layout, QWidget* parent) : QPrintPreviewDialog(parent), layout_(layout) {
    setObjectName(layout.name());
    setWindowTitle(layout.title());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QPrinter* p = printer();
    p->setPageSize(layout.pageSize());
    p->setPageOrientation(QPageLayout::Portrait);
    p->setFullPage(true);
    p->setDocName(layout.title());
    const QSize size = layout.previewSize();
    if (size.isValid() && !size.isEmpty()) {
        int width = size.width() * logicalDpiX() / 1440;
        // Never so narrow that the toolbar hides its Print command behind its overflow button.
        if (const auto* bar = findChild<QToolBar*>()) width = std::max(width, bar->sizeHint().width() + 24);
        resize(width, size.height() * logicalDpiY() / 1440);
    }
    connect(this, &QPrintPreviewDialog::paintRequested, this, &PreviewWindow::paint);
}

Document PreviewWindow::document() { return layout_.paginate(paperTwips(*printer())); }

int PreviewWindow::pageCount() const {
    const auto* w = findChild<QPrintPreviewWidget*>();
    return w ? w->pageCount() : 0;
}

void PreviewWindow::paint(QPrinter* printer) {
    // Drawing the preview's own pages always starts; what fails here is a print. It is
    // said, and the preview stays open (Qt would close it as if it had printed).
    QString error;
    try {
        if (layout_.print(*printer, &error)) return;
    } catch (const db::Error& e) {
        error = e.description();
    }
    printFailed_ = true;
    prompts::inform(error);
    QTimer::singleShot(0, this, [this] { printFailed_ = false; });
}

void PreviewWindow::done(int result) {
    if (printFailed_) {
        printFailed_ = false;
        return;
    }
    QPrintPreviewDialog::done(result);
}

}  // namespace report
