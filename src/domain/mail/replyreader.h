#pragma once
// A mail server's replies as they arrive: bytes in, whole replies out, however the
// network cuts them. An SMTP reply is one line, or several of which all but the last
// carry a "-" after their code ("250-SIZE 10240000", "250 HELP"); a POP3 reply is one
// line, or, after a command that asks for a list (CAPA), a "+OK" line followed by the
// list up to a line holding only ".". Plain Qt Core: the mail session reads through it
// and tests feed it bytes.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace mail {

struct Reply {
    QByteArray raw;     // as it came, line ends included
    QString code;       // its first three characters, upper-cased: "250", "+OK", "-ER"
    QStringList lines;  // its lines without their line ends
    QStringList list;   // a POP3 list's entries (its "." line left out, doubled dots undone)

    // The reply as text without its last line end: what a failure reports.
    QString text() const;
    bool is(const char* c) const { return code == QLatin1String(c); }
    // An EHLO reply's extensions: the first word of each line after the first,
    // upper-cased ("STARTTLS", "8BITMIME", "AUTH").
    QStringList extensions() const;
};

class ReplyReader {
public:
    // A line that has not ended after this many bytes is taken as a reply all the same:
    // a server that never ends its line is not waited for without bound.
    static constexpr qsizetype kLongestReply = 1 << 20;

    void feed(const QByteArray& bytes) { buffer_ += bytes; }
    // The next whole reply, or nothing while it is still incomplete.
    std::optional<Reply> next();
    // The next reply, when it is "+OK", is followed by a list.
    void expectList() { listExpected_ = true; }
    // Forgets what came and what was expected (a new connection; what came unencrypted
    // before TLS).
    void clear();

private:
    Reply take(qsizetype length, bool isList);

    QByteArray buffer_;
    bool listExpected_ = false;
};

}  // namespace mail
