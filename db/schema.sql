-- Quorvel: the tables, views and fixed rows of an empty hotel database.
--
-- Conventions (docs/design.md, "Schema"):
--   * text compares and sorts without regard to case (COLLATE NOCASE);
--   * keys the database gives are INTEGER PRIMARY KEY AUTOINCREMENT, so a deleted
--     booking's or customer's number never comes back;
--   * Yes/No is 0/1; dates are ISO text 'YYYY-MM-DD', times 'HH:MM:SS', date-times
--     'YYYY-MM-DD HH:MM:SS'; money is REAL;
--   * no foreign keys are declared: the program keeps the links and performs the
--     delete cascades itself, in its own order.
--
-- The build and the tests run this script inside one transaction, so it holds no
-- BEGIN/COMMIT and no PRAGMA of its own.

-- ---------------------------------------------------------------------------------
-- Tables
-- ---------------------------------------------------------------------------------

CREATE TABLE Customers (
    CustomerNo      INTEGER PRIMARY KEY AUTOINCREMENT,
    Title           TEXT COLLATE NOCASE,
    Firstname       TEXT COLLATE NOCASE,
    Surname         TEXT COLLATE NOCASE,
    HouseNo         TEXT COLLATE NOCASE,
    Address1        TEXT COLLATE NOCASE,
    Address2        TEXT COLLATE NOCASE,
    Town            TEXT COLLATE NOCASE,
    County          TEXT COLLATE NOCASE,
    Postcode        TEXT COLLATE NOCASE,
    TelNo           TEXT COLLATE NOCASE,
    EmailAddress    TEXT COLLATE NOCASE
);

CREATE TABLE Bookings (
    BookingNo       INTEGER PRIMARY KEY AUTOINCREMENT,
    CustomerNo      INTEGER,                 -- Customers
    BookingDate     TEXT,                    -- the day the booking was completed
    BookDate        TEXT,                    -- arrival, the first night
    LeaveDate       TEXT,                    -- departure, not a night
    Status          INTEGER,                 -- 0 unconfirmed, 1 confirmed, 2 unavailable, 3 provisional
    RoomCount       INTEGER,
    AdultCount      INTEGER,
    ChildrenCount   INTEGER,
    CarCount        INTEGER,
    Notes           TEXT COLLATE NOCASE
);

-- One row per booking and room, with the guest staying in it.
CREATE TABLE Guests (
    GuestNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    BookingNo       INTEGER,                 -- Bookings
    RoomNo          INTEGER,                 -- Rooms
    GuestName       TEXT COLLATE NOCASE,
    AdultCount      INTEGER,
    ChildCount      INTEGER,
    CheckIn         TEXT COLLATE NOCASE      -- 'Yes' / 'No'
);

-- Exactly one row per booking, found by BookingNo; it has no key column of its own.
-- A provisional booking's row holds only BookingNo until the booking is completed,
-- so no column here has a default.
CREATE TABLE Payments (
    BookingNo       INTEGER,                 -- Bookings
    PricingRate     INTEGER,                 -- the SeasonID whose rates price the stay
    Discount        INTEGER,                 -- percent, 0 to 100 in steps of 5
    PayMethod       INTEGER,                 -- 0 Cash ... 8 Visa
    NameOnCard      TEXT COLLATE NOCASE,
    CardNumber      TEXT COLLATE NOCASE,
    ExpiryDate      TEXT COLLATE NOCASE,     -- free text, not a date
    StartDate       TEXT COLLATE NOCASE,     -- free text, not a date
    CardSecurity    TEXT COLLATE NOCASE,
    SwitchIssue     TEXT COLLATE NOCASE,
    SubTotal        REAL,
    Tax             REAL,                    -- rate in percent
    TaxContent      REAL,
    Total           REAL,
    Deposit         REAL,                    -- the amount paid
    Balance         REAL
);

CREATE TABLE Extras (
    ExtraNo         INTEGER PRIMARY KEY AUTOINCREMENT,
    BookingNo       INTEGER,                 -- Bookings
    ServiceName     TEXT COLLATE NOCASE,
    Rate            REAL
);

-- Derived money lines, one per booked room; rebuilt after each save. The room's
-- name and type are kept as text so the lines keep what they were built with.
CREATE TABLE RoomFinancial (
    BookingNo       INTEGER,                 -- Bookings
    RoomName        TEXT COLLATE NOCASE,
    RoomType        TEXT COLLATE NOCASE,
    Subtotal        REAL,
    Tax             REAL,                    -- rate in percent
    TaxContent      REAL,
    Total           REAL
);

CREATE TABLE Rooms (
    RoomNo          INTEGER PRIMARY KEY AUTOINCREMENT,
    RoomName        TEXT COLLATE NOCASE,
    RoomTypeID      INTEGER,                 -- RoomTypes
    State           TEXT COLLATE NOCASE,     -- 'Vacant', 'Occupied', 'Dirty'
    Attribute       TEXT COLLATE NOCASE
);

CREATE TABLE RoomTypes (
    RoomTypeID      INTEGER PRIMARY KEY AUTOINCREMENT,
    RoomType        TEXT COLLATE NOCASE,
    HotelNo         INTEGER                  -- always 1
);

CREATE TABLE Seasons (
    SeasonID        INTEGER PRIMARY KEY AUTOINCREMENT,
    SeasonName      TEXT COLLATE NOCASE
);

CREATE TABLE RoomRates (
    RoomRateNo      INTEGER PRIMARY KEY AUTOINCREMENT,
    RoomTypeID      INTEGER,                 -- RoomTypes
    SeasonID        INTEGER,                 -- Seasons
    AdultRate       REAL,                    -- per room a night, or per adult a night
    ChildRate       REAL                     -- per child a night (per-person pricing)
);

CREATE TABLE Logon (
    LogonID         INTEGER PRIMARY KEY AUTOINCREMENT,
    UserName        TEXT COLLATE NOCASE,
    UserPassword    TEXT COLLATE NOCASE,     -- an Argon2id hash, about 97 characters (an older row: as typed)
    UserAccessLevel INTEGER                  -- 1 read only, 2 read/edit, 3 supervisor
);

CREATE TABLE Settings (
    SettingsID      INTEGER PRIMARY KEY,     -- the one row, 1
    CurrencySymbol  TEXT COLLATE NOCASE,
    RoomCalculation INTEGER,                 -- 0 per room, 1 per person
    Taxable         INTEGER,                 -- 0 no, 1 yes
    TaxRate         REAL,                    -- percent
    BackupPath      TEXT COLLATE NOCASE      -- '' = no backup offer at exit
);

CREATE TABLE Hotels (
    HotelNo         INTEGER PRIMARY KEY,     -- the one row, 1
    Name            TEXT COLLATE NOCASE,
    Address1        TEXT COLLATE NOCASE,
    Address2        TEXT COLLATE NOCASE,
    Town            TEXT COLLATE NOCASE,
    County          TEXT COLLATE NOCASE,
    Postcode        TEXT COLLATE NOCASE,
    TelNo           TEXT COLLATE NOCASE,
    EmailAddress    TEXT COLLATE NOCASE,
    WebsiteAddress  TEXT COLLATE NOCASE,
    InvoiceLogo     TEXT COLLATE NOCASE      -- path of a picture file, '' for none
);

CREATE TABLE Letters (
    LetterID        INTEGER PRIMARY KEY,     -- 1 deposit request, 2 confirmation, 3 final invoice
    Salutation      TEXT COLLATE NOCASE,
    Intro           TEXT COLLATE NOCASE,
    Footer          TEXT COLLATE NOCASE,
    Finish          TEXT COLLATE NOCASE
);

CREATE TABLE Emails (
    EmailNo         INTEGER PRIMARY KEY,     -- the one row, 1
    FromName        TEXT COLLATE NOCASE,
    FromAddress     TEXT COLLATE NOCASE,
    SmtpHost        TEXT COLLATE NOCASE,
    UserName        TEXT COLLATE NOCASE,
    Password        TEXT COLLATE NOCASE,
    PopHost         TEXT COLLATE NOCASE,
    PopAuthentication INTEGER                -- 0 / 1
);

CREATE TABLE Venues (
    VenueID         INTEGER PRIMARY KEY AUTOINCREMENT,
    VenueName       TEXT COLLATE NOCASE
);

CREATE TABLE VenueDetails (
    VenueDetailID   INTEGER PRIMARY KEY AUTOINCREMENT,
    VenueID         INTEGER,                 -- Venues
    Description     TEXT COLLATE NOCASE
);

-- A guest's booking of a venue detail; it reaches its booking through Guests.
CREATE TABLE VenueBookings (
    VenueBookingNo  INTEGER PRIMARY KEY AUTOINCREMENT,
    GuestNo         INTEGER,                 -- Guests
    VenueDetailID   INTEGER,                 -- VenueDetails
    BookingDate     TEXT,                    -- the day it was saved
    ArriveDate      TEXT,
    ArriveTime      TEXT,                    -- 'HH:MM:SS'
    Notes           TEXT COLLATE NOCASE
);

-- Nothing reads or writes it; the customer cascade empties it by CustomerNo.
CREATE TABLE Actions (
    CustomerNo      INTEGER                  -- Customers
);

-- ---------------------------------------------------------------------------------
-- Indexes
-- ---------------------------------------------------------------------------------

-- A customer's bookings with their dates, read from the index alone.
CREATE INDEX ixBookingsCustomerStay ON Bookings (CustomerNo, BookDate, LeaveDate);
-- The arrivals of a period with their departures, read from the index alone.
CREATE INDEX ixBookingsArrival ON Bookings (BookDate, LeaveDate);
CREATE INDEX ixBookingsLeaveDate ON Bookings (LeaveDate);
CREATE INDEX ixCustomersSurname ON Customers (Surname);
-- The surname searches list number, title and names: read from this index alone, the
-- thousands of customers of a common surname cost a few hundred pages, not one each.
CREATE INDEX ixCustomersNames ON Customers (Surname, Firstname, Title);
-- A booking's guests, and the busy rooms of a period read from the index alone.
CREATE INDEX ixGuestsBookingRoom ON Guests (BookingNo, RoomNo);
CREATE INDEX ixGuestsRoom ON Guests (RoomNo);
-- One row per booking: a second row would double the booking in every view.
CREATE UNIQUE INDEX ixPaymentsBooking ON Payments (BookingNo);
CREATE INDEX ixExtrasBooking ON Extras (BookingNo);
CREATE INDEX ixRoomFinancialBooking ON RoomFinancial (BookingNo);
CREATE INDEX ixRoomsRoomType ON Rooms (RoomTypeID);
-- The room-rates editor relies on a second rate for a type and season being refused.
CREATE UNIQUE INDEX ixRoomRatesTypeSeason ON RoomRates (RoomTypeID, SeasonID);
CREATE INDEX ixRoomRatesSeason ON RoomRates (SeasonID);
CREATE INDEX ixVenueDetailsVenue ON VenueDetails (VenueID);
CREATE INDEX ixVenueBookingsGuest ON VenueBookings (GuestNo);
CREATE INDEX ixVenueBookingsDetail ON VenueBookings (VenueDetailID, ArriveDate);
-- The venue day view: one day's bookings of every detail of a venue.
CREATE INDEX ixVenueBookingsArrive ON VenueBookings (ArriveDate);
CREATE INDEX ixActionsCustomer ON Actions (CustomerNo);
-- The guests checked in now, a few hundred among every guest of the hotel's history: the
-- check-out list reads them through this index instead of every Guests row.
CREATE INDEX ixGuestsCheckedIn ON Guests (BookingNo) WHERE CheckIn = 'Yes';
-- An upper bound of every booking's nights (a day number of 372 days a year and 31 a
-- month, which never grows by less than a day from one day to the next), so the longest
-- stay is read from one end of this index and a date window can be bounded on both
-- sides: the bookings with a night in a period arrive at most that many days before it.
CREATE INDEX ixBookingsStay ON Bookings (
    (substr(LeaveDate, 1, 4) * 372 + substr(LeaveDate, 6, 2) * 31 + substr(LeaveDate, 9, 2))
  - (substr(BookDate, 1, 4) * 372 + substr(BookDate, 6, 2) * 31 + substr(BookDate, 9, 2)));
-- The stays of more than two weeks by arrival, a few among thousands: a period's bookings
-- are the arrivals of the two weeks before it and of the period, read from ixBookingsArrival,
-- and these, back to the longest stay.
CREATE INDEX ixBookingsLongStays ON Bookings (BookDate)
WHERE ((substr(LeaveDate, 1, 4) * 372 + substr(LeaveDate, 6, 2) * 31 + substr(LeaveDate, 9, 2))
     - (substr(BookDate, 1, 4) * 372 + substr(BookDate, 6, 2) * 31 + substr(BookDate, 9, 2))) > 14;

-- ---------------------------------------------------------------------------------
-- Fixed rows: the program only ever updates them
-- ---------------------------------------------------------------------------------

INSERT INTO Settings (SettingsID, CurrencySymbol, RoomCalculation, Taxable, TaxRate, BackupPath)
VALUES (1, '£', 0, 0, 20, '');

-- Placeholders that show on the first invoice until the hotel enters its own details.
INSERT INTO Hotels (HotelNo, Name, Address1, Address2, Town, County, Postcode, TelNo,
                    EmailAddress, WebsiteAddress, InvoiceLogo)
VALUES (1, 'Your Hotel Name', 'Address Line 1', '', 'Town', 'County', 'POSTCODE', '',
        '', '', '');

INSERT INTO Emails (EmailNo, FromName, FromAddress, SmtpHost, UserName, Password, PopHost,
                    PopAuthentication)
VALUES (1, '', '', '', '', '', '', 0);

-- A letter reads: Salutation + ' ' + Title + ' ' + Surname + ', ', the Intro above the
-- stay's details, the Footer below the amounts, then the Finish, the user's name and
-- the hotel's name. Each text stays within the editor's 255 characters.
INSERT INTO Letters (LetterID, Salutation, Intro, Footer, Finish) VALUES
(1, 'Dear',
 'Thank you for choosing to stay with us. To secure your booking we ask you to pay a deposit. The details of your booking are shown below.',
 'Please send your deposit at your earliest convenience, quoting the booking reference above. We will confirm your booking as soon as it has been received.',
 'Yours sincerely,'),
(2, 'Dear',
 'Thank you for your booking, which we are pleased to confirm. The details of your stay are shown below.',
 'Should any of these details be wrong, or should you wish to change your booking, please contact us quoting the booking reference above. We look forward to welcoming you.',
 'Yours sincerely,'),
(3, 'Dear',
 'Thank you for staying with us. Please find below our invoice for your stay.',
 'Any balance shown above is now due for payment. Please quote the booking reference above with your payment. We hope you enjoyed your stay and look forward to welcoming you again.',
 'Yours sincerely,');

-- ---------------------------------------------------------------------------------
-- Views
--
-- The program opens them by name, adds its own Where and Order By, and reads columns
-- by name. The derived columns follow one rule each wherever they appear (written
-- down in docs/design.md, "Derived columns of the views"):
--
--   Name     the customer's display name: 'Surname, Firstname'; the surname alone
--            when there is no first name (and the first name alone when there is
--            no surname); each part trimmed; '' when the booking has no customer.
--   Days     nights from BookDate to LeaveDate (times of day ignored); 0 when the
--            departure is not after the arrival or a date is missing.
--
-- Lookups (customer, room, type, season, venue) are outer joins, so a row whose
-- lookup is missing still appears with Nulls; the pricing views join the rates they
-- price with inner joins, so a room without a rate in a season adds nothing.
-- ---------------------------------------------------------------------------------

-- A booking joined to its customer.
CREATE VIEW qCustomerBookings AS
SELECT b.BookingNo, b.CustomerNo,
       c.Title, c.Firstname, c.Surname, c.HouseNo, c.Address1, c.Address2, c.Town,
       c.County, c.Postcode, c.TelNo, c.EmailAddress,
       b.BookingDate, b.BookDate, b.LeaveDate, b.Status, b.RoomCount, b.AdultCount,
       b.ChildrenCount, b.CarCount, b.Notes
FROM Bookings b
LEFT JOIN Customers c ON c.CustomerNo = b.CustomerNo;

-- A booked room priced by the rate of its room type in one season: one row per room
-- and season that has a rate. The program sums them per booking and season.
CREATE VIEW qTotalRoomCosts AS
SELECT g.GuestNo, g.BookingNo, g.RoomNo, r.RoomTypeID, rr.SeasonID, rr.RoomRateNo,
       ifnull(g.AdultCount, 0) AS AdultCount,
       ifnull(g.ChildCount, 0) AS ChildCount,
       ifnull(rr.AdultRate, 0.0) AS AdultRate,
       ifnull(rr.ChildRate, 0.0) AS ChildRate,
       ifnull(g.AdultCount, 0) * ifnull(rr.AdultRate, 0.0) AS AdultRateCount,
       ifnull(g.ChildCount, 0) * ifnull(rr.ChildRate, 0.0) AS ChildRateCount
FROM Guests g
JOIN Rooms r ON r.RoomNo = g.RoomNo
JOIN RoomRates rr ON rr.RoomTypeID = r.RoomTypeID;

-- The same rows with the room type's name, so the breakdown can count rooms per type.
CREATE VIEW qBookedRooms AS
SELECT t.GuestNo, t.BookingNo, t.RoomNo, t.RoomTypeID, t.SeasonID, t.RoomRateNo,
       t.AdultCount, t.ChildCount, t.AdultRate, t.ChildRate,
       t.AdultRateCount, t.ChildRateCount,
       rt.RoomType, 1 AS RoomTypeCount
FROM qTotalRoomCosts t
LEFT JOIN RoomTypes rt ON rt.RoomTypeID = t.RoomTypeID;

-- A booked room with its nightly prices in the booking's own season (one row per
-- booked room; prices 0 when its type has no rate in that season).
CREATE VIEW qRoomFinancial AS
SELECT g.GuestNo, g.BookingNo, g.RoomNo, r.RoomName, rt.RoomType,
       p.PricingRate AS SeasonID,
       ifnull(g.AdultCount, 0) * ifnull(rr.AdultRate, 0.0)
         + ifnull(g.ChildCount, 0) * ifnull(rr.ChildRate, 0.0) AS PerPersonSubTotal,
       ifnull(rr.AdultRate, 0.0) AS PerRoomSubTotal,
       ifnull(max(0, CAST(round(julianday(substr(b.LeaveDate, 1, 10))
                                - julianday(substr(b.BookDate, 1, 10))) AS INTEGER)), 0) AS Days,
       ifnull(p.Tax, 0.0) AS Tax,
       ifnull(p.Discount, 0) AS Discount
FROM Guests g
JOIN Bookings b ON b.BookingNo = g.BookingNo
LEFT JOIN Payments p ON p.BookingNo = g.BookingNo
LEFT JOIN Rooms r ON r.RoomNo = g.RoomNo
LEFT JOIN RoomTypes rt ON rt.RoomTypeID = r.RoomTypeID
LEFT JOIN RoomRates rr ON rr.RoomTypeID = r.RoomTypeID AND rr.SeasonID = p.PricingRate;

-- A Guests row of a booking joined to its room.
CREATE VIEW qAssignedRooms AS
SELECT g.GuestNo, g.BookingNo, g.RoomNo, r.RoomName, r.RoomTypeID, g.GuestName,
       g.AdultCount, g.ChildCount, g.CheckIn, r.State
FROM Guests g
LEFT JOIN Rooms r ON r.RoomNo = g.RoomNo;

-- A booking with its customer's name and its money.
CREATE VIEW qQuickBookInfo AS
SELECT b.BookingNo, b.CustomerNo,
       CASE WHEN trim(ifnull(c.Firstname, '')) = '' THEN trim(ifnull(c.Surname, ''))
            WHEN trim(ifnull(c.Surname, '')) = '' THEN trim(ifnull(c.Firstname, ''))
            ELSE trim(ifnull(c.Surname, '')) || ', ' || trim(ifnull(c.Firstname, ''))
       END COLLATE NOCASE AS Name,
       c.Surname, b.BookDate, b.LeaveDate, b.Status,
       p.Total, p.Deposit, p.Balance
FROM Bookings b
LEFT JOIN Customers c ON c.CustomerNo = b.CustomerNo
LEFT JOIN Payments p ON p.BookingNo = b.BookingNo;

-- A booking with its customer and its Payments row; no row, no invoice. The amounts
-- are passed on as stored: an uncompleted payment shows as Nulls.
CREATE VIEW qCustomersInvoice AS
SELECT b.BookingNo, b.CustomerNo,
       c.Title, c.Firstname, c.Surname, c.HouseNo, c.Address1, c.Address2, c.Town,
       c.County, c.Postcode, c.TelNo, c.EmailAddress,
       b.BookDate, b.LeaveDate, b.Status, b.RoomCount, b.AdultCount, b.ChildrenCount,
       p.PricingRate, p.Discount, p.PayMethod, p.SubTotal, p.Tax, p.TaxContent,
       p.Total, p.Deposit, p.Balance
FROM Bookings b
JOIN Customers c ON c.CustomerNo = b.CustomerNo
JOIN Payments p ON p.BookingNo = b.BookingNo;

-- A booking of a customer with the display text of its dates.
CREATE VIEW qAllBookings AS
SELECT b.BookingNo, b.CustomerNo, b.BookDate, b.LeaveDate, b.Status,
       (ifnull(strftime('%d/%m/%Y', b.BookDate), '') || ' - '
        || ifnull(strftime('%d/%m/%Y', b.LeaveDate), '')) COLLATE NOCASE AS BookingDates
FROM Bookings b;

-- A room with its type and the latest arrival date of a booking that holds it.
CREATE VIEW qAvailableRooms AS
SELECT r.RoomNo, r.RoomName, r.RoomTypeID, rt.RoomType, r.Attribute, r.State,
       (SELECT max(b.BookDate)
          FROM Guests g JOIN Bookings b ON b.BookingNo = g.BookingNo
         WHERE g.RoomNo = r.RoomNo) AS LastBooked
FROM Rooms r
LEFT JOIN RoomTypes rt ON rt.RoomTypeID = r.RoomTypeID;

-- A room with its type name (one row per room, despite the name).
CREATE VIEW qRoomTypes AS
SELECT r.RoomNo, r.RoomName, r.RoomTypeID, rt.RoomType, r.Attribute, r.State
FROM Rooms r
LEFT JOIN RoomTypes rt ON rt.RoomTypeID = r.RoomTypeID;

-- A room with its type and state, for housekeeping.
CREATE VIEW qRoomCleaning AS
SELECT r.RoomNo, r.RoomName, r.RoomTypeID, rt.RoomType, r.Attribute, r.State
FROM Rooms r
LEFT JOIN RoomTypes rt ON rt.RoomTypeID = r.RoomTypeID;

-- A booked room of a booking, for the calendar.
CREATE VIEW qGraphicalBookings AS
SELECT g.GuestNo, g.BookingNo, g.RoomNo, r.RoomName, rt.RoomType,
       b.BookDate, b.LeaveDate,
       ifnull(max(0, CAST(round(julianday(substr(b.LeaveDate, 1, 10))
                                - julianday(substr(b.BookDate, 1, 10))) AS INTEGER)), 0) AS Days,
       b.CustomerNo, c.Surname, b.Status
FROM Guests g
JOIN Bookings b ON b.BookingNo = g.BookingNo
LEFT JOIN Rooms r ON r.RoomNo = g.RoomNo
LEFT JOIN RoomTypes rt ON rt.RoomTypeID = r.RoomTypeID
LEFT JOIN Customers c ON c.CustomerNo = b.CustomerNo;

-- A room rate with its type and season names.
CREATE VIEW qRoomRates AS
SELECT rr.RoomRateNo, rr.RoomTypeID, rt.RoomType, rr.SeasonID, s.SeasonName,
       rr.AdultRate, rr.ChildRate
FROM RoomRates rr
LEFT JOIN RoomTypes rt ON rt.RoomTypeID = rr.RoomTypeID
LEFT JOIN Seasons s ON s.SeasonID = rr.SeasonID;

-- A customer with the first and last arrival dates of its bookings.
CREATE VIEW qCustomerProfiles AS
SELECT c.CustomerNo,
       CASE WHEN trim(ifnull(c.Firstname, '')) = '' THEN trim(ifnull(c.Surname, ''))
            WHEN trim(ifnull(c.Surname, '')) = '' THEN trim(ifnull(c.Firstname, ''))
            ELSE trim(ifnull(c.Surname, '')) || ', ' || trim(ifnull(c.Firstname, ''))
       END COLLATE NOCASE AS Name,
       c.Title, c.Firstname, c.Surname, c.HouseNo, c.Address1, c.Address2, c.Town,
       c.County, c.Postcode, c.TelNo, c.EmailAddress,
       (SELECT min(b.BookDate) FROM Bookings b WHERE b.CustomerNo = c.CustomerNo) AS FirstBook,
       (SELECT max(b.BookDate) FROM Bookings b WHERE b.CustomerNo = c.CustomerNo) AS LastBook
FROM Customers c;

-- A Guests row with its booking, room and customer.
CREATE VIEW qHotelCheckins AS
SELECT g.GuestNo, g.BookingNo, g.RoomNo, r.RoomName, g.GuestName,
       g.AdultCount, g.ChildCount, b.CustomerNo,
       CASE WHEN trim(ifnull(c.Firstname, '')) = '' THEN trim(ifnull(c.Surname, ''))
            WHEN trim(ifnull(c.Surname, '')) = '' THEN trim(ifnull(c.Firstname, ''))
            ELSE trim(ifnull(c.Surname, '')) || ', ' || trim(ifnull(c.Firstname, ''))
       END COLLATE NOCASE AS Name,
       b.BookDate, b.LeaveDate, b.Status, g.CheckIn
FROM Guests g
JOIN Bookings b ON b.BookingNo = g.BookingNo
LEFT JOIN Rooms r ON r.RoomNo = g.RoomNo
LEFT JOIN Customers c ON c.CustomerNo = b.CustomerNo;

-- A venue detail with its venue's name.
CREATE VIEW qVenueDetail AS
SELECT d.VenueDetailID, d.VenueID, v.VenueName, d.Description
FROM VenueDetails d
LEFT JOIN Venues v ON v.VenueID = d.VenueID;

-- A venue booking with its guest, the guest's room and booking, the detail and venue.
-- Every venue booking, with Nulls for a guest row that is missing: the venue bookings
-- of guests (an inner join, so a filter on the booking starts from the booking's Guests
-- rows instead of reading every venue booking ever made), then those without a guest.
CREATE VIEW qVenueBookings AS
SELECT vb.VenueBookingNo, vb.GuestNo, g.GuestName, g.BookingNo, g.RoomNo, r.RoomName,
       d.VenueID, v.VenueName, vb.VenueDetailID, d.Description,
       vb.BookingDate, vb.ArriveDate, vb.ArriveTime, vb.Notes
FROM Guests g
JOIN VenueBookings vb ON vb.GuestNo = g.GuestNo
LEFT JOIN Rooms r ON r.RoomNo = g.RoomNo
LEFT JOIN VenueDetails d ON d.VenueDetailID = vb.VenueDetailID
LEFT JOIN Venues v ON v.VenueID = d.VenueID
UNION ALL
SELECT vb.VenueBookingNo, vb.GuestNo, NULL, NULL, NULL, NULL,
       d.VenueID, v.VenueName, vb.VenueDetailID, d.Description,
       vb.BookingDate, vb.ArriveDate, vb.ArriveTime, vb.Notes
FROM VenueBookings vb
LEFT JOIN VenueDetails d ON d.VenueDetailID = vb.VenueDetailID
LEFT JOIN Venues v ON v.VenueID = d.VenueID
WHERE NOT EXISTS (SELECT 1 FROM Guests g WHERE g.GuestNo = vb.GuestNo);

-- ---------------------------------------------------------------------------------
-- Report views
-- ---------------------------------------------------------------------------------

-- A booking with its cars.
CREATE VIEW qBookingCarCount AS
SELECT b.BookingNo, b.CustomerNo, b.BookDate, b.LeaveDate,
       CASE WHEN trim(ifnull(c.Firstname, '')) = '' THEN trim(ifnull(c.Surname, ''))
            WHEN trim(ifnull(c.Surname, '')) = '' THEN trim(ifnull(c.Firstname, ''))
            ELSE trim(ifnull(c.Surname, '')) || ', ' || trim(ifnull(c.Firstname, ''))
       END COLLATE NOCASE AS Name,
       b.Status, b.CarCount
FROM Bookings b
LEFT JOIN Customers c ON c.CustomerNo = b.CustomerNo;

-- A booking with its guest numbers.
CREATE VIEW qBookingGuestCount AS
SELECT b.BookingNo, b.CustomerNo, b.BookDate, b.LeaveDate,
       CASE WHEN trim(ifnull(c.Firstname, '')) = '' THEN trim(ifnull(c.Surname, ''))
            WHEN trim(ifnull(c.Surname, '')) = '' THEN trim(ifnull(c.Firstname, ''))
            ELSE trim(ifnull(c.Surname, '')) || ', ' || trim(ifnull(c.Firstname, ''))
       END COLLATE NOCASE AS Name,
       b.Status, b.AdultCount, b.ChildrenCount
FROM Bookings b
LEFT JOIN Customers c ON c.CustomerNo = b.CustomerNo;

-- A booking with its number of rooms.
CREATE VIEW qBookingRoomCount AS
SELECT b.BookingNo, b.CustomerNo, b.BookDate, b.LeaveDate,
       CASE WHEN trim(ifnull(c.Firstname, '')) = '' THEN trim(ifnull(c.Surname, ''))
            WHEN trim(ifnull(c.Surname, '')) = '' THEN trim(ifnull(c.Firstname, ''))
            ELSE trim(ifnull(c.Surname, '')) || ', ' || trim(ifnull(c.Firstname, ''))
       END COLLATE NOCASE AS Name,
       b.Status, b.RoomCount
FROM Bookings b
LEFT JOIN Customers c ON c.CustomerNo = b.CustomerNo;

-- A booking with its notes.
CREATE VIEW qBookingNotes AS
SELECT b.BookingNo, b.CustomerNo, b.BookDate, b.LeaveDate,
       CASE WHEN trim(ifnull(c.Firstname, '')) = '' THEN trim(ifnull(c.Surname, ''))
            WHEN trim(ifnull(c.Surname, '')) = '' THEN trim(ifnull(c.Firstname, ''))
            ELSE trim(ifnull(c.Surname, '')) || ', ' || trim(ifnull(c.Firstname, ''))
       END COLLATE NOCASE AS Name,
       b.Status, b.Notes
FROM Bookings b
LEFT JOIN Customers c ON c.CustomerNo = b.CustomerNo;

-- A customer with its latest arrival date and its number of bookings (every
-- customer, those without bookings too).
CREATE VIEW qCustomerLoyalty AS
SELECT c.CustomerNo,
       CASE WHEN trim(ifnull(c.Firstname, '')) = '' THEN trim(ifnull(c.Surname, ''))
            WHEN trim(ifnull(c.Surname, '')) = '' THEN trim(ifnull(c.Firstname, ''))
            ELSE trim(ifnull(c.Surname, '')) || ', ' || trim(ifnull(c.Firstname, ''))
       END COLLATE NOCASE AS Name,
       c.Surname, c.Firstname, c.EmailAddress,
       (SELECT max(b.BookDate) FROM Bookings b WHERE b.CustomerNo = c.CustomerNo) AS LastBookDate,
       (SELECT count(*) FROM Bookings b WHERE b.CustomerNo = c.CustomerNo) AS BookingsCount
FROM Customers c;

-- A booking's payment.
CREATE VIEW qCustomerPayments AS
SELECT b.BookingNo, b.CustomerNo, b.BookDate, b.LeaveDate,
       CASE WHEN trim(ifnull(c.Firstname, '')) = '' THEN trim(ifnull(c.Surname, ''))
            WHEN trim(ifnull(c.Surname, '')) = '' THEN trim(ifnull(c.Firstname, ''))
            ELSE trim(ifnull(c.Surname, '')) || ', ' || trim(ifnull(c.Firstname, ''))
       END COLLATE NOCASE AS Name,
       b.Status, p.Total, p.Deposit, p.Balance
FROM Bookings b
JOIN Payments p ON p.BookingNo = b.BookingNo
LEFT JOIN Customers c ON c.CustomerNo = b.CustomerNo;

-- A guest of a booking, for the arrivals list.
CREATE VIEW qGuestArrivals AS
SELECT g.GuestNo, g.BookingNo, b.CustomerNo, b.BookDate, b.LeaveDate,
       CASE WHEN trim(ifnull(c.Firstname, '')) = '' THEN trim(ifnull(c.Surname, ''))
            WHEN trim(ifnull(c.Surname, '')) = '' THEN trim(ifnull(c.Firstname, ''))
            ELSE trim(ifnull(c.Surname, '')) || ', ' || trim(ifnull(c.Firstname, ''))
       END COLLATE NOCASE AS Name,
       g.GuestName, g.RoomNo, r.RoomName, g.AdultCount, g.ChildCount, b.Status
FROM Guests g
JOIN Bookings b ON b.BookingNo = g.BookingNo
LEFT JOIN Rooms r ON r.RoomNo = g.RoomNo
LEFT JOIN Customers c ON c.CustomerNo = b.CustomerNo;

-- A booking's payment, for the accounts.
CREATE VIEW qHotelAccounting AS
SELECT b.BookingNo, b.CustomerNo, b.BookDate, b.LeaveDate,
       CASE WHEN trim(ifnull(c.Firstname, '')) = '' THEN trim(ifnull(c.Surname, ''))
            WHEN trim(ifnull(c.Surname, '')) = '' THEN trim(ifnull(c.Firstname, ''))
            ELSE trim(ifnull(c.Surname, '')) || ', ' || trim(ifnull(c.Firstname, ''))
       END COLLATE NOCASE AS Name,
       b.Status, p.SubTotal, p.Tax, p.TaxContent, p.Total
FROM Bookings b
JOIN Payments p ON p.BookingNo = b.BookingNo
LEFT JOIN Customers c ON c.CustomerNo = b.CustomerNo;

-- An extra of a booking.
CREATE VIEW qHotelServices AS
SELECT e.ExtraNo, e.BookingNo, b.CustomerNo, b.BookDate, b.LeaveDate,
       CASE WHEN trim(ifnull(c.Firstname, '')) = '' THEN trim(ifnull(c.Surname, ''))
            WHEN trim(ifnull(c.Surname, '')) = '' THEN trim(ifnull(c.Firstname, ''))
            ELSE trim(ifnull(c.Surname, '')) || ', ' || trim(ifnull(c.Firstname, ''))
       END COLLATE NOCASE AS Name,
       b.Status, e.ServiceName, e.Rate
FROM Extras e
JOIN Bookings b ON b.BookingNo = e.BookingNo
LEFT JOIN Customers c ON c.CustomerNo = b.CustomerNo;

-- A booked room with its guest numbers.
CREATE VIEW qRoomAllocation AS
SELECT g.GuestNo, g.BookingNo, b.CustomerNo, b.BookDate, b.LeaveDate,
       g.RoomNo, r.RoomName, g.GuestName, g.AdultCount, g.ChildCount, b.Status
FROM Guests g
JOIN Bookings b ON b.BookingNo = g.BookingNo
LEFT JOIN Rooms r ON r.RoomNo = g.RoomNo;

-- A booked room with its booking and customer, for a room's history.
CREATE VIEW qRoomHistory AS
SELECT g.GuestNo, g.BookingNo, b.CustomerNo, b.BookDate, b.LeaveDate,
       g.RoomNo, r.RoomName,
       CASE WHEN trim(ifnull(c.Firstname, '')) = '' THEN trim(ifnull(c.Surname, ''))
            WHEN trim(ifnull(c.Surname, '')) = '' THEN trim(ifnull(c.Firstname, ''))
            ELSE trim(ifnull(c.Surname, '')) || ', ' || trim(ifnull(c.Firstname, ''))
       END COLLATE NOCASE AS Name,
       g.GuestName, b.Status
FROM Guests g
JOIN Bookings b ON b.BookingNo = g.BookingNo
LEFT JOIN Rooms r ON r.RoomNo = g.RoomNo
LEFT JOIN Customers c ON c.CustomerNo = b.CustomerNo;

-- A room with its type and state.
CREATE VIEW qRoomStatus AS
SELECT r.RoomNo, r.RoomName, r.RoomTypeID, rt.RoomType, r.Attribute, r.State
FROM Rooms r
LEFT JOIN RoomTypes rt ON rt.RoomTypeID = r.RoomTypeID;
