/*
 * Tests where the main window opens and how its last place is kept across starts. A table test
 * feeds windowplace::fit lists of screens, a frame margin and a remembered rectangle, and checks
 * each result with its frame added lies on one screen. The fixture tests start and close
 * mdiMainForm in this process. Two desk workers run it in child processes instead: one on the
 * offscreen platform with a configured screen size, scale and font, and one on a virtual X server
 * under a window manager that frames its windows. Each worker sends lines through desk.tell that
 * the parent reads back with desk.next in the same order, so both sides must change together.
 */
#include "core/globals.h"
#include "program/mdiMainForm.h"
#include "program/windowplace.h"
#include "support/desks.h"
#include "support/fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Destroys at once the objects queued for deferred deletion. The tests run no event loop, so
// without this a closed form would stay loaded and the isLoaded checks after closing would fail.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Pure cases for fit, with no window. The laptop's available area is 728 high, and the frame adds
// 4 on the left, right and bottom and 28 on top. With nothing kept, the client area is therefore
// 4,28 at 1358 × 696.
TEST(WindowPlace, OpensInsideAScreenThatIsStillThere) {
    const QRect laptop(0, 0, 1366, 728);  // 1366 × 768 less a panel of 40
    const QRect right(1366, 0, 1920, 1080);
    const QMargins frame(4, 28, 4, 4);
    struct Case {
        const char* what;
        QList<QRect> screens;
        std::optional<QRect> remembered;
        // Worked: a place at y 400 that is 500 high has its frame bottom at 904 on a 728 screen;
        // moved up to y 224, its frame ends at 224 + 500 + 4 = 728. A window 760 high is cut to
        // 728 - 28 - 4 = 696 and set at 4,28, so its frame starts at the screen's corner.
        QRect expected;
    } cases[] = {
        {"nothing kept: the whole of the starting screen", {laptop}, std::nullopt, laptop.marginsRemoved(frame)},
        {"a place on the screen comes back as it was", {laptop}, QRect(100, 80, 900, 500), QRect(100, 80, 900, 500)},
        {"a place running off the bottom is moved up", {laptop}, QRect(100, 400, 900, 500), QRect(100, 224, 900, 500)},
        {"a window taller than the screen is shrunk to it", {laptop}, QRect(0, 0, 1100, 760), QRect(4, 28, 1100, 728 - 32)},
        {"a place on the second screen stays there", {laptop, right}, QRect(1500, 100, 800, 600), QRect(1500, 100, 800, 600)},
        {"the second screen is gone: the starting screen", {laptop}, QRect(1500, 100, 800, 600), laptop.marginsRemoved(frame)},
        {"only a corner on the screen: the starting screen", {laptop}, QRect(1200, 600, 800, 600), laptop.marginsRemoved(frame)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect got = windowplace::fit(c.screens, frame, c.remembered, 0);
        EXPECT_EQ(got, c.expected);
        bool onAScreen = false;
        // In every case, the result with its frame added must lie wholly inside one screen. For
        // example, 1500,100 at 800 × 600 grows to 1496,72 at 808 × 632, which is inside the right
        // screen starting at x 1366.
        for (const QRect& s : c.screens) onAScreen = onAScreen || s.contains(got.marginsAdded(frame));
        EXPECT_TRUE(onAScreen);
    }
}

// Runs the real main form in this process. Each test gets its own instance lock under the test
// directory and a do-nothing end-of-program hook, which TearDown sets back to null. The
// open-window count and the backup path are reset before each test.
class MainWindowPlace : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        qputenv("QUORVEL_INSTANCE_LOCK", QDir(dir()).filePath("instance.lock").toUtf8());
        app::setEndProgramHook([] {});
        app::HotelSettings.backupPath.clear();
        app::OpenWindowCount = 0;
    }
    // Unloads a form that a failed assertion may have left open, and flushes its deletion before
    // the base fixture tears down.
    void TearDown() override {
        if (mdiMainForm::isLoaded()) mdiMainForm::unload();
        flushDeletes();
        app::setEndProgramHook(nullptr);
        QuorvelTest::TearDown();
    }
    // processEvents lets the events queued by start run before the caller reads the form's
    // geometry.
    mdiMainForm& start() {
        mdiMainForm::start();
        QCoreApplication::processEvents();
        return mdiMainForm::instance();
    }
    // The assertion after the flush relies on close() having queued the form's deletion. The next
    // start then finds the place the window had when it was closed.
    void closeMain() {
        mdiMainForm::instance().close();
        flushDeletes();
        ASSERT_FALSE(mdiMainForm::isLoaded());
    }
    // The status bar's rectangle is built from its top-left mapped to global coordinates plus its
    // own size, so it compares with the screen's available area in the same coordinates as the
    // frame.
    static void expectInside(const mdiMainForm& m) {
        const QRect screen = m.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(m.frameGeometry())) << "frame outside the screen";
        const QRect status(m.StatusBar1->mapToGlobal(QPoint(0, 0)), m.StatusBar1->size());
        EXPECT_TRUE(m.StatusBar1->isVisible());
        EXPECT_TRUE(screen.contains(status)) << "status bar off the screen";
    }
};

// Sets the client geometry, restarts and expects exactly that geometry back. It then maximises,
// restarts and expects a maximised window whose normal geometry is still 60,50 at 500 × 400, so
// the normal place is kept apart from the maximised state.
TEST_F(MainWindowPlace, ComesBackAtTheSizePlaceAndStateItWasClosedWith) {
    mdiMainForm& first = start();
    expectInside(first);

    first.setGeometry(60, 50, 500, 400);
    QCoreApplication::processEvents();
    closeMain();
    mdiMainForm& again = start();
    EXPECT_EQ(again.geometry(), QRect(60, 50, 500, 400));
    EXPECT_FALSE(again.isMaximized());

    again.showMaximized();
    QCoreApplication::processEvents();
    closeMain();
    mdiMainForm& maximised = start();
    EXPECT_TRUE(maximised.isMaximized());
    EXPECT_EQ(maximised.normalGeometry(), QRect(60, 50, 500, 400));
    closeMain();

    // A place on a screen that is no longer there (or a store made by hand) is not used.
    for (const char* kept : {"5000,4000,500,400,0", "60,50,-5,400,0", "not a place"}) {
        SCOPED_TRACE(kept);
        // Each bad store is made the same way: remember writes a 1 × 1 place that is not
        // maximised, and its text 0,0,1,1,0 is swapped in the file named by QUORVEL_USER_REG. The
        // values swapped in are a place far off any screen, a negative width and text that is no
        // place at all.
        windowplace::remember({QRect(0, 0, 1, 1), false});
        QFile store(qEnvironmentVariable("QUORVEL_USER_REG"));
        ASSERT_TRUE(store.open(QIODevice::ReadOnly));
        QByteArray text = store.readAll();
        store.close();
        text.replace("0,0,1,1,0", kept);
        ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
        store.write(text);
        store.close();
        mdiMainForm& m = start();
        expectInside(m);
        // The fallback is the whole available area less the frame, as fit gives with nothing kept.
        // The margins come from this window's own frame and client geometry: left is geometry.left
        // - frame.left, and right is frame.right - geometry.right.
        EXPECT_EQ(
            m.geometry(),
            m.screen()->availableGeometry().marginsRemoved(QMargins(
                m.geometry().left() - m.frameGeometry().left(), m.geometry().top() - m.frameGeometry().top(),
                m.frameGeometry().right() - m.geometry().right(), m.frameGeometry().bottom() - m.geometry().bottom())));
        mdiMainForm::unload();
        flushDeletes();
    }
}

// A desk on the screens of a common laptop and of a large screen at twice the scale, with
// the desktop's font at its default size and at 14 points.
DESK_WORKER(mainWindowOnScreen) {
    // Runs in the child process that DeskProcess starts, with its instance lock file placed in the
    // desk database's directory.
    const QString lock = QDir(QFileInfo(qEnvironmentVariable("QUORVEL_DESK_DB")).absolutePath()).filePath("desk.lock");
    qputenv("QUORVEL_INSTANCE_LOCK", lock.toUtf8());
    // The argument 14pt raises the application font before the form is built, so its layout is
    // measured with the larger font.
    if (desk.args.value(0) == "14pt") {
        QFont f = QApplication::font();
        f.setPointSizeF(14);
        QApplication::setFont(f);
    }
    app::setEndProgramHook([] {});
    mdiMainForm::start();
    QCoreApplication::processEvents();
    mdiMainForm& m = mdiMainForm::instance();
    const QRect screen = m.screen()->availableGeometry();
    const QRect status(m.StatusBar1->mapToGlobal(QPoint(0, 0)), m.StatusBar1->size());
    auto text = [](const QRect& r) {
        return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    desk.tell("screen " + text(screen));
    desk.tell("frame " + text(m.frameGeometry()));
    desk.tell("status " + text(status));
    // QString::arg on a double prints 1 and 2 without decimals, which is the exact text the parent
    // expects after "scale ".
    desk.tell(QStringLiteral("scale %1").arg(m.devicePixelRatioF()));
    // The calendar opens inside the frame, its buttons in view.
    app::UserAccessLevel = 3;
    m.runCommand(QStringLiteral("mnuRoomBookings"));
    QCoreApplication::processEvents();
    // The calendar's subwindow must lie within the MDI viewport. Otherwise its size, its minimum
    // size hint and the viewport size are sent, so the parent's failure message shows them.
    const bool inside = m.mdiArea()->viewport()->rect().contains(m.mdiArea()->activeSubWindow()->geometry());
    desk.tell(inside ? QStringLiteral("calendar inside")
                     : QStringLiteral("calendar outside %1x%2 min %3x%4 area %5x%6")
                           .arg(m.mdiArea()->activeSubWindow()->width())
                           .arg(m.mdiArea()->activeSubWindow()->height())
                           .arg(m.mdiArea()->activeSubWindow()->minimumSizeHint().width())
                           .arg(m.mdiArea()->activeSubWindow()->minimumSizeHint().height())
                           .arg(m.mdiArea()->viewport()->width())
                           .arg(m.mdiArea()->viewport()->height()));
    mdiMainForm::unload();
    return 0;
}

// Each case writes its own offscreen screen config, screens-1.json, screens-2.json and so on, and
// starts the worker with it and QT_SCALE_FACTOR. At scale 2, a 2560 × 1440 screen reads as 1280 ×
// 720 in the window's pixels, and that is what the worker reports.
TEST_F(MainWindowPlace, FitsALaptopScreenAndALargeScreenAtTwiceTheScale) {
    const QString config = QDir(dir()).filePath("screens-%1.json");
    struct Case {
        const char* what;
        int width, height;
        const char* scale;
        const char* font;
        QRect screen;  // in the window's own (scaled) pixels
    } cases[] = {
        {"1366 x 768", 1366, 768, "1", "", QRect(0, 0, 1366, 768)},
        {"1366 x 768 at 14 points", 1366, 768, "1", "14pt", QRect(0, 0, 1366, 768)},
        {"2560 x 1440 at scale 2", 2560, 1440, "2", "", QRect(0, 0, 1280, 720)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = config.arg(++n);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                    .arg(c.width)
                    .arg(c.height)
                    .toUtf8());
        f.close();
        desks::DeskProcess desk(
            "mainWindowOnScreen", dbPath, {QString::fromLatin1(c.font)},
            {"QT_QPA_PLATFORM=offscreen:configfile=" + file, QStringLiteral("QT_SCALE_FACTOR=") + c.scale});
        // Reads the next line, which must start with the given name, and parses the four numbers
        // after it. A line of any other shape gives an empty QRect, so the comparisons fail
        // without reading past the list.
        auto rect = [&](const QString& name) {
            const QString line = desk.next();
            EXPECT_TRUE(line.startsWith(name + " ")) << line.toStdString() << "\n" << desk.errors().toStdString();
            const QStringList p = line.mid(name.size() + 1).split(' ');
            return p.size() == 4 ? QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()) : QRect();
        };
        const QRect screen = rect("screen");
        const QRect frame = rect("frame");
        const QRect status = rect("status");
        EXPECT_EQ(screen, c.screen);
        EXPECT_TRUE(screen.contains(frame)) << frame.bottom();
        EXPECT_TRUE(screen.contains(status)) << status.bottom();
        EXPECT_EQ(desk.next(), QStringLiteral("scale ") + c.scale);
        EXPECT_EQ(desk.next(), "calendar inside");
        EXPECT_EQ(desk.finish(), 0) << desk.errors().toStdString();
    }
}

// A desk on an X server with a window manager that frames its windows (openbox): the
// main window is framed only after it is shown, so its place is looked at once the frame
// is known. Each start tells where the frame and the window are once it is framed.
DESK_WORKER(mainWindowFramed) {
    const QString lock = QDir(QFileInfo(qEnvironmentVariable("QUORVEL_DESK_DB")).absolutePath()).filePath("desk.lock");
    qputenv("QUORVEL_INSTANCE_LOCK", lock.toUtf8());
    app::setEndProgramHook([] {});
    auto text = [](const QRect& r) {
        return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // Started, framed by the window manager and fitted to the screen.
    auto startFramed = [&]() -> mdiMainForm& {
        mdiMainForm::start();
        mdiMainForm& m = mdiMainForm::instance();
        // The loop polls every 20 ms, for at most 10 s, until the frame differs from the client
        // geometry, which means decorations are on. qWait keeps events flowing while it waits.
        QElapsedTimer waited;
        waited.start();
        while (m.frameGeometry() == m.geometry() && waited.elapsed() < 10000) QTest::qWait(20);
        QTest::qWait(800);  // the fit after the frame, and the window manager's answer to it
        return m;
    };
    auto report = [&](mdiMainForm& m) {
        desk.tell("screen " + text(m.screen()->availableGeometry()));
        desk.tell("frame " + text(m.frameGeometry()));
        desk.tell("window " + text(m.geometry()));
        desk.tell(QStringLiteral("maximised %1").arg(m.isMaximized() ? 1 : 0));
    };
    auto closeAndTellSaved = [&](mdiMainForm& m) {
        m.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The place is read back after the deferred delete, so it shows what closing stored: x y w
        // h, with " max" when maximised, or none.
        const std::optional<windowplace::Place> saved = windowplace::remembered();
        desk.tell("saved " + (saved ? text(saved->normal) + (saved->maximised ? " max" : "") : QStringLiteral("none")));
    };
    // There are three starts: a plain one, one maximised before closing, and one that should come
    // back maximised. The parent reads four report lines per start and a saved line after each of
    // the first two.
    mdiMainForm& first = startFramed();
    report(first);
    closeAndTellSaved(first);
    mdiMainForm& again = startFramed();
    report(again);
    again.showMaximized();
    QTest::qWait(800);
    closeAndTellSaved(again);
    mdiMainForm& maximised = startFramed();
    report(maximised);
    mdiMainForm::unload();
    return 0;
}

// For each screen size, starts a virtual X server and a window manager and runs the framed worker
// against them. The test is skipped where either program is missing.
TEST_F(MainWindowPlace, UnderAWindowManagerTheWholeFrameIsOnTheScreenAndComesBackThere) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (xvfb.isEmpty() || openbox.isEmpty())
        GTEST_SKIP() << "Xvfb and openbox are not installed (scripts/install-deps)";
    for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        // Each screen starts with nothing kept.
        QFile::remove(QDir::cleanPath(QFileInfo(dbPath).absoluteDir().absoluteFilePath("../user.reg")));
        // The X server tells the display it took on a pipe of its own (-displayfd).
        QProcess server;
        // -displayfd 1 makes the server write its display number to stdout once it is listening.
        // Reading goes on until a newline arrives, each wait lasting up to 10 s.
        server.start(xvfb, {"-displayfd", "1", "-screen", "0",
                            QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), "-nolisten", "tcp"});
        ASSERT_TRUE(server.waitForStarted());
        QByteArray number;
        while (!number.contains('\n') && server.waitForReadyRead(10000)) number += server.readAllStandardOutput();
        const QString display = ":" + QString::fromLatin1(number.trimmed());
        ASSERT_GT(number.trimmed().size(), 0) << server.readAllStandardError().toStdString();
        QProcess manager;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        manager.setProcessEnvironment(env);
        manager.start(openbox, {"--sm-disable"});
        ASSERT_TRUE(manager.waitForStarted());
        // Ready once it names itself on the root window; a loaded machine (the whole suite
        // in three locales at once) may take a while to get it there.
        bool ready = false;
        QElapsedTimer waited;
        waited.start();
        while (!ready && manager.state() == QProcess::Running && waited.elapsed() < 60000) {
            QProcess probe;
            probe.setProcessEnvironment(env);
            probe.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            probe.waitForFinished();
            ready = probe.readAllStandardOutput().contains("window id");
            if (!ready) QThread::msleep(50);
        }
        ASSERT_TRUE(ready) << "openbox did not start in " << waited.elapsed() << " ms"
                           << (manager.state() == QProcess::Running ? "" : ", it ended: ")
                           << manager.readAllStandardError().toStdString();

        // xcb is used so the real window manager frames the window. The first lines of each start
        // come only after the worker's frame wait of up to 10 s plus 0.8 s.
        desks::DeskProcess desk("mainWindowFramed", dbPath, {},
                                {"QT_QPA_PLATFORM=xcb", "QUORVEL_TEST_X11=1", "DISPLAY=" + display});
        auto rect = [&](const QString& name) {
            const QString line = desk.next(20000);
            EXPECT_TRUE(line.startsWith(name + " ")) << line.toStdString() << "\n" << desk.errors().toStdString();
            const QStringList p = line.mid(name.size() + 1).split(' ');
            return p.size() >= 4 ? QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()) : QRect();
        };
        for (int start = 0; start < 3; ++start) {
            SCOPED_TRACE(start);
            const QRect screen = rect("screen");
            const QRect frame = rect("frame");
            const QRect window = rect("window");
            const QString maximised = desk.next();
            EXPECT_EQ(screen.size(), size);
            EXPECT_TRUE(screen.contains(frame))
                << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            // A client area that starts below the frame's top shows there is a title bar, so the
            // window was framed.
            EXPECT_GT(window.top(), frame.top()) << "no title bar: not framed";
            if (start < 2) {
                EXPECT_EQ(maximised, "maximised 0");
                // The place kept is the place shown, and the next start shows it there.
                const QString saved = desk.next();
                // On the first start, the saved place must equal the window just reported. On the
                // second, the window was maximised before closing, so the line is compared with
                // itself and only its " max" ending is checked.
                EXPECT_EQ(saved, start == 0 ? QStringLiteral("saved %1 %2 %3 %4")
                                                  .arg(window.x())
                                                  .arg(window.y())
                                                  .arg(window.width())
                                                  .arg(window.height())
                                            : saved);
                if (start == 1) {
                    EXPECT_TRUE(saved.endsWith(" max")) << saved.toStdString();
                }
            } else {
                EXPECT_EQ(maximised, "maximised 1");
            }
        }
        EXPECT_EQ(desk.finish(), 0) << desk.errors().toStdString();
        // The window manager is stopped before the X server it runs on.
        manager.terminate();
        manager.waitForFinished();
        server.terminate();
        server.waitForFinished();
    }
}

}  // namespace
