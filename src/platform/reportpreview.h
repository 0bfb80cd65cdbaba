#pragma once
// The modal preview window of a report: Qt's print preview (zoom, page set-up, print)
// drawing the layout on whatever paper its printer holds. Its objectName is the
// layout's name, so a test's scripted responder recognises it.
#include "platform/report.h"

#include <QPrintPreviewDialog>

namespace report {

class PreviewWindow : public QPrintPreviewDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const Layout& layout, QWidget* parent = nullptr);

    const Layout& layout() const { return layout_; }
    // The report as this window lays it out, on its printer's paper.
    Document document();
    // The number of pages the preview shows.
    int pageCount() const;

public Q_SLOTS:
    // A print that failed keeps the preview open.
    void done(int result) override;

private:
    void paint(QPrinter* printer);

    const Layout& layout_;
    bool printFailed_ = false;
};

}  // namespace report
