#pragma once
// What the mail client writes between the server's go-ahead for DATA and the final
// "." line: header lines, the MIME or plain structure, base64, UUencode, encoded
// words, the message text's preparation, HTML image embedding and content types.
// Plain functions, so that each encoding is tested against known texts.
//
// Text goes on the wire as UTF-8 and is labelled so (charset="utf-8", "=?UTF-8?B?"
// encoded words): every character of a name or a letter arrives as it was typed.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace mailcompose {

// Text to and from the wire (UTF-8).
QByteArray toWire(const QString& text);
QString fromWire(const QByteArray& bytes);
// Whether any character of the text, on the wire, is above 126.
bool hasEightBit(const QString& text);

// A header value or command argument with every line break (CR LF, CR or LF) and NUL
// made a blank, so that no value can start a header line or an SMTP command of its
// own.
QString headerSafe(const QString& text);

// RFC 2045 base64 of the bytes in lines of 76 characters, each ended by CR LF; empty
// for no bytes.
QByteArray EncodeBase64Bytes(const QByteArray& bytes);
// EncodeBase64Bytes of the text's wire bytes, as text (so it ends with CR LF).
QString EncodeBase64String(const QString& text);
// Base64 of the bytes on one line without a line end (encoded words, AUTH answers).
QByteArray base64OneLine(const QByteArray& bytes);
// Decodes base64 from the start of the text up to the first character outside the
// alphabet; a group cut short counts its missing characters as "A".
QString DecodeBase64String(const QString& text);

// One UUencoded line (without its line end) of up to 63 bytes; empty when longer. A
// short last group is encoded whole, as every uudecode expects.
QByteArray UUEncodeLine(const QByteArray& bytes);
// A file's bytes as UUencoded lines of 45 bytes each, every line ended by CR LF.
QByteArray uuLines(const QByteArray& bytes);

// The header form of a text: RFC 2047 encoded words ("=?UTF-8?B?...?=", each of up to
// 42 characters and 45 bytes, so that no word is longer than 75 characters, joined by
// CR LF and a TAB) when a character is above 126; else the text, in double quotes
// (inner quotes and backslashes escaped) when quote is asked. Line breaks never survive
// (headerSafe).
QString EncodeHeaderText(const QString& text, bool quote);

// The text the Message property stores: line breaks made CR LF, lines longer than 998
// bytes on the wire cut at their last blank (or at the last whole character within 998
// bytes), and every line that begins with "." given a second "." in front.
QString PrepareMessageText(const QString& text);

// The prepared text as it was before its leading dots were doubled.
QString unstuffed(const QString& prepared);
// Quoted-printable (RFC 2045 6.7) of lines that end in CR LF: every byte outside
// printable ASCII, "=", and a blank or TAB at a line's end as "=XX"; lines of at most
// 76 characters with soft breaks; a "." that would begin a line written "=2E", so no
// line on the wire needs its dot doubled.
QByteArray quotedPrintable(const QByteArray& lines);

// The offset from UTC as "+hhmm" or "-hhmm", from the bias in minutes (UTC = local
// time + bias).
QString timeZoneText(int biasMinutes);
// The local time zone's text at the given moment.
QString timeZoneTextAt(const QDateTime& local);
// "Wed, 9 Dec 2026 10:00:00 +0000".
QString GetRFCDate(const QDateTime& local, const QString& zoneText);
// "<UTC yyyyMMddhhmmsszzz>.<20 random characters>@<host>".
QString messageId(const QDateTime& utc, const QString& host);
// "----_=_NextPart_000_" with the day number and the time of day in hexadecimal.
QString boundary(const QDateTime& local);

// The MIME type of the file name's extension from the built-in table, else the default.
QString GetContentType(const QString& file, const QString& defaultType);

// The file name of a path: the part after its last "/" or "\".
QString fileNameOf(const QString& path);

// Points the HTML's image references to attached files at their Content-IDs
// ("cid:" and the file name) and marks those attachments embedded. True when any was.
bool EmbedImages(QString& html, const QStringList& names, QList<bool>& embedded);

// The fields of a message's header lines.
struct Header {
    QString messageId;
    QString from;
    QString fromDisplayName;
    QStringList recipients;
    QStringList recipientNames;  // one per recipient (may be empty texts)
    QStringList cc;
    QStringList ccNames;
    QString subject;
    QString replyTo;
    QString date;
    bool mime = true;  // false: the plain form (text, UUencoded attachments)
    int priority = 3;
    QString priorityText;
    bool receipt = false;
    bool multipart = false;  // MIME with attachments
    bool related = false;    // multipart/related (an embedded image) rather than mixed
    QString boundary;
    bool asHtml = false;
    bool eightBit = false;
    bool quotedPrintable = false;  // 8-bit text to a server that does not take 8 bits
    QString contentBase;
};

// The sender value of "From:" (and of "Disposition-Notification-To:").
QString senderValue(const Header& h);
// An address list's header value: display part and address per entry, folded.
QString addressListValue(const QStringList& addresses, const QStringList& names);
// The header lines (each ended by CR LF) up to and including the empty line that ends
// them (in a multipart message: the text part's headers and their empty line).
QByteArray headerLines(const Header& h);
// The headers of one MIME attachment up to its empty line; contentId adds the
// "Content-ID:" line of an embedded image. A file name beyond ASCII goes in RFC 2231
// form (name*=utf-8''...).
QByteArray mimeAttachmentHead(const QString& boundary, const QString& fileName, bool contentId);
// "begin 600 " and the file name, with its line end.
QByteArray uuBegin(const QString& fileName);
// The zero-length line and "end" that close a UUencoded file.
QByteArray uuEnd();

// The text with every occurrence of the secret, and of the base64 forms a log-on sends
// it in, replaced by asterisks, without regard to case (a server may echo what it was
// sent, upper-cased). An empty secret changes nothing.
QString maskSecret(const QString& text, const QString& secret);

}  // namespace mailcompose
