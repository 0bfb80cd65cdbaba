// The booking windows on other desktops: a larger desktop font (captions, values and
// columns are not cut) and a dark palette (the fixed colours stay readable).
#include "bookings/calendarpictures.h"
#include "bookings/frmAssignRooms.h"
#include "bookings/frmGraphicalBookings.h"
#include "core/formparts.h"
#include "frontdesk/frmCheckInOut.h"
#include "frontdesk/frmCustomerProfiles.h"
#include "frontdesk/frmRoomCleaning.h"
#include "program/mdiMainForm.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QComboBox>
#include <QTableView>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QHash>
#include <QPushButton>

namespace {

// The desktop's font at a size, as a desktop setting gives it, for one test.
struct DesktopFont {
    QFont before = QApplication::font();
    explicit DesktopFont(double points) {
        QFont f = before;
        f.setPointSizeF(points);
        QApplication::setFont(f);
        QCoreApplication::processEvents();  // the windows already open take it
    }
    ~DesktopFont() {
        QApplication::setFont(before);
        QCoreApplication::processEvents();
    }
};

// A dark palette of the Fusion style, as a desktop in dark mode gives it; some give the
// buttons a lighter face than the window (a qt6ct dark scheme: #59595C).
struct DarkPalette {
    QPalette before = QApplication::palette();
    explicit DarkPalette(QColor button = QColor(0x45, 0x45, 0x47)) {
        QPalette p;
        p.setColor(QPalette::Window, QColor(0x53, 0x53, 0x55));
        p.setColor(QPalette::WindowText, Qt::white);
        p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
        p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
        p.setColor(QPalette::Text, Qt::white);
        p.setColor(QPalette::Button, button);
        p.setColor(QPalette::ButtonText, Qt::white);
        QApplication::setPalette(p);
    }
    ~DarkPalette() { QApplication::setPalette(before); }
};

// Every caption of the window's buttons and labels shown whole, and every column of its
// lists as wide as its heading and its texts where the list has room for them all.
void expectNothingCut(QWidget* window) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window) || b->text().isEmpty()) continue;
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove('&')) + 6)
            << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\"";
    }
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(window) || l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull()) continue;
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();
    }
    for (QTreeWidget* t : window->findChildren<QTreeWidget*>()) {
        if (!t->isVisibleTo(window)) continue;
        QCoreApplication::processEvents();
        int needed = 0;
        QList<int> columns;
        for (int c = 0; c < t->columnCount(); ++c) {
            if (t->isColumnHidden(c)) continue;
            columns << c;
            needed +=
                std::max(t->header()->sectionSizeHint(c), static_cast<const QAbstractItemView*>(t)->sizeHintForColumn(c));
        }
        if (needed > t->viewport()->width()) continue;  // no room: the list scrolls sideways
        for (int c : columns) {
            EXPECT_GE(t->columnWidth(c), t->header()->sectionSizeHint(c))
                << t->objectName().toStdString() << " column " << c;
            EXPECT_GE(t->columnWidth(c), static_cast<const QAbstractItemView*>(t)->sizeHintForColumn(c))
                << t->objectName().toStdString() << " column " << c;
        }
    }
}

class Desktop : public BookingWindowTest {
protected:
    void TearDown() override {
        frmGraphicalBookings::unload();
        flushDeletes();
        BookingWindowTest::TearDown();
    }
    mdiMainForm& main() {
        mdiMainForm& m = mdiMainForm::instance();
        if (!m.isVisible()) {
            m.resize(1366, 700);
            m.show();
        }
        return m;
    }
};

TEST(Contrast, HeadingsKeepTheirColourWhereItReadsAndAreLightenedWhereItDoesNot) {
    const QColor blue(0, 0, 192);
    EXPECT_NEAR(formparts::contrast(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(formparts::contrast(blue, QColor(0x53, 0x53, 0x55)), 1.56, 0.05);
    struct Case {
        QColor background;
        bool kept;
    } cases[] = {{Qt::white, true},
                 {QColor(0xef, 0xef, 0xef), true},
                 {QColor(0x53, 0x53, 0x55), false},
                 {QColor(0x2a, 0x2a, 0x2a), false},
                 {Qt::black, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background.name().toStdString());
        const QColor got = formparts::readableOn(blue, c.background);
        EXPECT_EQ(got == blue, c.kept);
        EXPECT_GE(formparts::contrast(got, c.background), 4.5);
        EXPECT_GT(got.blue(), got.red()) << "still a blue";
    }
}

// The calendar's key picture drawn on a white cell and on the faces of a light and a dark
// palette: its edge stands out from what is around it, and its plus from its disc.
TEST(Contrast, TheKeyPictureStandsOutFromItsBackgroundAndItsPlusFromItsDisc) {
    for (const QColor face :
         {QColor(Qt::white), QColor(0xef, 0xef, 0xef), QColor(0x53, 0x53, 0x55), QColor(0x59, 0x59, 0x5c)}) {
        SCOPED_TRACE(face.name().toStdString());
        QPalette palette;
        palette.setColor(QPalette::Window, face);
        palette.setColor(QPalette::Button, face);
        const QImage key = calendarpictures::key(formparts::faces(palette)).toImage();
        QImage on(key.size(), QImage::Format_RGB32);
        on.fill(face);
        QPainter(&on).drawImage(0, 0, key);
        const int mid = on.height() / 2;
        // The most standing-out pixel of the edge, left of the disc's middle, against the face.
        double edge = 0;
        for (int x = 0; x < 3; ++x) edge = std::max(edge, formparts::contrast(on.pixelColor(x, mid), face));
        EXPECT_GE(edge, 3.0);
        // The plus in the middle against the disc beside it.
        EXPECT_GE(formparts::contrast(on.pixelColor(on.width() / 2, mid), on.pixelColor(on.width() / 2 - 2, mid - 2)), 3.0);
    }
}

TEST_F(Desktop, TheBookingWindowsHeadingsAndBoxesReadOnADarkPalette) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        std::optional<DarkPalette> palette;
        if (dark) palette.emplace();
        frmRoomAvailability& w = openNew();
        for (QLabel* heading : {w.lblAvailability, w.lblBookingExtras}) {
            const QColor text = heading->palette().color(QPalette::WindowText);
            EXPECT_GE(formparts::contrast(text, heading->palette().color(QPalette::Window)), 4.5);
            if (!dark) {
                EXPECT_EQ(text, QColor(0, 0, 192));
            }
        }
        // The card boxes of a card payment: the palette's box colour under its text.
        w.cboPaymentMethod->setCurrentIndex(8);
        QLineEdit* card = w.txtNewPayment[1];
        EXPECT_FALSE(card->isReadOnly());
        EXPECT_GE(formparts::contrast(card->palette().color(QPalette::Base), card->palette().color(QPalette::Text)), 4.5);
        frmRoomAvailability::unload();
        flushDeletes();
    }
}

// What a part of a window looks like on the screen: its commonest colour (the face it is
// drawn on) and, of the other pixels, the one that stands out most from it (the ink).
struct Rendered {
    QColor face, ink;
};
Rendered rendered(QWidget* window, const QRect& area) {
    const QImage image = window->grab(area).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb face = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), face = it.key();
    Rendered r{QColor(face), QColor(face)};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (formparts::contrast(QColor(it.key()), r.face) > formparts::contrast(r.ink, r.face))
            r.ink = QColor(it.key());
    return r;
}
QRect areaIn(QWidget* window, QWidget* w, const QRect& r) { return QRect(w->mapTo(window, r.topLeft()), r.size()); }

// The fixed colours measured as drawn, on a light and two dark palettes: the calendar's
// day arrows stand out from their button (3 : 1, a control's picture), the booking
// window's headings and captions read on the tab page under them (4.5 : 1), and the
// legend's "Available" is the colour of the grid's free cells.
TEST_F(Desktop, FixedColoursStandOutFromWhatTheyAreDrawnOn) {
    addRoom("101", addRoomType("Double"));
    for (const int scheme : {0, 1, 2}) {
        SCOPED_TRACE(scheme);
        std::optional<DarkPalette> palette;
        if (scheme == 1) palette.emplace();
        if (scheme == 2) palette.emplace(QColor(0x59, 0x59, 0x5c));

        frmGraphicalBookings& calendar =
            main().openChild<frmGraphicalBookings>([](frmGraphicalBookings& w) { w.loadinitialdata(sysclock::today()); });
        QCoreApplication::processEvents();
        for (QPushButton* b : {calendar.cmdMinusDate7, calendar.cmdMinusDate, calendar.cmdPlusDate, calendar.cmdPlusDate7}) {
            const QSize icon = b->iconSize();
            const QRect centre(b->rect().center() - QPoint(icon.width() / 2, icon.height() / 2), icon);
            const Rendered r = rendered(&calendar, areaIn(&calendar, b, centre));
            EXPECT_GE(formparts::contrast(r.ink, r.face), 3.0)
                << b->objectName().toStdString() << " " << r.ink.name().toStdString() << " on "
                << r.face.name().toStdString();
        }
        // A free cell (the room's second day) and the legend's "Available".
        const QRect cell = calendar.flexBookings->visualRect(calendar.flexBookings->model()->index(0, 1));
        ASSERT_TRUE(cell.isValid());
        const QImage grid = calendar.flexBookings->viewport()->grab().toImage();
        const QColor free = grid.pixelColor(cell.right() - 3, cell.bottom() - 3);
        EXPECT_EQ(free, QColor(Qt::white));
        const QImage swatch = calendar.Shape5->grab().toImage();
        EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2), free);
        frmGraphicalBookings::unload();
        flushDeletes();

        frmRoomAvailability& w = openNew();
        w.resize(w.sizeHint().expandedTo(w.size()));
        QCoreApplication::processEvents();
        const QList<QWidget*> headings = {w.lblAvailability, w.lblBookingExtras};
        for (QWidget* heading : headings) {
            // The tab page that holds it, shown.
            for (QWidget* p = heading; p && p != &w; p = p->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                    tabs->setCurrentWidget(p);
            QCoreApplication::processEvents();
            ASSERT_TRUE(heading->isVisible()) << heading->objectName().toStdString();
            const Rendered r = rendered(&w, areaIn(&w, heading, heading->rect()));
            EXPECT_GE(formparts::contrast(r.ink, r.face), 4.5)
                << heading->objectName().toStdString() << " " << r.ink.name().toStdString() << " on "
                << r.face.name().toStdString();
        }
        for (QGroupBox* g : w.findChildren<QGroupBox*>()) {
            if (g->title().isEmpty() || !g->isVisible()) continue;
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.subControls = QStyle::SC_GroupBoxLabel;
            const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            const Rendered r = rendered(&w, areaIn(&w, g, label));
            EXPECT_GE(formparts::contrast(r.ink, r.face), 4.5)
                << g->objectName().toStdString() << " " << r.ink.name().toStdString() << " on "
                << r.face.name().toStdString();
        }
        frmRoomAvailability::unload();
        flushDeletes();
    }
}

TEST_F(Desktop, CaptionsValuesAndColumnsAreNotCutFromEightToFourteenPoints) {
    const qint64 type = addRoomType("JUNIPER DELUXE DOUBLE");
    addRoom("DOGWOOD GARDEN SUITE", type);
    addRoom("101", type);
    conn().insert("Customers", {"Title", "Firstname", "Surname", "Town"},
                  {"Mrs", "Bartholomew-Anne", "Featherstonehaugh-Wilberforce", "Kingston upon Thames"});
    for (const double points : {8.0, 9.0, 11.0, 14.0}) {
        SCOPED_TRACE(points);
        const DesktopFont font(points);
        // The bookings calendar, at the size it opens with.
        frmGraphicalBookings& calendar =
            main().openChild<frmGraphicalBookings>([](frmGraphicalBookings& w) { w.loadinitialdata(sysclock::today()); });
        QCoreApplication::processEvents();
        expectNothingCut(&calendar);
        const QFontMetrics bold(calendar.flexBookings->horizontalHeader()->font());
        EXPECT_GE(calendar.flexBookings->horizontalHeader()->sectionSize(0),
                  bold.horizontalAdvance(calendar.TextMatrix(0, 1)));
        frmGraphicalBookings::unload();
        flushDeletes();
        // The front desk's lists.
        expectNothingCut(&main().openChild<frmCheckInOut>([](frmCheckInOut& w) { w.loadinitialdata(1); }));
        expectNothingCut(&main().openChild<frmCustomerProfiles>([](frmCustomerProfiles& w) { w.loadinitialdata(); }));
        expectNothingCut(&main().openChild<frmRoomCleaning>([](frmRoomCleaning& w) { w.loadinitialdata(); }));
        frmCheckInOut::unload();
        frmCustomerProfiles::unload();
        frmRoomCleaning::unload();
        flushDeletes();

        // The booking window keeps the size it was given, or what its font needs.
        frmRoomAvailability& booking = openNew();
        QCoreApplication::processEvents();
        EXPECT_GE(booking.width(), formparts::scaled(650) - 1);
        expectNothingCut(&booking);
        // Its rooms dialog lists the free rooms with their whole names.
        booking.txtRooms->setText("2");
        frmAssignRooms& rooms = frmAssignRooms::instance();
        rooms.loadinitialdata(booking.bookingNo());
        rooms.show();
        QCoreApplication::processEvents();
        expectNothingCut(&rooms);
        frmAssignRooms::unload();
        frmRoomAvailability::unload();
        flushDeletes();
    }
}

}  // namespace
