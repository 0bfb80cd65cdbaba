/*
 * A Google Test fixture for the customer window tests that writes customers, bookings and
 * everything tied to them straight into the test database through conn(). SetUp gives the user
 * supervisor access, zeroes the open-window count and the customer page, and installs a launcher
 * that records the URLs it is asked to open. TearDown unloads the child forms first, runs the
 * deferred deletions, then unloads the main window and runs them again, so no form outlives a
 * test. The helpers count rows, take a text snapshot of every table, read one column of a tree,
 * and click a row by its first column.
 */
#pragma once
// Customers, bookings and what hangs on them for the tests of the customer windows,
// written straight into the test database.
#include "bookings/frmRoomAvailability.h"
#include "core/globals.h"
#include "core/listview.h"
#include "program/mdiMainForm.h"
#include "frontdesk/frmCustomerDetails.h"
#include "frontdesk/frmCustomerProfiles.h"
#include "frontdesk/frmImport.h"
#include "frontdesk/frmSearch.h"
#include "mail/frmPrintLetters.h"
#include "platform/database.h"
#include "platform/desktop/launcher.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QTreeWidget>
#include <QTreeWidgetItem>

// Records each URL it is asked to open and reports success. Starting a program reports success
// without doing anything, and no program is ever reported to exist.
class CustomersLauncher : public launcher::Launcher {
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl& url, QString*) override {
        opened << url;
        return true;
    }
    bool startProgram(const QString&, const QStringList&, QString*) override { return true; }
    bool programExists(const QString&) override { return false; }
};

class CustomersTest : public QuorvelTest {
protected:
    // The page starts at 0 before any test opens the window, and the recording launcher is
    // installed for the whole test.
    void SetUp() override {
        QuorvelTest::SetUp();
        app::UserAccessLevel = app::Supervisor;
        app::OpenWindowCount = 0;
        app::CustomerPage = 0;
        launcher::setLauncher(&browser);
    }
    // The child forms are unloaded before the main window, with deferred deletions run between the
    // two steps and after the second. The launcher is removed before the base TearDown.
    void TearDown() override {
        frmPrintLetters::unload();
        frmRoomAvailability::unload();
        frmCustomerDetails::unload();
        frmSearch::unload();
        frmImport::unload();
        frmCustomerProfiles::unload();
        flushDeletes();
        mdiMainForm::unload();
        flushDeletes();
        launcher::setLauncher(nullptr);
        QuorvelTest::TearDown();
    }

    // Processes the pending deleteLater requests of every object.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A customer with every column given (Null where the QVariant is invalid).
    qint64 addCustomer(const QVariantList& columns) {
        // columns must hold these eleven values in this order; the row's new key is returned.
        return conn().insert("Customers",
                             {"Title", "Firstname", "Surname", "HouseNo", "Address1", "Address2", "Town", "County",
                              "Postcode", "TelNo", "EmailAddress"},
                             columns);
    }
    qint64 addCustomer(const QVariant& first, const QVariant& surname, const QVariant& town = {}) {
        // Columns left out stay Null; town defaults to an invalid QVariant, i.e. Null.
        return conn().insert("Customers", {"Firstname", "Surname", "Town"}, {first, surname, town});
    }
    // Every booking also gets an empty Payments row, and the booking number is returned.
    qint64 addBooking(qint64 customer, const QVariant& from, const QVariant& to, int status = 1) {
        const qint64 b = conn().insert(
            "Bookings",
            {"CustomerNo", "BookDate", "LeaveDate", "Status", "RoomCount", "AdultCount", "ChildrenCount", "CarCount"},
            {customer, from, to, status, 1, 1, 0, 0});
        conn().insert("Payments", {"BookingNo"}, {b});
        return b;
    }
    // A booking with everything that can hang on it: a guest with a venue booking, an
    // extra, a money line and an Actions row of its customer.
    qint64 addFullBooking(qint64 customer, const QString& from, const QString& to) {
        const qint64 b = addBooking(customer, from, to);
        // Each call adds its own room, venue and venue detail, so two full bookings add two of
        // each. The room name comes from the booking number, e.g. booking 5 gives "R5".
        const qint64 room = conn().insert("Rooms", {"RoomName", "State"}, {QStringLiteral("R%1").arg(b), "Vacant"});
        const qint64 guest =
            conn().insert("Guests", {"BookingNo", "RoomNo", "GuestName", "AdultCount", "ChildCount", "CheckIn"},
                          {b, room, "Guest", 1, 0, "No"});
        const qint64 venue = conn().insert("Venues", {"VenueName"}, {"Hall"});
        const qint64 detail = conn().insert("VenueDetails", {"VenueID", "Description"}, {venue, "Table"});
        conn().insert("VenueBookings", {"GuestNo", "VenueDetailID", "ArriveDate", "ArriveTime"},
                      {guest, detail, from, "10:00:00"});
        conn().insert("Extras", {"BookingNo", "ServiceName", "Rate"}, {b, "Breakfast", 9.5});
        conn().insert("RoomFinancial", {"BookingNo", "RoomName", "RoomType", "Subtotal", "Tax", "TaxContent", "Total"},
                      {b, "R", "Double", 100.0, 0.0, 0.0, 100.0});
        conn().insert("Actions", {"CustomerNo"}, {customer});
        return b;
    }
    // Runs a scalar query and converts its result to a whole number.
    qint64 count(const QString& sql, const db::Params& p = {}) { return db::toLong(conn().scalar(sql, p)); }

    // Every row of every table, to show that a failed change left the database as it was.
    QString snapshot() {
        QString all;
        db::Recordset tables = conn().open("Select name From sqlite_master Where type = 'table' Order By name");
        for (; !tables.eof(); tables.moveNext()) {
            const QString t = tables.value(0).toString();
            all += "[" + t + "]\n";
            // The table name is quoted in the statement.
            db::Recordset rows = conn().open("Select * From \"" + t + "\" Order By rowid");
            for (; !rows.eof(); rows.moveNext()) {
                for (int i = 0; i < rows.fieldCount(); ++i) all += db::toText(rows.value(i)) + "|";
                all += "\n";
            }
        }
        return all;
    }

    static QStringList column(QTreeWidget* tree, int c) {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(c);
        return out;
    }
    // Clicks the row whose first column reads key, as the user would.
    static void clickRow(QTreeWidget* tree, const QString& key) {
        // Only the first matching row is clicked; with no match, a non-fatal test failure is
        // added.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            if (item->text(0) == key) {
                // Setting the current item and emitting itemClicked reproduce both effects of a
                // mouse click on the row.
                tree->setCurrentItem(item);
                emit tree->itemClicked(item, 0);
                return;
            }
        }
        ADD_FAILURE() << "no row " << key.toStdString();
    }

    // Installed as the launcher in SetUp and removed in TearDown.
    CustomersLauncher browser;
};
