/*
 * Drives the hotel reports window as a user does and reads back what it produces. SetUp sets the
 * currency and tax rate, and TearDown unloads the windows and layouts, flushes deferred deletions
 * and clears those settings. open fills the period boxes, select picks a report by its shown text,
 * and preview and exportTo queue scripted answers on prompts before clicking, so each answer must
 * be queued before its click. file, read, oursOf and pythonsOf locate and parse exported files;
 * detail, texts and named flatten preview pages into lists of printed text. addSmallHotel and the
 * add helpers insert, through conn(), the rows the reports read.
 */
#pragma once
// The hotel reports as a user makes them: the reports window opened, a report and a
// period picked, Preview (the scripted preview hands back the pages it shows) or Export
// (the scripted Save dialog answers with a path in the test's folder).
#include "core/globals.h"
#include "program/mdiMainForm.h"
#include "domain/frontdesk/csv.h"
#include "platform/desktop/report.h"
#include "platform/desktop/reportpreview.h"
#include "reports/frmReports.h"
#include "reports/hotelreports.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <optional>
#include <ostream>

class ReportsTest : public QuorvelTest {
protected:
    // The settings are set after the base setup and cleared in TearDown, so one test's values
    // never carry into the next.
    void SetUp() override {
        QuorvelTest::SetUp();
        app::HotelSettings.currencySymbol = QStringLiteral("£");
        app::HotelSettings.taxRate = 17.5;
    }
    void TearDown() override {
        // The reports window is unloaded before the main form. sendPostedEvents with
        // DeferredDelete then destroys objects queued by deleteLater before the base teardown
        // runs.
        frmReports::unload();
        hotelreports::unloadLayouts();
        mdiMainForm::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app::HotelSettings.currencySymbol.clear();
        app::HotelSettings.taxRate = 0;
        QuorvelTest::TearDown();
    }

    // The default period runs 10/12/2026–13/12/2026 in shown form. The texts are set after
    // loadinitialdata, so they are what the boxes hold when a button is clicked.
    frmReports& open(const QString& from = shown::date(2026, 12, 10), const QString& to = shown::date(2026, 12, 13)) {
        frmReports& w = frmReports::instance();
        w.loadinitialdata();
        w.txtBookFrom->setText(from);
        w.txtBookTo->setText(to);
        return w;
    }
    static void select(frmReports& w, const QString& report) {
        // findText needs the exact shown name and gives -1 when none matches. The assertion then
        // ends only this helper, with a fatal failure recorded, and the caller carries on.
        const int i = w.cboReports->findText(report);
        ASSERT_GE(i, 0) << report.toStdString();
        w.cboReports->setCurrentIndex(i);
    }

    // Clicks Preview and returns the pages the preview window shows; nothing when no
    // preview opened.
    std::optional<report::Document> preview(frmReports& w, const QString& report, const QString& layout,
                                            QString* windowTitle = nullptr) {
        select(w, report);
        std::optional<report::Document> doc;
        // doc is filled only inside this callback, so it stays empty when no dialog opened for
        // layout. It also stays empty when the dialog opened is not a preview window.
        prompts.expectModal(layout, [&](QDialog& d) {
            auto* p = qobject_cast<report::PreviewWindow*>(&d);
            EXPECT_NE(p, nullptr);
            if (!p) return 0;
            EXPECT_TRUE(p->isVisible());
            if (windowTitle) *windowTitle = p->windowTitle();
            doc = p->document();
            return 0;
        });
        w.cmdPreview->click();
        return doc;
    }

    // Clicks Export, answering the Save dialog with path, and expects message.
    void exportTo(frmReports& w, const QString& report, const QString& path, const QString& message) {
        // Both expectations are queued before the click, because the dialog and the message come
        // during it.
        select(w, report);
        prompts.expectSaveFile(path);
        prompts.expectMessage(message, prompts::Icon::Information, "");
        w.cmdExport->click();
    }

    // Only joins the name onto the test folder; the file need not exist.
    QString file(const QString& name) const { return QDir(dir()).filePath(name); }

    static QByteArray read(const QString& path) {
        QFile f(path);
        // A file that will not open gives a non-fatal failure, and readAll then returns empty
        // bytes.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    // The records of a file as the program's own reader and Python's csv module read them.
    static QList<QStringList> oursOf(const QString& path) {
        QList<QStringList> out;
        // The bytes are decoded to text first, then split into records.
        for (const csv::Record& r : csv::parse(csv::decode(read(path)))) {
            EXPECT_TRUE(r.complete);
            out << r.fields;
        }
        return out;
    }
    // Python starts slowly: one run reads every file.
    static QList<QList<QStringList>> pythonsOf(const QStringList& paths) {
        QProcess python;
        // newline='' lets the csv module handle CR LF and line breaks inside quotes itself.
        // strict=True makes bad quoting raise, so the run exits non-zero. The result is one JSON
        // list of files, each a list of records.
        python.start("python3", QStringList{"-c",
                                            "import csv, json, sys\n"
                                            "out = []\n"
                                            "for name in sys.argv[1:]:\n"
                                            "    with open(name, newline='', encoding='utf-8') as f:\n"
                                            "        out.append(list(csv.reader(f, strict=True)))\n"
                                            "print(json.dumps(out))\n"} +
                                    paths);
        // The wait is up to 20 seconds for the one run.
        EXPECT_TRUE(python.waitForFinished(20000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        QList<QList<QStringList>> files;
        // Output that is not a JSON array yields no files, and the size check below then fails.
        for (const auto& f : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
            QList<QStringList> records;
            for (const auto& record : f.toArray()) {
                QStringList fields;
                for (const auto& v : record.toArray()) fields << v.toString();
                records << fields;
            }
            files << records;
        }
        EXPECT_EQ(files.size(), paths.size());
        return files;
    }
    // For one path; value(0) gives an empty list if Python returned nothing.
    static QList<QStringList> pythonsOf(const QString& path) { return pythonsOf(QStringList{path}).value(0); }

    // The detail of a page as "box=text", line by line in the order printed.
    static QStringList detail(const report::Page& page) {
        QStringList out;
        for (const report::Item& it : page.items)
            if (it.kind == report::Item::Kind::Text && it.section == "Section1") out << it.control + "=" + it.text;
        return out;
    }
    // The same for rows given as texts under boxes ("" prints nothing, "\n" breaks a line).
    static QStringList detail(const QStringList& boxes, const QList<QStringList>& rows) {
        QStringList out;
        for (const QStringList& row : rows)
            for (qsizetype i = 0; i < boxes.size(); ++i)
                if (!row.value(i).isEmpty())
                    for (const QString& line : row.value(i).split('\n')) out << boxes[i] + "=" + line;
        return out;
    }
    // Every text of one section of a page, in the order printed.
    static QStringList texts(const report::Page& page, const QString& section) {
        QStringList out;
        for (const report::Item& it : page.items)
            if (it.kind == report::Item::Kind::Text && it.section == section) out << it.text;
        return out;
    }
    // Like detail, but for any named section.
    static QStringList named(const report::Page& page, const QString& section) {
        QStringList out;
        for (const report::Item& it : page.items)
            if (it.kind == report::Item::Kind::Text && it.section == section) out << it.control + "=" + it.text;
        return out;
    }

    // A small hotel: three rooms, four customers, two bookings with a night in the period
    // 10/12/2026..13/12/2026 (one of them with two rooms) and one that leaves on its first day.
    void addSmallHotel() {
        // Updates hotel row 1, the row that addRoomType's HotelNo points at.
        setHotel("The Grange", "1 High Street", "Lewes", "East Sussex", "BN7 1AA", "01273 000000");
        const qint64 smith = addCustomer("John", "Smith", "john@smith.example");
        const qint64 obrien = addCustomer("Mary", "O'Brien");
        const qint64 fs = addCustomer("Ann", "Fothers", "ann@fothers.example");
        // The fourth customer has no booking, so only reports listing all customers show them.
        addCustomer(QString::fromUtf8("Zoë"), "Zed");
        const qint64 dbl = addRoomType("Double"), twin = addRoomType("Twin Suite");
        const qint64 r101 = addRoom("101", dbl, "Vacant", "Sea view");
        const qint64 r102 = addRoom("102", dbl, "Occupied");
        const qint64 r201 = addRoom("201", twin, "Dirty", "Balcony, bath");

        const qint64 b1 = addBooking(smith, "2026-12-10", "2026-12-12");
        const qint64 b2 = addBooking(obrien, "2026-12-12", "2026-12-15");
        const qint64 b3 = addBooking(fs, "2026-12-09", "2026-12-10");
        setBooking(b1, 1, 2, 1, 1200, "Late arrival, after 22:00\nCot needed");
        // The second booking's adult, child and car counts and notes stay Null, so the reports
        // show blanks there.
        setBooking(b2, 2, 1, QVariant(), QVariant(), QVariant());
        setBooking(b3, 1, 1, 0, 1, "Outside the period");
        const qint64 g1 = addGuest(b1, r101, "John Smith", 2, 1, "Yes");
        addGuest(b2, r102, "Mary O'Brien", 1, 0);
        const qint64 g3 = addGuest(b2, r201, QVariant(), 1, QVariant(), "Yes");
        const qint64 g4 = addGuest(b3, r101, "Ann Fothers", 1, 0);
        addPayment(b1, 100.0, 17.5, 17.5, 117.5, 50.0, 67.5);
        // No arguments are given, so every amount column is inserted as Null.
        addPayment(b2);  // not completed yet: every amount Null
        addPayment(b3, 50.0, 17.5, 8.75, 58.75, 58.75, 0.0);
        addExtra(b1, "Newspaper");
        addExtra(b2, "Airport transfer");
        addExtra(b3, "Late checkout");
        addRoomMoney(b1, "101", "Double", 100.0, 17.5, 17.5, 117.5);
        addRoomMoney(b2, "101", "Double", 150.0, 20.0, 30.0, 180.0);
        addRoomMoney(b2, "201", "Twin Suite", 200.0, 20.0, 40.0, 240.0);
        // The third booking's money is for room 101 on 9–10 December, the stay that leaves on the
        // period's first day.
        addRoomMoney(b3, "101", "Double", 50.0, 17.5, 8.75, 58.75);
        const qint64 ballroom = addVenueDetail("Ballroom", "Dinner, dance");
        const qint64 library = addVenueDetail("Library", "Morning");
        addVenueBooking(g1, ballroom, "2026-12-11", "19:30:00", "Table for 8, by the window");
        addVenueBooking(g3, library, "2026-12-13", "09:00:00", QVariant());
        // This venue booking falls on 9 December, before the period begins.
        addVenueBooking(g4, library, "2026-12-09", "08:00:00", "Outside the period");
    }

    // Rows of the fixture.
    qint64 addCustomer(const QVariant& first, const QVariant& surname, const QVariant& email = {}) {
        // Returns the value insert gives back, which the callers pass on as the customer for
        // bookings.
        return conn().insert("Customers", {"Firstname", "Surname", "EmailAddress"}, {first, surname, email});
    }
    // Every room type belongs to hotel 1.
    qint64 addRoomType(const QString& name) { return conn().insert("RoomTypes", {"RoomType", "HotelNo"}, {name, 1}); }
    qint64 addRoom(const QVariant& name, const QVariant& type = {}, const QVariant& state = QStringLiteral("Vacant"),
                   const QVariant& attribute = {}) {
        return conn().insert("Rooms", {"RoomName", "RoomTypeID", "State", "Attribute"}, {name, type, state, attribute});
    }
    qint64 addBooking(const QVariant& customer, const QVariant& from, const QVariant& to) {
        // Status is always 1; the counts and notes are set later by setBooking.
        return conn().insert("Bookings", {"CustomerNo", "BookDate", "LeaveDate", "Status"}, {customer, from, to, 1});
    }
    void setBooking(qint64 booking, const QVariant& rooms, const QVariant& adults, const QVariant& children,
                    const QVariant& cars, const QVariant& notes) {
        // The parameters follow the placeholders in order, with the booking last for the Where
        // clause.
        conn().execute(
            "Update Bookings Set RoomCount = ?, AdultCount = ?, ChildrenCount = ?, CarCount = ?, Notes = ? "
            "Where BookingNo = ?",
            {rooms, adults, children, cars, notes, booking});
    }
    qint64 addGuest(qint64 booking, qint64 room, const QVariant& name, const QVariant& adults, const QVariant& children,
                    const QVariant& checkIn = QStringLiteral("No")) {
        // CheckIn defaults to "No"; only guests given "Yes" appear as checked in.
        return conn().insert("Guests", {"BookingNo", "RoomNo", "GuestName", "AdultCount", "ChildCount", "CheckIn"},
                             {booking, room, name, adults, children, checkIn});
    }
    void addPayment(qint64 booking, const QVariant& subTotal = {}, const QVariant& tax = {}, const QVariant& taxContent = {},
                    const QVariant& total = {}, const QVariant& deposit = {}, const QVariant& balance = {}) {
        conn().insert("Payments", {"BookingNo", "SubTotal", "Tax", "TaxContent", "Total", "Deposit", "Balance"},
                      {booking, subTotal, tax, taxContent, total, deposit, balance});
    }
    void addExtra(qint64 booking, const QVariant& service) {
        // The rate is fixed at 5.0 for every extra.
        conn().insert("Extras", {"BookingNo", "ServiceName", "Rate"}, {booking, service, 5.0});
    }
    void addRoomMoney(qint64 booking, const QVariant& room, const QVariant& type, const QVariant& subtotal,
                      const QVariant& tax, const QVariant& taxContent, const QVariant& total) {
        conn().insert("RoomFinancial", {"BookingNo", "RoomName", "RoomType", "Subtotal", "Tax", "TaxContent", "Total"},
                      {booking, room, type, subtotal, tax, taxContent, total});
    }
    qint64 addVenueDetail(const QVariant& venue, const QVariant& description) {
        // A venue is made first, then its detail; the detail's key is what addVenueBooking takes.
        const qint64 v = conn().insert("Venues", {"VenueName"}, {venue});
        return conn().insert("VenueDetails", {"VenueID", "Description"}, {v, description});
    }
    void addVenueBooking(qint64 guest, qint64 detail, const QVariant& day, const QVariant& time, const QVariant& notes) {
        conn().insert("VenueBookings", {"GuestNo", "VenueDetailID", "ArriveDate", "ArriveTime", "Notes"},
                      {guest, detail, day, time, notes});
    }
    void setHotel(const QVariant& name, const QVariant& address1, const QVariant& town, const QVariant& county,
                  const QVariant& postcode, const QVariant& tel = QString(), const QVariant& email = QString(),
                  const QVariant& web = QString()) {
        conn().execute(
            "Update Hotels Set Name = ?, Address1 = ?, Address2 = '', Town = ?, County = ?, Postcode = ?, TelNo = ?, "
            "EmailAddress = ?, WebsiteAddress = ? Where HotelNo = 1",
            {name, address1, town, county, postcode, tel, email, web});
    }
};
