#include "domain/setup/passwords.h"

#include "platform/database.h"

#include <sodium.h>

#include <array>
#include <atomic>
#include <cstring>

namespace passwords {

namespace {

// Fast enough for a login, slow enough that trying guesses against a copied file is
// expensive: each hash makes two passes over 64 MB.
constexpr unsigned long long OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t MemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

const QString Marker = QStringLiteral(crypto_pwhash_argon2id_STRPREFIX);  // "$argon2id$"

// A hash of a random password nobody knows, made with the limits above: verifying
// against it takes as long as verifying a user's hash.
constexpr const char* StandIn =
    "$argon2id$v=19$m=65536,t=2,p=1$0UF+/58N/zU2CFLcYORyXg$1YNPSRuOim/yaE9OKcfm88g2/7wyUc3JABhbT2gPZy8";

std::atomic<quint64> verifications{0};

void ready() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw db::Error(QStringLiteral("The password library could not be started."));
}

using HashText = std::array<char, crypto_pwhash_STRBYTES>;

// The stored hash as the library reads it: zero-terminated within its fixed size.
// False when it cannot fit, so cannot be one of ours.
bool toHashText(const QString& stored, HashText& out) {
    for (QChar c : stored)
        if (c.unicode() == 0 || c.unicode() > 127) return false;
    const QByteArray bytes = stored.toLatin1();
    if (bytes.size() >= qsizetype(out.size())) return false;
    out.fill('\0');
    std::memcpy(out.data(), bytes.constData(), size_t(bytes.size()));
    return true;
}

// Passwords compare as the database compared the column: ASCII letters without regard
// to case, every other character exactly. The boxes upper-case what is typed anyway.
QByteArray folded(const QString& password) {
    QByteArray bytes = password.toUtf8();
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return bytes;
}

}  // namespace

QString hash(const QString& password) {
    ready();
    QByteArray typed = folded(password);
    HashText out{};
    const int rc = crypto_pwhash_str(out.data(), typed.constData(), quint64(typed.size()), OpsLimit, MemLimit);
    sodium_memzero(typed.data(), size_t(typed.size()));
    if (rc != 0) throw db::Error(QStringLiteral("The password could not be stored: not enough memory."));
    return QString::fromLatin1(out.data());
}

bool isHash(const QString& stored) { return stored.startsWith(Marker); }

namespace {

// One Argon2id verification of password against text.
bool verify(const HashText& text, const QString& password) {
    ready();
    QByteArray typed = folded(password);
    const bool ok = crypto_pwhash_str_verify(text.data(), typed.constData(), quint64(typed.size())) == 0;
    sodium_memzero(typed.data(), size_t(typed.size()));
    ++verifications;
    return ok;
}

}  // namespace

void dummyVerify(const QString& password) {
    HashText text;
    toHashText(QString::fromLatin1(StandIn), text);
    verify(text, password);
}

bool matches(const QString& password, const QString& stored) {
    HashText text;
    if (!password.isEmpty() && isHash(stored) && toHashText(stored, text)) return verify(text, password);
    // No hash to verify: the stand-in's verification takes the time one would, and the
    // stored text (a password kept as typed, or nothing) gives the answer.
    dummyVerify(password);
    if (password.isEmpty() || stored.isEmpty() || isHash(stored)) return false;
    QByteArray typed = folded(password), kept = folded(stored);
    const bool same = typed == kept;
    sodium_memzero(typed.data(), size_t(typed.size()));
    sodium_memzero(kept.data(), size_t(kept.size()));
    return same;
}

quint64 verificationsMade() { return verifications.load(); }

bool needsRehash(const QString& stored) {
    if (!isHash(stored)) return true;
    HashText text;
    if (!toHashText(stored, text)) return true;
    ready();
    return crypto_pwhash_str_needs_rehash(text.data(), OpsLimit, MemLimit) != 0;
}

}  // namespace passwords
