/*
 * Reads and writes the mail client's settings as string values under one key in the current user's
 * registry hive. load() goes through the private readers, which turn each stored text into a
 * number or truth value and fall back to the caller's default whenever the key, the value or its
 * parse fails. save() writes a single value as text, and truth() gives the text form that
 * readTruth accepts back.
 */
#include "domain/mail/mailstore.h"

#include "platform/registry.h"

namespace mailstore {

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Quillmere\\Settings");

// Asks for the value's type and size first and reads the data only when the value is a string, so
// a value of any other type gives defaultValue. The key is closed on every path after it opened.
QString read(const QString& key, const QString& defaultValue) {
    registry::Key k;
    if (registry::openKey(registry::Hive::CurrentUser, kSettingsKey, registry::Access::Read, &k) != registry::Success)
        return defaultValue;
    quint32 type = 0, size = 0;
    QString result = defaultValue;
    if (registry::queryValue(k, key, &type, &size) == registry::Success && type == registry::RegSz) {
        QByteArray data;
        if (registry::queryValue(k, key, &type, &size, &data) == registry::Success) result = registry::textOfData(data);
    }
    registry::closeKey(&k);
    return result;
}

int readNumber(const QString& key, int defaultValue) {
    bool ok = false;
    // A missing value yields the default's own decimal text, which parses back to it; text that is
    // not an integer, such as "12a", also gives defaultValue.
    const int v = read(key, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

// Accepts "True"/"False" in any case, then any number, with nonzero meaning true: "-1" gives true,
// "0.0" gives false, "yes" gives defaultValue.
bool readTruth(const QString& key, bool defaultValue) {
    const QString text = read(key, truth(defaultValue)).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v != 0 : defaultValue;
}

}  // namespace

// "-1" and "0" are the forms readTruth parses back through its numeric branch.
QString truth(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

Stored load() {
    Stored s;
    s.persistent = readNumber(QStringLiteral("PersistentSettings"), 0);
    // A missing or unreadable "PersistentSettings" also reads as 0, so every other field keeps its
    // struct default.
    if (s.persistent == 0) return s;
    s.from = read(QStringLiteral("From"), QString());
    s.fromDisplayName = read(QStringLiteral("FromDisplayName"), QString());
    s.pop3Host = read(QStringLiteral("Pop3Host"), QString());
    s.smtpHost = read(QStringLiteral("RemoteHost"), QString());
    s.smtpPort = readNumber(QStringLiteral("RemotePort"), 25);
    s.smtpHostValidation = readNumber(QStringLiteral("SMTPHostValidation"), 3);
    s.emailValidation = readNumber(QStringLiteral("EmailValidation"), 1);
    s.connectTimeout = readNumber(QStringLiteral("ConnectTimeout"), 40);
    s.messageTimeout = readNumber(QStringLiteral("MessageTimeout"), 60);
    s.connectRetry = readNumber(QStringLiteral("ConnectRetry"), 4);
    s.encodeType = readNumber(QStringLiteral("EncodeType"), 0);
    s.userName = read(QStringLiteral("Username"), QString());
    s.useAuthentication = readTruth(QStringLiteral("UseAuthentication"), false);
    s.usePopAuthentication = readTruth(QStringLiteral("UsePopAuthentication"), false);
    s.maxRecipients = readNumber(QStringLiteral("MaxRecipients"), 100);
    return s;
}

void save(const QString& key, const QString& value) {
    registry::Key k;
    // createKey opens the key or makes it; when that fails, nothing is written and no error is
    // given.
    if (registry::createKey(registry::Hive::CurrentUser, kSettingsKey, &k) != registry::Success) return;
    registry::setValue(k, key, registry::RegSz, registry::stringData(value));
    registry::closeKey(&k);
}

}  // namespace mailstore
