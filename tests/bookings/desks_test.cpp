// Several desks on one database file, each a process of its own running the booking
// window and its dialogs: saves of one booking at two or more desks, the race for a
// room, and a desk killed half-way through completing a booking.
#include "bookings/frmGraphicalBookings.h"
#include "bookings/frmServices.h"
#include "domain/bookings/modRoomFinancial.h"
#include "domain/setup/setuptables.h"
#include "core/datepickerdialog.h"
#include "core/forms.h"
#include "desks_fixture.h"
#include "frontdesk/frmCheckInOut.h"
#include "frontdesk/frmCustomerProfiles.h"
#include "setup/frmAddRemoveRooms.h"
#include "setup/frmRoomRates.h"
#include "setup/frmRoomTypes.h"
#include "setup/frmSeasons.h"
#include "venues/frmAssignVenue.h"
#include "venues/frmAssignVenues.h"
#include "support/desks.h"
#include "window_fixture.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QTableView>
#include <QRandomGenerator>
#include <QThread>
#include <QToolButton>

#include <sqlite3.h>

#include <atomic>
#include <functional>

namespace {

const QString kSaved = "Booking saved successfully!";
const QString kChangedElsewhere = "were changed at another desk after this window read them";

// ---- The desks ------------------------------------------------------------------------

void frontDeskUser() {
    app::UserAccessLevel = app::ReadEdit;
    app::HotelSettings.currencySymbol = QStringLiteral("£");
    app::HotelSettings.roomCalculation = 0;
    app::HotelSettings.taxable = false;
    app::HotelSettings.taxRate = 0;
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
    g_stoppingFile = {1,        fileClose,  fileRead,     fileWrite,   fileTruncate, fileSync,   fileSize,
                      fileLock, fileUnlock, fileReserved, fileControl, fileSector,   fileTraits, nullptr,
                      nullptr,  nullptr,    nullptr,      nullptr,     nullptr};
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

// ---- The "drive" worker ------------------------------------------------------------------

// Picks the row of a list whose column shows text, as a click on it would.
bool pickRow(QTreeWidget* tree, int column, const QString& text) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->text(column) != text) continue;
        tree->setCurrentItem(item);
        emit tree->itemClicked(item, column);
        return true;
    }
    return false;
}

QString listed(QTreeWidget* tree, int column) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(column);
    out.sort();
    return out.isEmpty() ? QString("-") : out.join(',');
}

// What the booking window shows: "open <booking> <from> <to> <nights> <total>" ("-" for
// an empty Total box), or "closed".
QString windowState() {
    frmRoomAvailability* w = frmRoomAvailability::loaded();
    if (!w || !w->isVisible()) return "closed";
    const QString total = w->txtNewPayment[6]->text().trimmed();
    return QString("open %1 %2 %3 %4 %5")
        .arg(w->bookingNo())
        .arg(w->txtBookFrom->text(), w->txtBookTo->text(), w->txtNights->text(), total.isEmpty() ? QString("-") : total);
}

void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A satellite dialog kept open while the test sends its lines (until "back"); after
// each the desk tells "dialog <name> <what it lists>". Gives the dialog's result.
int serveDialog(desks::Desk& desk, QDialog& d, const QString& name, const std::function<QString()>& shows,
                const std::function<void(const QString&, const QString&)>& step) {
    d.show();
    desk.tell("dialog " + name + " " + shows());
    for (;;) {
        const QString line = desk.receive();
        if (line.isNull() || line == "back") break;
        step(line.section(' ', 0, 0), line.section(' ', 1));
        flush();
        if (!d.isVisible()) break;
        desk.tell("dialog " + name + " " + shows());
    }
    d.close();
    return d.result();
}

bool g_quit = false;
// Told in place of the window's state after a step that showed something else.
QString g_reply;

// The set-up editors and the customer list need a supervisor.
struct AsSupervisor {
    AsSupervisor() { app::UserAccessLevel = app::Supervisor; }
    ~AsSupervisor() { app::UserAccessLevel = app::ReadEdit; }
};

void removeInEditor(TableEditor& editor, const QString& name) {
    const AsSupervisor supervisor;
    editor.loadinitialdata();
    editor.show();
    if (pickRow(editor.ListView1, 1, name)) editor.cmdDelete->click();
    editor.close();
}

// One user step (see the worker below).
void driveStep(desks::Desk& desk, const QString& verb, const QString& arg);

// Works the booking window (shown modally by the calendar) one line at a time until it
// closes; the caller tells what is shown then.
int serveWindow(desks::Desk& desk, QDialog& d) {
    d.show();
    desk.tell(windowState());
    for (;;) {
        const QString line = desk.receive();
        if (line.isNull() || line == "quit") {
            g_quit = true;
            static_cast<frmRoomAvailability&>(d).reject();
            break;
        }
        driveStep(desk, line.section(' ', 0, 0), line.section(' ', 1));
        flush();
        if (!d.isVisible()) break;
        desk.tell(windowState());
    }
    return d.result();
}

void driveStep(desks::Desk& desk, const QString& verb, const QString& arg) {
    frmRoomAvailability* w = frmRoomAvailability::loaded();
    if (w && !w->isVisible()) w = nullptr;
    auto picker = [&](const char* name, QToolButton* image) {
        const QDate day = QDate::fromString(arg, Qt::ISODate);
        desk.modal[name] = [day](QDialog& d) {
            emit static_cast<DatePickerDialog&>(d).MonthView1->clicked(day);
            return d.result();
        };
        image->click();
    };
    if (!w) {
        if (verb == "open") {
            frmRoomAvailability& o = frmRoomAvailability::instance();
            o.loadinitialdata(arg.toLongLong(), 0, 0, sysclock::today(), sysclock::today().addDays(1));
            if (o.opened())
                o.show();
            else
                frmRoomAvailability::unload();
        } else if (verb == "new") {
            frmRoomAvailability& n = frmRoomAvailability::instance();
            n.loadinitialdata(0, arg.toInt(), 0, sysclock::today(), sysclock::today().addDays(1));
            if (n.opened()) {
                n.show();
                n.txtNewCustomer[1]->setText("Walk");
                n.txtNewCustomer[2]->setText("In");
                n.txtNewPayment[7]->setText("0");
                n.txtNewPayment[8]->setText("0");
            } else {
                frmRoomAvailability::unload();
            }
        } else if (verb == "calendar") {
            // Drawn once; a stale cell stays as drawn until "calendar" again.
            frmGraphicalBookings& cal = frmGraphicalBookings::instance();
            cal.resize(960, 600);
            cal.loadinitialdata(sysclock::today());
            cal.show();
        } else if (verb == "cell" || verb == "roomcell") {
            // Double-clicks the first cell showing booking arg, or the first day of room arg.
            frmGraphicalBookings* cal = frmGraphicalBookings::loaded();
            if (!cal) return;
            desk.modal["frmRoomAvailability"] = [&desk](QDialog& d) { return serveWindow(desk, d); };
            for (int r = 1; r < cal->Rows(); ++r)
                for (int c = 1; c < cal->Cols(); ++c) {
                    const bool hit = verb == "cell" ? cal->TextMatrix(r, c).endsWith("[" + arg + "]")
                                                    : c == 1 && cal->TextMatrix(r, 0).section("   [", 0, 0) == arg;
                    if (!hit) continue;
                    const QModelIndex i = cal->cellIndex(r, c);
                    cal->flexBookings->scrollTo(i);
                    const QPoint at = cal->flexBookings->visualRect(i).center();
                    QTest::mouseClick(cal->flexBookings->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(cal->flexBookings->viewport(), Qt::LeftButton, {}, at);
                    return;
                }
        } else if (verb == "checkin") {
            // The check-in list, read now; then the row of booking arg and Check In.
            frmCheckInOut& list = frmCheckInOut::instance();
            list.loadinitialdata(frmCheckInOut::CheckInTab);
            list.show();
            desk.tell("listed " + listed(list.ListView1, 0));
            if (!desk.await()) return;
            if (pickRow(list.ListView1, 0, arg)) list.cmdCheckIn->click();
            frmCheckInOut::unload();
        } else if (verb == "customer" || verb == "delete-customer") {
            // The customer list, read now; then the customer of that name selected or deleted.
            const AsSupervisor supervisor;
            frmCustomerProfiles& list = frmCustomerProfiles::instance();
            list.loadinitialdata();
            list.show();
            desk.modal["frmCustomerDetails"] = [](QDialog& d) {
                g_reply = "record " + d.windowTitle();
                return 0;
            };
            desk.tell("listed " + listed(list.ListView1, 1));
            if (!desk.await()) return;
            if (pickRow(list.ListView1, 1, arg)) (verb == "customer" ? list.cmdSelect : list.cmdDelete)->click();
            frmCustomerProfiles::unload();
        } else if (verb == "delete-room") {
            removeInEditor(frmAddRemoveRooms::instance(), arg);
            frmAddRemoveRooms::unload();
        } else if (verb == "delete-type") {
            removeInEditor(frmRoomTypes::instance(), arg);
            frmRoomTypes::unload();
        } else if (verb == "delete-season") {
            removeInEditor(frmSeasons::instance(), arg);
            frmSeasons::unload();
        } else if (verb == "delete-rate") {
            // The first rate listed for the room type.
            removeInEditor(frmRoomRates::instance(), arg);
            frmRoomRates::unload();
        }
        return;
    }
    if (verb == "nights+") w->UpDownNights->stepBy(1);
    if (verb == "nights-") w->UpDownNights->stepBy(-1);
    if (verb == "rooms+") {
        // The room count reaches the row with the next tab switch.
        w->UpDownRooms->stepBy(1);
        w->TabStrip1->setCurrentIndex(w->TabStrip1->currentIndex() == 1 ? 0 : 1);
    }
    if (verb == "from") picker("frmBookingFromDate", w->imgBookingFrom);
    if (verb == "to") picker("frmBookingLeaveDate", w->imgBookingTo);
    if (verb == "assign" || verb == "remove") {
        // The rooms dialog for one step.
        const bool assign = verb == "assign";
        desk.modal["frmAssignRooms"] = [assign, arg](QDialog& d) {
            auto& r = static_cast<frmAssignRooms&>(d);
            r.show();
            if (clickListRow(assign ? r.ListView1 : r.ListView2, 1, arg)) (assign ? r.cmdAssign : r.cmdRemove)->click();
            r.close();
            return 0;
        };
        w->cmdAddRooms->click();
    }
    if (verb == "rooms") {
        // The rooms dialog kept open: assign <room>, remove <room>, removeall, back.
        desk.modal["frmAssignRooms"] = [&desk](QDialog& d) {
            auto& r = static_cast<frmAssignRooms&>(d);
            return serveDialog(
                desk, d, "rooms", [&r] { return listed(r.ListView2, 1); },
                [&r](const QString& v, const QString& a) {
                    if (v == "assign" && clickListRow(r.ListView1, 1, a)) r.cmdAssign->click();
                    if (v == "remove" && clickListRow(r.ListView2, 1, a)) r.cmdRemove->click();
                    if (v == "removeall") r.cmdRemoveAll->click();
                });
        };
        w->cmdAddRooms->click();
    }
    if (verb == "extras") {
        // The extras dialog kept open: add <name> <rate>, delete <name>, back.
        desk.modal["frmServices"] = [&desk](QDialog& d) {
            auto& x = static_cast<frmServices&>(d);
            return serveDialog(
                desk, d, "extras", [&x] { return listed(x.ListView2, 1); },
                [&x](const QString& v, const QString& a) {
                    if (v == "add") {
                        x.txtServiceName->setText(a.section(' ', 0, 0));
                        x.txtRate->setText(a.section(' ', 1));
                        x.cmdInsert->click();
                    }
                    if (v == "delete" && pickRow(x.ListView2, 1, a)) x.cmdDelete->click();
                });
        };
        w->cmdAddExtras->click();
    }
    if (verb == "venues") {
        // The venue bookings kept open: add (the first guest, venue, detail and day), removeall, back.
        desk.modal["frmAssignVenues"] = [&desk](QDialog& d) {
            auto& v = static_cast<frmAssignVenues&>(d);
            return serveDialog(
                desk, d, "venues", [&v] { return listed(v.lstVenueDetails, 2); },
                [&v, &desk](const QString& verb2, const QString&) {
                    if (verb2 == "add") {
                        desk.modal["frmAssignVenue"] = [](QDialog& e) {
                            auto& a = static_cast<frmAssignVenue&>(e);
                            for (QComboBox* box : {a.cboGuests, a.cboVenue, a.cboVenueDetail, a.cboArriveDate})
                                if (box->count() > 0) box->setCurrentIndex(0);
                            a.cmdAssign->click();
                            return e.result();
                        };
                        v.cmdAssign->click();
                    }
                    if (verb2 == "removeall") v.cmdRemoveAll->click();
                });
        };
        w->cmdAddVenues->click();
    }
    if (verb == "calc") w->cmdCalculateTotalStay->click();
    if (verb == "status") w->cboStatus->setCurrentIndex(w->cboStatus->findData(arg.toInt()));
    if (verb == "tel") w->txtNewCustomer[9]->setText(arg);
    if (verb == "notes") w->txtNotes->setPlainText(arg);
    if (verb == "name") {
        w->txtNewCustomer[1]->setText(arg.section(' ', 0, 0));
        w->txtNewCustomer[2]->setText(arg.section(' ', 1));
    }
    if (verb == "paid") {
        // "all": the whole Total; the Paid box's rule works the balance out.
        w->txtNewPayment[7]->setText(arg == "all" ? w->txtNewPayment[6]->text() : arg);
        w->recalculateBalance();
    }
    if (verb == "complete") {
        // What a receptionist does to finish a booking opened here: a customer where
        // there is none (another desk's new booking shows its placeholder's surname),
        // Calc, paid in full, OK.
        if (w->txtNewCustomer[1]->text().trimmed().isEmpty()) {
            w->txtNewCustomer[1]->setText("Bea");
            w->txtNewCustomer[2]->setText("Other");
        }
        w->cmdCalculateTotalStay->click();
        w->txtNewPayment[7]->setText(w->txtNewPayment[6]->text());
        w->recalculateBalance();
        w->cmdCompleteBooking->click();
    }
    if (verb == "ok") w->cmdCompleteBooking->click();
    if (verb == "cancel") w->cmdCancel->click();
    if (verb == "close") w->reject();
}

// A desk worked step by step by the test, one command a line, as a user would work it.
// With no booking window open: open <booking>, new <room>, calendar (draws it),
// cell <booking> and roomcell <room> (double-click a cell of the calendar as drawn),
// checkin <booking> and customer / delete-customer <"Surname, First"> (the list is read,
// "listed ..." told, and on "go" the row is picked and used), delete-room <room>,
// delete-type <type>, delete-season <season> and delete-rate <type> (the set-up
// editors). In a booking window: nights+, nights-, rooms+, from <yyyy-mm-dd>,
// to <yyyy-mm-dd>, assign <room>, remove <room>, rooms, extras and venues (the dialog
// kept open, see serveDialog), calc, status <code>, tel <text>,
// notes <text>, name <first> <surname>, paid <amount|all>, complete, ok, cancel, close.
// After each step the desk tells what its window shows (windowState).
DESK_WORKER(drive) {
    frontDeskUser();
    desk.modal["frmAssignRoom"] = [](QDialog& d) {
        static_cast<frmAssignRoom&>(d).cmdAssign->click();
        return d.result();
    };
    desk.tell("ready");
    while (!g_quit) {
        const QString line = desk.receive();
        if (line.isNull() || line == "quit") break;
        driveStep(desk, line.section(' ', 0, 0), line.section(' ', 1));
        flush();
        if (g_quit) break;
        const QString state = g_reply.isEmpty() ? windowState() : g_reply;
        g_reply.clear();
        if (state == "closed") {
            frmRoomAvailability::unload();
            flush();
        }
        desk.tell(state);
    }
    return leave(0);
}

// ---- The tests --------------------------------------------------------------------------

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

        const QString tel = text(
            "Select TelNo From Customers Where CustomerNo = "
            "(Select CustomerNo From Bookings Where BookingNo = ?)",
            b);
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
                       "(Select CustomerNo From Bookings Where BookingNo = ?)",
                       b),
                  "New booking");
        EXPECT_TRUE(conn().scalar("Select Total From Payments Where BookingNo = ?", {b}).isNull());
        EXPECT_EQ(count("Select Count(*) From RoomFinancial Where BookingNo = ?", {b}), 0);
        // The dead desk's booking still holds its room; it goes as an abandoned booking would.
        bookings::deleteBooking(conn(), b,
                                db::toLong(conn().scalar("Select CustomerNo From Bookings Where BookingNo = ?", {b})));
    }
    desks::DeskProcess after("completeBooking", dbPath, {QString::number(rooms[1]), "none"});
    ASSERT_TRUE(after.waitFor("ready")) << report(after).toStdString();
    after.send();
    ASSERT_TRUE(after.waitFor("completed")) << report(after).toStdString();
    EXPECT_EQ(after.finish(), 0);
    EXPECT_EQ(count("Select Count(*) From Bookings Where Status <> 3"), 1);
    EXPECT_EQ(count("Select Count(*) From RoomFinancial"), 1);
}

// ---- The stay, the rooms and the money of a booking open at several desks --------------

// A change of stay that would give one of the booking's rooms a night another booking
// holds is refused at once, through the arrows and through either date picker, with the
// conflict message; the row and the boxes keep the stay as stored, and the Total stays.
TEST_F(StayDesks, ANewStayOnANightAnotherBookingHoldsIsRefused) {
    struct Case {
        const char* what;
        QString step;
    };
    const Case cases[] = {
        {"one more night with the arrows", "nights+"},
        {"a later departure in its calendar", "to 2026-12-13"},
        {"an earlier arrival in its calendar", "from 2026-12-11"},
    };
    const qint64 mine = pricedBooking(namedCustomer(), "2026-12-10", "2026-12-11", {rooms[0]});
    Driven other(dbPath);
    ASSERT_TRUE(other.started());
    // Another desk gives room 1 to its own booking from the 11th, after this desk opened.
    Driven a(dbPath);
    ASSERT_TRUE(a.started());
    ASSERT_TRUE(a.step(QString("open %1").arg(mine))) << a.report().toStdString();
    const qint64 theirs = pricedBooking(namedCustomer(), "2026-12-11", "2026-12-12", {rooms[2]});
    ASSERT_TRUE(other.step(QString("open %1").arg(theirs)));
    ASSERT_TRUE(other.step("remove 3"));
    ASSERT_TRUE(other.step("assign 1"));
    ASSERT_TRUE(other.said.isEmpty()) << other.report().toStdString();
    ASSERT_TRUE(other.step("close"));
    const QString shown = a.state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(a.step(c.step)) << a.report().toStdString();
        EXPECT_EQ(a.said, QStringList{bookings::RoomConflictMessage}) << a.report().toStdString();
        EXPECT_EQ(a.state, shown) << "the boxes show the stay as stored, the Total kept";
        EXPECT_EQ(stayOf(mine).toStdString(), "2026-12-10 2026-12-11");
        EXPECT_EQ(doubleBooked().toStdString(), "");
    }
    // A new stay on free nights goes through, and the booking is priced for it at once.
    ASSERT_TRUE(a.step("from 2026-12-12")) << a.report().toStdString();
    EXPECT_TRUE(a.said.isEmpty()) << a.report().toStdString();
    EXPECT_EQ(stayOf(mine).toStdString(), "2026-12-12 2026-12-13");
    EXPECT_EQ(a.field(5).toStdString(), "-") << "the Total box waits for Calc";
    EXPECT_EQ(moneyOutOfStep().toStdString(), "");
}

// Two desks lengthen two bookings of room 1 into the same night at the same moment: one
// gets the night, the other is refused, and the night is held once.
TEST_F(StayDesks, TwoDesksReachingForOneNightGetItOnce) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const qint64 early = pricedBooking(namedCustomer(), "2026-12-10", "2026-12-11", {rooms[0]});
        const qint64 late = pricedBooking(namedCustomer(), "2026-12-12", "2026-12-13", {rooms[0]});
        Driven a(dbPath), b(dbPath);
        ASSERT_TRUE(a.started() && b.started());
        ASSERT_TRUE(a.step(QString("open %1").arg(early)));
        ASSERT_TRUE(b.step(QString("open %1").arg(late)));
        a.send("nights+");          // 10 to 12: the night of the 11th
        b.send("from 2026-12-11");  // 11 to 12: the night of the 11th
        ASSERT_TRUE(a.collect() && b.collect());
        const int refused =
            int(a.said.contains(bookings::RoomConflictMessage)) + int(b.said.contains(bookings::RoomConflictMessage));
        EXPECT_EQ(refused, 1) << a.report().toStdString() << "\n" << b.report().toStdString();
        EXPECT_EQ(doubleBooked().toStdString(), "");
        EXPECT_EQ(moneyOutOfStep().toStdString(), "");
        conn().execute("Delete From Guests");
        conn().execute("Delete From RoomFinancial");
        conn().execute("Delete From Payments");
        conn().execute("Delete From Bookings");
    }
}

// A desk lengthens a completed booking: the file holds the longer stay priced at once
// (Total, Balance and money lines), while the window is still open. Another desk then
// saves the customer's telephone; the first desk's OK is refused, and says what it has
// and has not written; the file still agrees with itself.
TEST_F(StayDesks, ALongerStayIsPricedAtOnceAndALaterStaleSaveIsRefused) {
    const qint64 b = pricedBooking(namedCustomer(), "2026-12-10", "2026-12-11", {rooms[0]});
    Driven a(dbPath), other(dbPath);
    ASSERT_TRUE(a.started() && other.started());
    ASSERT_TRUE(a.step(QString("open %1").arg(b)));
    ASSERT_TRUE(a.step("nights+"));
    EXPECT_TRUE(a.said.isEmpty()) << a.report().toStdString();
    EXPECT_EQ(stayOf(b).toStdString(), "2026-12-10 2026-12-12");
    EXPECT_EQ(moneyOutOfStep().toStdString(), "");
    EXPECT_DOUBLE_EQ(paymentOf("Total", b), 91.0);
    EXPECT_DOUBLE_EQ(paymentOf("Balance", b), 81.0);

    ASSERT_TRUE(other.step(QString("open %1").arg(b)));
    ASSERT_TRUE(other.step("tel 0113 496 0000"));
    ASSERT_TRUE(other.step("ok"));
    EXPECT_EQ(other.said, QStringList{kSaved}) << other.report().toStdString();

    ASSERT_TRUE(a.step("calc"));
    ASSERT_TRUE(a.step("notes Cot in room"));
    ASSERT_TRUE(a.step("ok"));
    ASSERT_EQ(a.said.size(), 1) << a.report().toStdString();
    EXPECT_TRUE(a.said[0].contains("customer details were changed at another desk")) << a.said[0].toStdString();
    EXPECT_TRUE(a.said[0].contains("The changes of dates, rooms and extras made in this window are in the file"))
        << a.said[0].toStdString();
    EXPECT_TRUE(a.isOpen());
    ASSERT_TRUE(a.step("close"));
    EXPECT_EQ(stayOf(b).toStdString(), "2026-12-10 2026-12-12");
    EXPECT_EQ(text("Select Notes From Bookings Where BookingNo = ?", b), "");
    EXPECT_EQ(moneyOutOfStep().toStdString(), "");
}

// A desk adds a room to a booking that a second desk shows with one room. The second
// desk's OK is refused: the amounts it shows were worked out for rooms the booking no
// longer has. For a provisional booking, whose payment row holds no amounts yet, the
// rooms themselves are compared.
TEST_F(StayDesks, ASaveFromAStaleListOfRoomsIsRefused) {
    const qint64 b = pricedBooking(namedCustomer(), "2026-12-10", "2026-12-11", {rooms[0]});
    Driven a(dbPath), other(dbPath);
    ASSERT_TRUE(a.started() && other.started());
    ASSERT_TRUE(a.step(QString("open %1").arg(b)));
    ASSERT_TRUE(other.step(QString("open %1").arg(b)));
    ASSERT_TRUE(a.step("rooms+"));
    ASSERT_TRUE(a.step("assign 2"));
    EXPECT_EQ(count("Select Count(*) From Guests Where BookingNo = ?", {b}), 2);
    EXPECT_EQ(moneyOutOfStep().toStdString(), "") << "priced for both rooms while the window is open";
    ASSERT_TRUE(a.step("close"));
    ASSERT_TRUE(other.step("notes Late arrival"));
    ASSERT_TRUE(other.step("ok"));
    ASSERT_EQ(other.said.size(), 1) << other.report().toStdString();
    EXPECT_TRUE(other.said[0].contains(kChangedElsewhere)) << other.said[0].toStdString();
    EXPECT_FALSE(other.said.contains(kSaved));
    ASSERT_TRUE(other.step("close"));
    EXPECT_EQ(moneyOutOfStep().toStdString(), "");

    // A new booking priced with one room; another desk opens it and adds a second.
    ASSERT_TRUE(a.step(QString("new %1").arg(rooms[2])));
    ASSERT_TRUE(a.isOpen()) << a.report().toStdString();
    const qint64 fresh = a.booking();
    ASSERT_TRUE(a.step("rooms+"));
    ASSERT_TRUE(a.step("calc"));
    ASSERT_TRUE(other.step(QString("open %1").arg(fresh)));
    ASSERT_TRUE(other.step("assign 2"));
    ASSERT_TRUE(other.step("close"));
    ASSERT_TRUE(a.step("ok"));
    ASSERT_EQ(a.said.size(), 1) << a.report().toStdString();
    EXPECT_TRUE(a.said[0].contains("its rooms, guests or extras were changed at another desk")) << a.said[0].toStdString();
    EXPECT_EQ(count("Select Status From Bookings Where BookingNo = ?", {fresh}), 3) << "nothing saved";
    // Priced again, it is saved for both rooms.
    ASSERT_TRUE(a.step("calc"));
    ASSERT_TRUE(a.step("ok"));
    EXPECT_TRUE(a.said.last().startsWith(QString("Booking No: %1, has saved successfully!").arg(fresh)))
        << a.report().toStdString();
    EXPECT_EQ(moneyOutOfStep().toStdString(), "");
}

// A customer with empty columns: a save of one of their bookings leaves the columns
// Null, so a desk with another booking of theirs open saves without a false conflict.
TEST_F(StayDesks, EmptyBoxesKeepNullColumnsNull) {
    const qint64 customer = namedCustomer();
    const qint64 first = pricedBooking(customer, "2026-12-10", "2026-12-11", {rooms[0]});
    const qint64 second = pricedBooking(customer, "2026-12-10", "2026-12-11", {rooms[1]});
    Driven a(dbPath), other(dbPath);
    ASSERT_TRUE(a.started() && other.started());
    ASSERT_TRUE(a.step(QString("open %1").arg(first)));
    ASSERT_TRUE(other.step(QString("open %1").arg(second)));
    ASSERT_TRUE(a.step("notes Cot in room"));
    ASSERT_TRUE(a.step("ok"));
    EXPECT_EQ(a.said, QStringList{kSaved}) << a.report().toStdString();
    EXPECT_EQ(
        count("Select Count(*) From Customers Where CustomerNo = ? And TelNo Is Null And Title Is Null", {customer}), 1);
    ASSERT_TRUE(other.step("ok"));
    EXPECT_EQ(other.said, QStringList{kSaved}) << other.report().toStdString();
}

// What a desk is told fits what it did and what the file holds: an arrow click after
// another desk's change says the change was not written (it saved nothing else), and
// after a cancellation at another desk OK says the booking no longer exists in the
// program's one wording.
TEST_F(StayDesks, MessagesFitTheActionAndTheFile) {
    const qint64 b = pricedBooking(namedCustomer(), "2026-12-10", "2026-12-11", {rooms[0]});
    Driven a(dbPath), other(dbPath);
    ASSERT_TRUE(a.started() && other.started());
    ASSERT_TRUE(a.step(QString("open %1").arg(b)));
    ASSERT_TRUE(other.step(QString("open %1").arg(b)));
    ASSERT_TRUE(other.step("nights+"));
    ASSERT_TRUE(a.step("nights+"));
    ASSERT_EQ(a.said.size(), 1) << a.report().toStdString();
    EXPECT_TRUE(a.said[0].startsWith(QString("Booking No: %1 was changed at another desk after this window read it, so "
                                             "this change has not been written")
                                         .arg(b)))
        << a.said[0].toStdString();
    EXPECT_FALSE(a.said[0].contains("could not be saved"));
    ASSERT_TRUE(a.step("nights+"));
    EXPECT_TRUE(a.said.isEmpty()) << "said once";
    EXPECT_EQ(stayOf(b).toStdString(), "2026-12-10 2026-12-12");

    ASSERT_TRUE(other.step("close"));
    desks::DeskProcess cancel("cancelBooking", dbPath, {QString::number(b)});
    ASSERT_EQ(cancel.finish(), 0) << report(cancel).toStdString();
    Driven third(dbPath);
    ASSERT_TRUE(third.started());
    const qint64 c = pricedBooking(namedCustomer(), "2026-12-10", "2026-12-11", {rooms[1]});
    ASSERT_TRUE(third.step(QString("open %1").arg(c)));
    desks::DeskProcess cancelToo("cancelBooking", dbPath, {QString::number(c)});
    ASSERT_EQ(cancelToo.finish(), 0) << report(cancelToo).toStdString();
    ASSERT_TRUE(third.step("ok"));
    EXPECT_EQ(third.said, QStringList{bookings::goneMessage(c)}) << third.report().toStdString();
    EXPECT_EQ(orphans(), 0);
}

// Random interleavings of the booking window's steps at two desks, from a few fixed
// seeds, with set-up removing the season or the rate the bookings are priced with (and
// entering it again later): after every step no room-night is held twice, every
// completed booking's money prices what it holds (never 0.00 for rates that are gone),
// and a stay refused for a taken room is the stay stored before.
TEST_F(StayDesks, RandomStepsAtTwoDesksKeepRoomsAndMoneyInStep) {
    const QStringList roomNames = {"1", "2", "3"};
    for (const quint32 seed : {7u, 21u, 1209u}) {
        SCOPED_TRACE(seed);
        clearBookings();
        if (count("Select Count(*) From RoomRates") == 0) {
            conn().execute("Delete From Seasons");
            season = addSeason("Winter");
            addRate(type, season, kRate);
        }
        twoBookings();
        QRandomGenerator rng(seed);
        Driven a(dbPath), b(dbPath);
        ASSERT_TRUE(a.started() && b.started());
        Driven* desk[2] = {&a, &b};
        desk[0]->state = desk[1]->state = "closed";
        QStringList history;
        for (int i = 0; i < 60; ++i) {
            Driven& d = *desk[rng.bounded(2)];
            QString command;
            if (rng.bounded(10) == 0) {
                // A third desk in set-up, between two steps of the others.
                if (count("Select Count(*) From RoomRates") > 0) {
                    if (rng.bounded(2))
                        setup::deleteSeason(conn(), season);
                    else
                        setup::deleteRoomRate(conn(), count("Select Max(RoomRateNo) From RoomRates"));
                    history << "C: the season or the rate removed";
                } else {
                    season = count("Select Count(*) From Seasons") ? count("Select Max(SeasonID) From Seasons")
                                                                   : addSeason("Winter");
                    addRate(type, season, kRate);
                    history << "C: the rate entered again";
                }
                ASSERT_EQ(moneyOutOfStep().toStdString(), "") << history.join("\n").toStdString();
            }
            if (!d.isOpen() && rng.bounded(4) == 0) {
                // Set-up: the rates the bookings are priced with go (the season with its
                // rates, or the one rate), and later come back as a new season or rate.
                if (count("Select Count(*) From RoomRates") > 0) {
                    command = rng.bounded(2) ? "delete-season Winter" : "delete-rate Double";
                } else {
                    season = count("Select Count(*) From Seasons") ? count("Select Max(SeasonID) From Seasons")
                                                                   : addSeason("Winter");
                    addRate(type, season, kRate);
                    history << "set-up: the rate entered again";
                    continue;
                }
            } else if (!d.isOpen()) {
                const QList<qint64> all = [&] {
                    QList<qint64> keys;
                    for (db::Recordset rs = conn().open("Select BookingNo From Bookings"); !rs.eof(); rs.moveNext())
                        keys << rs.value(0).toLongLong();
                    return keys;
                }();
                command = all.isEmpty() || rng.bounded(5) == 0
                              ? QString("new %1").arg(rooms[qsizetype(rng.bounded(3))])
                              : QString("open %1").arg(all[qsizetype(rng.bounded(quint32(all.size())))]);
            } else {
                // The desks run under en_GB.
                const QDate from = QDate::fromString(d.field(2), "dd/MM/yyyy");
                const QDate day = QDate(2026, 12, 9).addDays(rng.bounded(5));
                const QStringList choices = {"nights+",
                                             "nights+",
                                             "nights-",
                                             "rooms+",
                                             QString("from %1").arg(day.toString(Qt::ISODate)),
                                             QString("to %1").arg(from.addDays(1 + rng.bounded(3)).toString(Qt::ISODate)),
                                             "assign " + roomNames[rng.bounded(3)],
                                             "assign " + roomNames[rng.bounded(3)],
                                             "remove " + roomNames[rng.bounded(3)],
                                             "calc",
                                             "calc",
                                             "ok",
                                             "ok",
                                             "tel 0113 " + QString::number(i),
                                             "close"};
                command = choices[qsizetype(rng.bounded(quint32(choices.size())))];
            }
            const qint64 shown = d.isOpen() ? d.booking() : 0;
            const QString stayBefore = shown ? stayOf(shown) : QString();
            ASSERT_TRUE(d.step(command)) << d.report().toStdString();
            history << QString("%1: %2 -> %3 %4").arg(&d == &a ? "A" : "B", command, d.state, d.said.join(" | ").left(80));
            const std::string trail = history.join("\n").toStdString();
            ASSERT_EQ(doubleBooked().toStdString(), "") << trail;
            ASSERT_EQ(moneyOutOfStep().toStdString(), "") << trail;
            if (shown && d.said.contains(bookings::RoomConflictMessage) &&
                (command.startsWith("nights") || command.startsWith("from") || command.startsWith("to"))) {
                ASSERT_EQ(stayOf(shown), stayBefore) << trail;
            }
        }
        for (Driven* d : desk) d->step("close");
        EXPECT_EQ(doubleBooked().toStdString(), "");
        EXPECT_EQ(moneyOutOfStep().toStdString(), "");
        EXPECT_EQ(orphans(), 0);
    }
}

// Desk A removes in set-up what desk B's completed booking is priced with (its season,
// or its room type's rate in that season) while B has the booking open. B's next change
// of the stay is refused with the reason, and the booking keeps its stay, amounts and
// money lines; Calc says why it cannot price the stay instead of a total of 0.00. A
// second booking of the season that nobody touches keeps its amounts too (mend 102).
TEST_F(StayDesks, RemovingWhatABookingIsPricedWithNeverPricesItAtNothing) {
    struct Case {
        const char* step;  // at desk A
        const char* why;
    };
    const Case cases[] = {
        {"delete-season Winter", "the season it is priced with no longer exists"},
        {"delete-rate Double", "the season \"Winter\" has no rate for the room type \"Double\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        if (count("Select Count(*) From RoomRates") == 0) {
            conn().execute("Delete From Seasons");
            season = addSeason("Winter");
            addRate(type, season, kRate);
        }
        const qint64 b = pricedBooking(namedCustomer(), "2026-12-10", "2026-12-13", {rooms[0]});
        const qint64 untouched = pricedBooking(namedCustomer(), "2026-12-10", "2026-12-12", {rooms[1]});
        const QVariantMap paymentBefore = conn().open("Select * From Payments Where BookingNo = ?", {b}).rowValues();
        const QString linesBefore = text("Select group_concat(Total) From RoomFinancial Where BookingNo = ?", b);
        Driven a(dbPath), other(dbPath);
        ASSERT_TRUE(a.started() && other.started());
        ASSERT_TRUE(other.step(QString("open %1").arg(b)));
        ASSERT_TRUE(a.step(c.step)) << a.report().toStdString();
        EXPECT_EQ(count("Select Count(*) From RoomRates"), 0) << a.report().toStdString();

        ASSERT_TRUE(other.step("nights+"));
        ASSERT_EQ(other.said.size(), 1) << other.report().toStdString();
        EXPECT_TRUE(other.said[0].contains(c.why)) << other.said[0].toStdString();
        EXPECT_TRUE(other.said[0].contains("this change has not been saved and the booking keeps its amounts"))
            << other.said[0].toStdString();
        EXPECT_EQ(stayOf(b).toStdString(), "2026-12-10 2026-12-13");
        EXPECT_EQ(conn().open("Select * From Payments Where BookingNo = ?", {b}).rowValues(), paymentBefore);
        EXPECT_EQ(text("Select group_concat(Total) From RoomFinancial Where BookingNo = ?", b), linesBefore);
        EXPECT_DOUBLE_EQ(paymentOf("Total", untouched), 2 * kRate);

        ASSERT_TRUE(other.step("calc"));
        ASSERT_EQ(other.said.size(), 1) << other.report().toStdString();
        EXPECT_TRUE(other.said[0].startsWith("The stay cannot be priced, because")) << other.said[0].toStdString();
        EXPECT_FALSE(other.said[0].contains("No rooms added"));
        ASSERT_TRUE(other.step("close"));
        EXPECT_EQ(conn().open("Select * From Payments Where BookingNo = ?", {b}).rowValues(), paymentBefore);
        bookings::deleteBooking(conn(), b, 0);
        bookings::deleteBooking(conn(), untouched, 0);
    }
}

// A room taken out of use earns nothing: a completed booking set to Un-Available after
// Calc, or without it, is saved with every amount 0 (what was paid owed back), and its
// room brings no revenue into the money lines or the accounting (mend 103).
TEST_F(StayDesks, AnUnAvailableBookingBringsNoRevenue) {
    for (const bool calc : {true, false}) {
        SCOPED_TRACE(calc ? "after Calc" : "without Calc");
        const qint64 b = pricedBooking(namedCustomer(), "2026-12-10", "2026-12-12", {rooms[0]});
        Driven desk(dbPath);
        ASSERT_TRUE(desk.started());
        ASSERT_TRUE(desk.step(QString("open %1").arg(b)));
        if (calc) {
            ASSERT_TRUE(desk.step("calc"));
        }
        ASSERT_TRUE(desk.step("status 2"));
        if (calc) {
            ASSERT_TRUE(desk.step("calc"));
            EXPECT_EQ(desk.field(0), "open") << desk.report().toStdString();
        }
        ASSERT_TRUE(desk.step("ok"));
        EXPECT_EQ(desk.said.value(desk.said.size() - 1), kSaved) << desk.report().toStdString();
        for (const char* column : {"SubTotal", "Tax", "TaxContent", "Total"})
            EXPECT_DOUBLE_EQ(paymentOf(column, b), 0.0) << column;
        EXPECT_DOUBLE_EQ(paymentOf("Balance", b), -10.0);
        EXPECT_EQ(count("Select Count(*) From RoomFinancial Where BookingNo = ?", {b}), 1);
        EXPECT_EQ(text("Select Sum(abs(Subtotal)) + Sum(abs(TaxContent)) + Sum(abs(Total)) From RoomFinancial "
                       "Where BookingNo = ?",
                       b)
                      .toDouble(),
                  0.0);
        EXPECT_EQ(text("Select Sum(abs(SubTotal)) + Sum(abs(TaxContent)) + Sum(abs(Total)) From qHotelAccounting "
                       "Where BookingNo = ?",
                       b)
                      .toDouble(),
                  0.0);
        if (desk.isOpen()) {
            ASSERT_TRUE(desk.step("close"));
        }
        bookings::deleteBooking(conn(), b, 0);
    }
}

// The same random steps with the folder of the file away for some of them (a "blink"):
// besides the rules above, a completed booking is never removed, and no booking is said
// to be gone while the file holds it.
TEST_F(StayDesks, RandomStepsWithBlinksNeverTakeAFailedReadForAGoneBooking) {
    const QStringList roomNames = {"1", "2", "3"};
    const QString folder = QFileInfo(dbPath).absolutePath();
    const QRegularExpression gone("Booking No: (\\d+) no longer exists");
    auto completed = [this] {
        QList<qint64> keys;
        for (db::Recordset rs = conn().open("Select BookingNo From Bookings Where Status <> 3"); !rs.eof(); rs.moveNext())
            keys << rs.value(0).toLongLong();
        return keys;
    };
    for (const quint32 seed : {5u, 33u, 808u}) {
        SCOPED_TRACE(seed);
        clearBookings();
        twoBookings();
        QRandomGenerator rng(seed);
        Driven a(dbPath), b(dbPath);
        ASSERT_TRUE(a.started() && b.started());
        Driven* desk[2] = {&a, &b};
        desk[0]->state = desk[1]->state = "closed";
        QStringList history;
        for (int i = 0; i < 40; ++i) {
            Driven& d = *desk[rng.bounded(2)];
            QString command;
            if (!d.isOpen()) {
                QList<qint64> all;
                for (db::Recordset rs = conn().open("Select BookingNo From Bookings"); !rs.eof(); rs.moveNext())
                    all << rs.value(0).toLongLong();
                command = all.isEmpty() || rng.bounded(5) == 0
                              ? QString("new %1").arg(rooms[qsizetype(rng.bounded(3))])
                              : QString("open %1").arg(all[qsizetype(rng.bounded(quint32(all.size())))]);
            } else {
                const QStringList choices = {"nights+",
                                             "nights-",
                                             "assign " + roomNames[rng.bounded(3)],
                                             "remove " + roomNames[rng.bounded(3)],
                                             "calc",
                                             "ok",
                                             "complete",
                                             "close"};
                command = choices[qsizetype(rng.bounded(quint32(choices.size())))];
            }
            const QList<qint64> before = completed();
            const bool blink = rng.bounded(3) == 0;
            if (blink) ASSERT_TRUE(QDir().rename(folder, folder + ".away"));
            const bool stepped = d.step(command);
            if (blink) ASSERT_TRUE(QDir().rename(folder + ".away", folder));
            ASSERT_TRUE(stepped) << d.report().toStdString();
            history << QString("%1%2: %3 -> %4 %5")
                           .arg(&d == &a ? "A" : "B", blink ? " (blink)" : "", command, d.state,
                                d.said.join(" | ").left(100));
            const std::string trail = history.join("\n").toStdString();
            ASSERT_EQ(doubleBooked().toStdString(), "") << trail;
            ASSERT_EQ(moneyOutOfStep().toStdString(), "") << trail;
            const QList<qint64> after = completed();
            for (qint64 k : before) ASSERT_TRUE(after.contains(k)) << "booking " << k << " removed\n" << trail;
            for (const QString& m : d.said) {
                const QRegularExpressionMatch found = gone.match(m);
                if (found.hasMatch())
                    ASSERT_EQ(count("Select Count(*) From Bookings Where BookingNo = ?", {found.captured(1).toLongLong()}), 0)
                        << trail;
            }
        }
        for (Driven* d : desk) d->step("close");
        EXPECT_EQ(doubleBooked().toStdString(), "");
        EXPECT_EQ(moneyOutOfStep().toStdString(), "");
        EXPECT_EQ(orphans(), 0);
    }
}

}  // namespace
