#pragma once
// The booking window's entry rules and its extras, customer and date dialogs, driven
// with focus moving as it does for a user.
#include "bookings/frmBookingFromDate.h"
#include "bookings/frmBookingLeaveDate.h"
#include "bookings/frmExistingCustomer.h"
#include "bookings/frmServices.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>

class BookingDialogsTest : public BookingWindowTest {
protected:
    void TearDown() override {
        frmServices::unload();
        frmExistingCustomer::unload();
        frmBookingFromDate::unload();
        frmBookingLeaveDate::unload();
        BookingWindowTest::TearDown();
    }

    // Shows a window and makes it the active one, so that focus moves as for a user.
    static void activate(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        w.activateWindow();
        QCoreApplication::processEvents();
    }
    // The booking window, active, on the tab that holds box.
    frmRoomAvailability& activeNew(qint64 room = 0) {
        frmRoomAvailability& w = openNew(room);
        activate(w);
        return w;
    }
    frmRoomAvailability& activeExisting(qint64 booking) {
        frmRoomAvailability& w = openExisting(booking);
        activate(w);
        return w;
    }
    static void showTabOf(frmRoomAvailability& w, QWidget* box) {
        for (int i = 0; i < w.TabStrip1->count(); ++i)
            if (w.TabStrip1->widget(i)->isAncestorOf(box)) w.TabStrip1->setCurrentIndex(i);
    }
    // Types text into a box as a user does: the box gets the focus first.
    static void type(frmRoomAvailability& w, QWidget* box, const QString& text) {
        showTabOf(w, box);
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(box, text);
    }
    // Pastes text into a box (the clipboard's text at the cursor).
    template <class Box>
    static void paste(frmRoomAvailability& w, Box* box, const QString& text) {
        showTabOf(w, box);
        box->setFocus(Qt::MouseFocusReason);
        QGuiApplication::clipboard()->setText(text);
        box->paste();
    }
    // Leaves the box that has the focus with the Tab key.
    static void tabOut(QWidget* box) { QTest::keyClick(box, Qt::Key_Tab); }

    QVariant bookingValue(qint64 booking, const QString& column) {
        return conn().scalar("Select " + column + " From Bookings Where BookingNo = ?", {booking});
    }
};
