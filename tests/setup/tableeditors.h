#pragma once
// Shared by the tests of the set-up table editors: seeding rows, driving the list,
// and checking that a cascade leaves no orphans.
#include "core/forms.h"
#include "core/globals.h"
#include "platform/database.h"
#include "support/fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QWidget>

namespace editortest {

inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Shows a window and makes it the active one, so focus moves as it does for a user.
inline void showActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    QCoreApplication::processEvents();
}

// A user's left click. The press first gives the focus by the widget's policy, as a
// real mouse does (events sent from a test are not spontaneous, so Qt would not).
inline void mouseClick(QWidget* w, QPoint pos = QPoint(-1, -1)) {
    if (pos == QPoint(-1, -1)) pos = w->rect().center();
    QWidget* target = w;
    while (target && !(target->focusPolicy() & Qt::ClickFocus) && !target->isWindow()) target = target->parentWidget();
    if (target && (target->focusPolicy() & Qt::ClickFocus)) target->setFocus(Qt::MouseFocusReason);
    const QPointF global = w->mapToGlobal(QPointF(pos));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

inline void keyClick(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Tab from the focused widget; returns the widget that has the focus then.
inline QWidget* tab() {
    keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget();
}

// Types text one key at a time.
inline void keyClicks(QWidget* w, const QString& text) {
    for (QChar c : text) keyClick(w, c.toUpper().unicode(), QString(c));
}

// The row whose column holds text (first match), or nullptr.
inline QTreeWidgetItem* row(QTreeWidget* list, int column, const QString& text) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(column) == text) return list->topLevelItem(i);
    return nullptr;
}

// A user's click on a row.
inline void click(QTreeWidget* list, QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    list->scrollToItem(item);
    const QRect r = list->visualItemRect(item);
    mouseClick(list->viewport(), r.center());
}

inline void clickHeader(QTreeWidget* list, int column) {
    QHeaderView* h = list->header();
    const int x = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
    mouseClick(h->viewport(), QPoint(x, h->height() / 2));
}

// The texts of a column from the top of the list down.
inline QStringList column(QTreeWidget* list, int c) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(c);
    return out;
}

// Moves the focus away from a box as a click elsewhere would.
inline void leave(QWidget* box, QWidget* to) {
    box->setFocus(Qt::MouseFocusReason);
    to->setFocus(Qt::MouseFocusReason);
}

class EditorTest : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        app::UserAccessLevel = app::Supervisor;
        app::HotelSettings.currencySymbol = QStringLiteral("\u00a3");
    }
    void TearDown() override {
        back();
        forms::unloadAll();
        flushDeletes();
        app::UserAccessLevel = 0;
        app::HotelSettings.currencySymbol.clear();
        QuorvelTest::TearDown();
    }

    template <class W>
    W& open() {
        W& w = W::instance();
        w.loadinitialdata();
        showActive(w);
        return w;
    }

    // The folder of the database file goes away for a moment (a blink), and comes back.
    void away() {
        folder_ = QFileInfo(dbPath).absolutePath();
        ASSERT_TRUE(QDir().rename(folder_, folder_ + ".away"));
    }
    void back() {
        if (!folder_.isEmpty() && QFileInfo::exists(folder_ + ".away")) QDir().rename(folder_ + ".away", folder_);
    }

    qint64 count(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p).toLongLong(); }
    QString text(const QString& sql, const db::Params& p = {}) { return db::toText(conn().scalar(sql, p)); }

    qint64 addType(const QString& name) { return conn().insert("RoomTypes", {"RoomType", "HotelNo"}, {name, 1}); }
    qint64 addRoom(const QString& name, qint64 type, const QString& attribute = "Sea View") {
        return conn().insert("Rooms", {"RoomName", "RoomTypeID", "State", "Attribute"}, {name, type, "Vacant", attribute});
    }
    qint64 addSeason(const QString& name) { return conn().insert("Seasons", {"SeasonName"}, {name}); }
    qint64 addRate(qint64 type, qint64 season, double adult, double child) {
        return conn().insert("RoomRates", {"RoomTypeID", "SeasonID", "AdultRate", "ChildRate"}, {type, season, adult, child});
    }
    qint64 addBooking() {
        return conn().insert("Bookings", {"CustomerNo", "BookDate", "LeaveDate", "Status"},
                             {1, "2026-12-09", "2026-12-12", 1});
    }
    qint64 addGuest(qint64 booking, qint64 room) {
        return conn().insert("Guests", {"BookingNo", "RoomNo", "GuestName", "AdultCount", "ChildCount", "CheckIn"},
                             {booking, room, "Guest", 2, 0, "No"});
    }
    qint64 addVenueBooking(qint64 guest) {
        const qint64 venue = conn().insert("Venues", {"VenueName"}, {"Restaurant"});
        const qint64 detail = conn().insert("VenueDetails", {"VenueID", "Description"}, {venue, "Table 1"});
        return conn().insert("VenueBookings", {"GuestNo", "VenueDetailID", "ArriveDate", "ArriveTime"},
                             {guest, detail, "2026-12-10", "19:00:00"});
    }

    // Rows that point at a row that is no longer there.
    qint64 orphans() {
        return count("Select Count(*) From VenueBookings Where GuestNo Not In (Select GuestNo From Guests)") +
               count("Select Count(*) From Guests Where RoomNo Not In (Select RoomNo From Rooms)") +
               count("Select Count(*) From Rooms Where RoomTypeID Not In (Select RoomTypeID From RoomTypes)") +
               count(
                   "Select Count(*) From RoomRates Where RoomTypeID Not In (Select RoomTypeID From RoomTypes) "
                   "Or SeasonID Not In (Select SeasonID From Seasons)");
    }

    // Every row of the tables a set-up cascade touches, as text (to compare before and after).
    QString snapshot() {
        QString out;
        for (const char* table : {"RoomTypes", "Rooms", "Seasons", "RoomRates", "Guests", "VenueBookings", "Bookings"}) {
            db::Recordset rs = conn().open(QStringLiteral("Select * From %1 Order By 1").arg(QLatin1String(table)));
            out += QLatin1String(table) + QStringLiteral(":");
            for (; !rs.eof(); rs.moveNext()) {
                for (int i = 0; i < rs.fieldCount(); ++i) out += db::toText(rs.value(i)) + QLatin1Char('|');
                out += QLatin1Char(';');
            }
            out += QLatin1Char('\n');
        }
        return out;
    }

    // A trigger that refuses every deletion from table, as a failing disk or lock would.
    void refuseDeletesFrom(const QString& table) {
        conn().execute(QStringLiteral("Create Trigger refuse_%1 Before Delete On %1 Begin Select RAISE(ABORT, '%1 cannot be changed now'); End")
                           .arg(table));
    }

private:
    QString folder_;
};

}  // namespace editortest
