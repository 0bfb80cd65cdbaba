#pragma once
// Helpers for the tests that drive the booking window and its dialogs.
#include "bookings/frmAssignRoom.h"
#include "bookings/frmAssignRooms.h"
#include "bookings/frmRoomAvailability.h"
#include "bookings/updown.h"
#include "bookings_fixture.h"
#include "program/mdiMainForm.h"
#include "mail/frmPrintLetters.h"
#include "platform/sysclock.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// Clicks the row of a list whose column shows text, as a user would; false when there is
// no such row or the click did not pick it.
inline bool clickListRow(QTreeWidget* tree, int column, const QString& text) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->text(column) != text) continue;
        tree->scrollToItem(item);
        const QRect r = tree->visualItemRect(item);
        const QPoint p(tree->header()->sectionViewportPosition(1) + 4, r.center().y());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, p);
        return tree->currentItem() == item;
    }
    return false;
}

class BookingWindowTest : public BookingsTest {
protected:
    void TearDown() override {
        frmAssignRoom::unload();
        frmAssignRooms::unload();
        frmPrintLetters::unload();
        frmRoomAvailability::unload();
        mdiMainForm::unload();
        flushDeletes();
        BookingsTest::TearDown();
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    frmRoomAvailability& openNew(qint64 room = 0) {
        frmRoomAvailability& w = frmRoomAvailability::instance();
        w.loadinitialdata(0, int(room), 0, sysclock::today(), sysclock::today().addDays(1));
        w.show();
        return w;
    }
    frmRoomAvailability& openExisting(qint64 booking) {
        frmRoomAvailability& w = frmRoomAvailability::instance();
        w.loadinitialdata(booking, 0, 0, sysclock::today(), sysclock::today().addDays(1));
        w.show();
        return w;
    }
    // The window went: closed and destroyed.
    bool windowGone() {
        flushDeletes();
        return !frmRoomAvailability::isLoaded();
    }

    // Every row of every table, to show that a failed change left the database as it was.
    QString snapshot() {
        QString all;
        db::Recordset tables = conn().open("Select name From sqlite_master Where type = 'table' Order By name");
        for (; !tables.eof(); tables.moveNext()) {
            const QString t = tables.value(0).toString();
            all += "[" + t + "]\n";
            db::Recordset rows = conn().open("Select * From \"" + t + "\" Order By rowid");
            for (; !rows.eof(); rows.moveNext()) {
                QStringList fields;
                for (int i = 0; i < rows.fieldCount(); ++i)
                    fields << (rows.value(i).isNull() ? QStringLiteral("<null>") : rows.value(i).toString());
                all += fields.join('|') + "\n";
            }
        }
        return all;
    }

    // Rows that point at a row that is not there, in every link of the bookings.
    qint64 orphans() {
        return count(
            "Select (Select Count(*) From VenueBookings Where GuestNo Not In (Select GuestNo From Guests)) + "
            "(Select Count(*) From Guests Where BookingNo Not In (Select BookingNo From Bookings)) + "
            "(Select Count(*) From Payments Where BookingNo Not In (Select BookingNo From Bookings)) + "
            "(Select Count(*) From Extras Where BookingNo Not In (Select BookingNo From Bookings)) + "
            "(Select Count(*) From RoomFinancial Where BookingNo Not In (Select BookingNo From Bookings)) + "
            "(Select Count(*) From Bookings Where CustomerNo Not In (Select CustomerNo From Customers))");
    }

    // Clicks the row of a list whose column shows text, as a user would.
    static bool clickRow(QTreeWidget* tree, int column, const QString& text) {
        return clickListRow(tree, column, text);
    }
    static QStringList column(QTreeWidget* tree, int c) {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(c);
        return out;
    }
    void addTrigger(const QString& table, const QString& action, const QString& message) {
        conn().execute(
            QString("CREATE TRIGGER fail%1%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, '%3'); END").arg(table, action, message));
    }
    void dropTrigger(const QString& table, const QString& action) {
        conn().execute(QString("DROP TRIGGER fail%1%2").arg(table, action));
    }
};
