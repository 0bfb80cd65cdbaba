#pragma once
// What the invoice window reads besides the letter and its letterhead
// (domain/frontdesk/invoice.h): the e-mail settings an invoice goes out with.

#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

// What an e-mail of the program goes out with: the Emails row (invoices) or the boxes
// of the settings window (its test).
struct EmailSettings {
    QString fromName;
    QString fromAddress;
    QString smtpHost;
    QString userName;
    QString password;
    QString popHost;
    bool popAuthentication = false;
};

namespace letterdata {

// The Emails row the invoices are e-mailed with; a Null reads as empty (or not ticked),
// and so does a missing row: the mail client then names what is missing. Throws
// db::Error.
EmailSettings senderSettings(const db::Connection& c);

// A stored Yes/No value: 1, -1 or the text "True" is True; Null, 0 and other text False.
bool isTrue(const QVariant& value);

}  // namespace letterdata
