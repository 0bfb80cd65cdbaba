// Several desks on one database file, each a process of its own running the booking
// window and its dialogs: saves of one booking at two or more desks, the race for a
// room, and a desk killed half-way through completing a booking.
#include "core/forms.h"
#include "support/desks.h"
#include "window_fixture.h"

#include <QPlainTextEdit>
#include <QThread>

#include <sqlite3.h>

#include <atomic>

namespace {

const QString kSaved = "Booking saved successfully!";
const QString kChangedElsewhere = "were changed at another desk after this window read them";

// ---- The desks ------------------------------------------------------------------------

void frontDeskUser() {
    app::UserAccessLevel = app::ReadEdit;
    app::CurrencySymbol = QStringLiteral("£");
    app::RoomCalculation = 0;
    app::Taxable = 0;
    app::TaxRate = 0;
}

// Windows go before the process does.
int leave(int code) {
    forms::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}

frmRoomAvailability& openBooking(qint64 booking) {
    frmRoomAvailability& w = frmRoomAvailability::instance();
    w.loadinitialdata(booking, 0, 0, sysclock::today(), sysclock::today().addDays(1));
    w.show();
    return w;
}

// Opens a booking, says "ready", and on "go" changes one box and presses OK.
// Arguments: booking number, the box ("notes", "tel", "surname", "nameOnCard", "none"),
// its new text.
DESK_WORKER(saveBooking) {
    frontDeskUser();
    frmRoomAvailability& w = openBooking(desk.args.value(0).toLongLong());
    desk.tell("ready");
    if (!desk.await()) return leave(1);
    const QString box = desk.args.value(1), text = desk.args.value(2);
    if (box == "notes") w.txtNotes->setPlainText(text);
    if (box == "tel") w.txtNewCustomer[9]->setText(text);
    if (box == "surname") w.txtNewCustomer[2]->setText(text);
    if (box == "nameOnCard") w.txtNewPayment[0]->setText(text);
    w.cmdCompleteBooking->click();
    desk.tell("done");
    return leave(0);
}

// Cancels a booking through the booking window.
DESK_WORKER(cancelBooking) {
    frontDeskUser();
    frmRoomAvailability& w = openBooking(desk.args.value(0).toLongLong());
    w.cmdCancel->click();
    desk.tell("done");
    return leave(0);
}

// Lists a booking's rooms, says "ready" when the room named is offered as free, and on
// "go" assigns it. Arguments: booking number, room name.
DESK_WORKER(assignRoom) {
    frontDeskUser();
    frmAssignRooms& rooms = frmAssignRooms::instance();
    rooms.loadinitialdata(desk.args.value(0).toLongLong());
    rooms.show();
    desk.modal["frmAssignRoom"] = [](QDialog& d) {
        static_cast<frmAssignRoom&>(d).cmdAssign->click();
        return d.result();
    };
    const QString room = desk.args.value(1);
    bool offered = false;
    for (int i = 0; i < rooms.ListView1->topLevelItemCount(); ++i)
        offered = offered || rooms.ListView1->topLevelItem(i)->text(1) == room;
    if (!offered) return leave(3);
    desk.tell("ready");
    if (!desk.await()) return leave(1);
    if (!clickListRow(rooms.ListView1, 1, room)) return leave(4);
    rooms.cmdAssign->click();
    desk.tell("done");
    return leave(0);
}

// Where a desk completing a booking is stopped for good: at the n-th row change inside
// the completion, or in the commit, after the first page of the database file itself
// has been written (the journal is complete, the file half new).
std::atomic<int> g_changesLeft{0};
std::atomic<int> g_fileWritesLeft{0};
desks::Desk* g_desk = nullptr;

[[noreturn]] void stopHere(const QString& where) {
    g_desk->tell("inside " + where);
    for (;;) QThread::sleep(1);  // until the test kills this process
}

void onRowChange(void*, int, const char*, const char* table, sqlite3_int64) {
    if (g_changesLeft > 0 && --g_changesLeft == 0) stopHere(QString::fromUtf8(table));
}

// A file layer over the system's that passes everything on and can stop the process
// right after a write to the database file itself.
sqlite3_vfs* g_system = nullptr;
sqlite3_vfs g_stopping;
sqlite3_io_methods g_stoppingFile;
struct StoppingFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool database;
};
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<StoppingFile*>(f)->real; }

int fileClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int fileRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
int fileWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    const int rc = real(f)->pMethods->xWrite(real(f), b, n, o);
    if (reinterpret_cast<StoppingFile*>(f)->database && g_fileWritesLeft > 0 && --g_fileWritesLeft == 0)
        stopHere("commit");
    return rc;
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); }
int fileSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int fileSize(sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); }
int fileLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int fileUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int fileReserved(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int fileControl(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int fileSector(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fileTraits(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* s = reinterpret_cast<StoppingFile*>(f);
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    s->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = g_system->xOpen(g_system, name, s->real, flags, outFlags);
    s->base.pMethods = rc == SQLITE_OK && s->real->pMethods ? &g_stoppingFile : nullptr;
    return rc;
}

void installStoppingFiles() {
    g_system = sqlite3_vfs_find(nullptr);
    g_stopping = *g_system;
    g_stopping.iVersion = std::min(g_system->iVersion, 3);
    g_stopping.szOsFile = int(sizeof(StoppingFile)) + g_system->szOsFile;
    g_stopping.zName = "stopping";
    g_stopping.xOpen = openFile;
    g_stoppingFile = {1,         fileClose, fileRead,     fileWrite,   fileTruncate, fileSync,   fileSize,
                      fileLock,  fileUnlock, fileReserved, fileControl, fileSector,   fileTraits, nullptr,
                      nullptr,   nullptr,   nullptr,      nullptr,     nullptr};
    sqlite3_vfs_register(&g_stopping, 1);
}

// Opens a new booking in a room, enters what OK needs, tells "booking <n>" and "ready",
// and on "go" presses OK, stopping where the arguments say: "change <n>", "commit", or
// "none" (the booking is completed and the desk tells "completed").
DESK_WORKER(completeBooking) {
    const QString stop = desk.args.value(1);
    if (stop == "commit") installStoppingFiles();
    frontDeskUser();
    g_desk = &desk;
    frmRoomAvailability& w = frmRoomAvailability::instance();
    w.loadinitialdata(0, desk.args.value(0).toInt(), 0, sysclock::today(), sysclock::today().addDays(1));
    w.show();
    w.txtNewCustomer[1]->setText("Ann");
    w.txtNewCustomer[2]->setText("Lee");
    w.txtNewPayment[6]->setText("45.50");
    w.txtNewPayment[7]->setText("0");
    w.txtNewPayment[8]->setText("45.50");
    // The handle the window writes through (one per file and process) stays open.
    clsDBConnection pin;
    sqlite3_update_hook(pin.rConnection().raw(), onRowChange, nullptr);
    desk.tell(QString("booking %1").arg(w.bookingNo()));
    desk.tell("ready");
    if (!desk.await()) return leave(1);
    if (stop == "change") g_changesLeft = desk.args.value(2).toInt();
    if (stop == "commit") g_fileWritesLeft = 1;
    w.cmdCompleteBooking->click();
    desk.tell("completed");
    return leave(0);
}

// ---- The tests --------------------------------------------------------------------------

class Desks : public BookingWindowTest {
protected:
    void SetUp() override {
        BookingWindowTest::SetUp();
        type = addRoomType("Double");
        for (const char* name : {"1", "2", "3"}) rooms << addRoom(name, type);
        season = addSeason("Winter");
        addRate(type, season, 45.5);
    }

    // A completed booking in room 1, every column the window saves filled in.
    qint64 completedBooking() {
        const qint64 customer = conn().insert(
            "Customers",
            {"Title", "Firstname", "Surname", "HouseNo", "Address1", "Address2", "Town", "County", "Postcode", "TelNo",
             "EmailAddress"},
            {"Mrs", "Ann", "Lee", "12", "High St", "Flat 2", "Leeds", "Yorks", "LS1 1AA", "0113", "ann@example.com"});
        const qint64 b = conn().insert("Bookings",
                                       {"CustomerNo", "BookingDate", "BookDate", "LeaveDate", "Status", "RoomCount",
                                        "AdultCount", "ChildrenCount", "CarCount", "Notes"},
                                       {customer, "2026-11-01", "2026-12-20", "2026-12-23", 1, 1, 2, 0, 0, "Late arrival"});
        conn().insert("Payments",
                      {"BookingNo", "PricingRate", "Discount", "PayMethod", "NameOnCard", "CardNumber", "ExpiryDate",
                       "StartDate", "CardSecurity", "SwitchIssue", "SubTotal", "Tax", "TaxContent", "Total", "Deposit",
                       "Balance"},
                      {b, season, 0, 8, "A LEE", "4111111111111111", "12/28", "01/25", "", "1", 136.5, 0.0, 0.0,
                       136.5, 36.5, 100.0});
        addGuest(b, rooms[0], 2, 0, "Ann Lee");
        return b;
    }

    QString text(const QString& sql, qint64 key) { return conn().scalar(sql, {key}).toString(); }

    static QString report(desks::DeskProcess& d) {
        return "told: " + d.told().join(" | ") + "\nmessages: " + d.messages().join(" | ") + "\nerrors: " + d.errors();
    }

    qint64 type = 0, season = 0;
    QList<qint64> rooms;
};

// Desk A opens a booking; desk B saves a change to it; then A saves a new telephone
// number. A is told its save was refused, and B's change is still there; only a save
// that changed nothing at B lets A's through.
TEST_F(Desks, ASaveOverAnotherDesksChangeIsRefused) {
    struct Case {
        const char* what;
        QString box, text;
        QString column;  // where B's change is kept
        bool refused;
    };
    const Case cases[] = {
        {"notes", "notes", "Cot in room", "Select Notes From Bookings Where BookingNo = ?", true},
        {"only the letter case of the surname", "surname", "LEE",
         "Select Surname From Customers Where CustomerNo = (Select CustomerNo From Bookings Where BookingNo = ?)", true},
        {"the name on the card", "nameOnCard", "MR A LEE", "Select NameOnCard From Payments Where BookingNo = ?", true},
        {"nothing", "none", "Late arrival", "Select Notes From Bookings Where BookingNo = ?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 b = completedBooking();
        desks::DeskProcess a("saveBooking", dbPath, {QString::number(b), "tel", "0113 496 0000"});
        ASSERT_TRUE(a.waitFor("ready")) << report(a).toStdString();
        desks::DeskProcess other("saveBooking", dbPath, {QString::number(b), c.box, c.text});
        ASSERT_TRUE(other.waitFor("ready")) << report(other).toStdString();
        other.send();
        ASSERT_EQ(other.finish(), 0) << report(other).toStdString();
        EXPECT_EQ(other.messages(), QStringList{kSaved}) << report(other).toStdString();
        a.send();
        ASSERT_EQ(a.finish(), 0) << report(a).toStdString();

        const QString tel = text("Select TelNo From Customers Where CustomerNo = "
                                 "(Select CustomerNo From Bookings Where BookingNo = ?)", b);
        if (c.refused) {
            ASSERT_EQ(a.messages().size(), 1) << report(a).toStdString();
            EXPECT_TRUE(a.messages()[0].contains(kChangedElsewhere)) << a.messages()[0].toStdString();
            EXPECT_EQ(tel.toStdString(), "0113");
        } else {
            EXPECT_EQ(a.messages(), QStringList{kSaved}) << report(a).toStdString();
            EXPECT_EQ(tel.toStdString(), "0113 496 0000");
        }
        EXPECT_EQ(text(c.column, b).toStdString(), c.text.toStdString());
        bookings::deleteBooking(conn(), b, 0);  // room 1 is free for the next case
    }
}

// Four desks open one booking and press OK at the same moment, each with notes of its
// own: one save goes through, the other three are told, and the notes are the winner's.
TEST_F(Desks, SimultaneousSavesOfOneBookingLetExactlyOneThrough) {
    const qint64 b = completedBooking();
    std::vector<std::unique_ptr<desks::DeskProcess>> owned;
    std::vector<desks::DeskProcess*> all;
    for (int i = 0; i < 4; ++i) {
        owned.push_back(std::make_unique<desks::DeskProcess>(
            "saveBooking", dbPath, QStringList{QString::number(b), "notes", QString("Notes of desk %1").arg(i)}));
        all.push_back(owned.back().get());
    }
    for (auto* d : all) ASSERT_TRUE(d->waitFor("ready")) << report(*d).toStdString();
    desks::goAll(all);
    int saved = 0, refused = 0, winner = -1;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(all[size_t(i)]->finish(), 0) << report(*all[size_t(i)]).toStdString();
        const QStringList said = all[size_t(i)]->messages();
        ASSERT_EQ(said.size(), 1) << report(*all[size_t(i)]).toStdString();
        if (said[0] == kSaved) {
            ++saved;
            winner = i;
        } else if (said[0].contains(kChangedElsewhere)) {
            ++refused;
        }
    }
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(text("Select Notes From Bookings Where BookingNo = ?", b), QString("Notes of desk %1").arg(winner));
}

// Four desks, each with a booking of its own for the same nights, see room 3 free and
// assign it at the same moment: one gets it, the others are refused with the conflict
// message, and room 3 is held once.
TEST_F(Desks, OneRoomAssignedAtFourDesksGoesToOne) {
    std::vector<std::unique_ptr<desks::DeskProcess>> owned;
    std::vector<desks::DeskProcess*> all;
    for (int i = 0; i < 4; ++i) {
        const qint64 b = addBooking(addCustomer("Guest", QString("No %1").arg(i)), "2026-12-20", "2026-12-22", 3);
        owned.push_back(std::make_unique<desks::DeskProcess>("assignRoom", dbPath, QStringList{QString::number(b), "3"}));
        all.push_back(owned.back().get());
    }
    for (auto* d : all) ASSERT_TRUE(d->waitFor("ready")) << report(*d).toStdString();
    desks::goAll(all);
    int refused = 0;
    for (auto* d : all) {
        ASSERT_EQ(d->finish(), 0) << report(*d).toStdString();
        if (d->messages() == QStringList{bookings::RoomConflictMessage}) ++refused;
    }
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(count("Select Count(*) From Guests Where RoomNo = ?", {rooms[2]}), 1);
    // Nights that do not meet are no conflict: a stay leaving on the 20th still gets it.
    const qint64 before = addBooking(addCustomer("Early", "Guest"), "2026-12-18", "2026-12-20", 3);
    desks::DeskProcess early("assignRoom", dbPath, {QString::number(before), "3"});
    ASSERT_TRUE(early.waitFor("ready")) << report(early).toStdString();
    early.send();
    ASSERT_EQ(early.finish(), 0) << report(early).toStdString();
    EXPECT_TRUE(early.messages().isEmpty()) << report(early).toStdString();
    EXPECT_EQ(count("Select Count(*) From Guests Where RoomNo = ?", {rooms[2]}), 2);
}

// A desk's rooms dialog is open on a booking that another desk cancels: assigning a
// room then says the booking is gone and leaves no guest without a booking.
TEST_F(Desks, AssigningARoomToABookingCancelledElsewhereWritesNothing) {
    const qint64 b = addBooking(addCustomer("Ann", "Lee"), "2026-12-20", "2026-12-22", 1);
    desks::DeskProcess a("assignRoom", dbPath, {QString::number(b), "2"});
    ASSERT_TRUE(a.waitFor("ready")) << report(a).toStdString();
    desks::DeskProcess cancel("cancelBooking", dbPath, {QString::number(b)});
    ASSERT_EQ(cancel.finish(), 0) << report(cancel).toStdString();
    ASSERT_EQ(count("Select Count(*) From Bookings Where BookingNo = ?", {b}), 0);
    a.send();
    ASSERT_EQ(a.finish(), 0) << report(a).toStdString();
    EXPECT_EQ(a.messages(),
              QStringList{QString("Booking No: %1 no longer exists; it may have been cancelled at another desk.").arg(b)});
    EXPECT_EQ(count("Select Count(*) From Guests"), 0);
    EXPECT_EQ(orphans(), 0);
}

// A desk is killed (kill -9) while it completes a booking: inside the transaction after
// one, three or four row changes, or in the commit with the database file half written.
// The file is whole again, nothing hangs on a missing row, the booking is as it was
// before OK, and another desk completes a booking on it afterwards.
TEST_F(Desks, ADeskKilledWhileCompletingLeavesTheFileWhole) {
    struct Case {
        const char* what;
        QStringList stop;
        QString where;
    };
    const Case cases[] = {
        {"after the customer row", {"change", "1"}, "inside Customers"},
        {"after the payment row", {"change", "3"}, "inside Payments"},
        {"after a money line", {"change", "4"}, "inside RoomFinancial"},
        {"half-way through the commit", {"commit"}, "inside commit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desks::DeskProcess d("completeBooking", dbPath, QStringList{QString::number(rooms[1])} + c.stop);
        ASSERT_TRUE(d.waitFor("ready")) << report(d).toStdString();
        const QString number = d.told().value(0);
        ASSERT_TRUE(number.startsWith("booking ")) << report(d).toStdString();
        const qint64 b = number.mid(8).toLongLong();
        d.send();
        ASSERT_EQ(d.next(), c.where) << report(d).toStdString();
        d.kill();

        EXPECT_EQ(conn().scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(orphans(), 0);
        // All or nothing: the provisional booking as it was before OK.
        EXPECT_EQ(count("Select Status From Bookings Where BookingNo = ?", {b}), 3);
        EXPECT_EQ(text("Select Surname From Customers Where CustomerNo = "
                       "(Select CustomerNo From Bookings Where BookingNo = ?)", b),
                  "New booking");
        EXPECT_TRUE(conn().scalar("Select Total From Payments Where BookingNo = ?", {b}).isNull());
        EXPECT_EQ(count("Select Count(*) From RoomFinancial Where BookingNo = ?", {b}), 0);
        // The dead desk's booking still holds its room; it goes as an abandoned booking would.
        bookings::deleteBooking(conn(), b, db::toLong(conn().scalar("Select CustomerNo From Bookings Where BookingNo = ?", {b})));
    }
    desks::DeskProcess after("completeBooking", dbPath, {QString::number(rooms[1]), "none"});
    ASSERT_TRUE(after.waitFor("ready")) << report(after).toStdString();
    after.send();
    ASSERT_TRUE(after.waitFor("completed")) << report(after).toStdString();
    EXPECT_EQ(after.finish(), 0);
    EXPECT_EQ(count("Select Count(*) From Bookings Where Status <> 3"), 1);
    EXPECT_EQ(count("Select Count(*) From RoomFinancial"), 1);
}

}  // namespace
