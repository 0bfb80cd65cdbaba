#include "core/forms.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window whose box tidies its text when the focus leaves it, as the working windows'
// boxes do, and which notes when its own destructor has begun.
class TidyingWindow : public QDialog, public DefaultInstance<TidyingWindow> {
public:
    TidyingWindow() {
        box = new QLineEdit(this);
        other = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(other);
        connect(box, &QLineEdit::editingFinished, this, [this] { finishedWhileWhole.push_back(whole); });
    }
    ~TidyingWindow() override { whole = false; }

    QLineEdit* box;
    QLineEdit* other;
    bool whole = true;
    static inline std::vector<bool> finishedWhileWhole;
};

TEST(Forms, AWindowUnloadedWithTheFocusInABoxFinishesTheBoxWhileTheWindowIsWhole) {
    TidyingWindow::finishedWhileWhole.clear();
    TidyingWindow& w = TidyingWindow::instance();
    w.show();
    QApplication::setActiveWindow(&w);
    w.box->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w.box->hasFocus());
    QTest::keyClicks(w.box, "smith");  // a change: leaving the box finishes it
    TidyingWindow::unload();
    EXPECT_FALSE(TidyingWindow::isLoaded());
    // Hiding moves the focus, and the box's handler runs then: on the whole window, not
    // on one whose destructor has already run.
    EXPECT_EQ(TidyingWindow::finishedWhileWhole, std::vector<bool>{true});
}

}  // namespace
