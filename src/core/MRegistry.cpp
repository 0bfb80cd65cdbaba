/*
 * Reads and writes string values under SOFTWARE\<app>\<section> in the local-machine hive through
 * the platform registry wrapper. Failures are thrown as RegistryError numbered from ErrorBase:
 * +1000 to +1002 for empty names and +2000 plus the store's return code or data type for store
 * errors. Reads fall back to the caller's default when the section or value is absent or cannot be
 * read, and throw when the stored value is not a string. Each call opens its own key and closes it
 * on every exit.
 */
#include "core/MRegistry.h"

#include "domain/textrules.h"
#include "platform/registry.h"

namespace MRegistry {

namespace {

void checkNames(const QString& appName, const QString& section, const QString& key) {
    // Names are checked after trimming blanks, so a name of only blanks counts as empty; they are
    // checked in the order app, section, key.
    if (textrules::trimBlanks(appName).isEmpty())
        throw RegistryError(ErrorBase + 1000, QStringLiteral("AppName may not be empty"));
    if (textrules::trimBlanks(section).isEmpty())
        throw RegistryError(ErrorBase + 1001, QStringLiteral("Section may not be empty"));
    if (textrules::trimBlanks(key).isEmpty())
        throw RegistryError(ErrorBase + 1002, QStringLiteral("Key may not be empty"));
}

QString keyPath(const QString& appName, const QString& section) {
    // Uses the trimmed names, so app " Hotel " and section "Settings" give
    // SOFTWARE\Hotel\Settings.
    return QStringLiteral("SOFTWARE\\") + textrules::trimBlanks(appName) + QLatin1Char('\\') + textrules::trimBlanks(section);
}

// The description of a failed change, with the store file and the reason when a
// rewrite of the store failed.
QString writeFailure(const QString& description) {
    const QString detail = registry::lastWriteFailure();
    // The detail is empty when no rewrite of the store failed, and then the description stands
    // alone.
    return detail.isEmpty() ? description : description + QLatin1Char('\n') + detail;
}

// Closes the key however the caller leaves.
struct OpenKey {
    registry::Key key;
    // Runs on normal return and when a RegistryError is thrown.
    ~OpenKey() { registry::closeKey(&key); }
};

}  // namespace

RegistryError::RegistryError(qint64 number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description) {}

void WriteRegistry(const QString& appName, const QString& section, const QString& key, const QString& value) {
    checkNames(appName, section, key);
    OpenKey k;
    long rc = registry::createKey(registry::Hive::LocalMachine, keyPath(appName, section), &k.key);
    if (rc != registry::Success)
        throw RegistryError(ErrorBase + 2000 + rc, writeFailure(QStringLiteral("Could not open/create registry section")));
    rc = registry::setValue(k.key, key, registry::RegSz, registry::stringData(value));
    if (rc != registry::Success)
        throw RegistryError(ErrorBase + 2000 + rc, writeFailure(QStringLiteral("Could not set key value")));
}

QString ReadRegistry(const QString& appName, const QString& section, const QString& key, const QString& defaultValue) {
    checkNames(appName, section, key);
    OpenKey k;
    long rc = registry::openKey(registry::Hive::LocalMachine, keyPath(appName, section), registry::Access::Read, &k.key);
    // A missing section is not an error: the default is returned. Any other open failure throws,
    // without the rewrite detail.
    if (rc == registry::FileNotFound) return defaultValue;
    if (rc != registry::Success)
        throw RegistryError(ErrorBase + 2000 + rc, QStringLiteral("Could not open registry section"));

    quint32 type = 0, size = 0;
    // This first query only asks for the type and size; a missing value gives the default.
    if (registry::queryValue(k.key, key, &type, &size) != registry::Success) return defaultValue;
    // A value of another type throws with ErrorBase + 2000 + its type code.
    if (type != registry::RegSz)
        throw RegistryError(ErrorBase + 2000 + qint64(type), QStringLiteral("Registry data not a string"));
    // A stored empty string returns empty, not the default.
    if (size == 0) return QString();

    QByteArray data;
    rc = registry::queryValue(k.key, key, &type, &size, &data);
    // Another desk may have saved a longer value since the size was asked: read again
    // with the room it needs now rather than answer with the default.
    for (int tries = 0; rc == registry::MoreData && tries < 3; ++tries)
        rc = registry::queryValue(k.key, key, &type, &size, &data);
    // Still MoreData after three retries, or any other failure, falls back to the default.
    if (rc != registry::Success) return defaultValue;
    // The type is checked again, because the value may have been replaced since the first query.
    if (type != registry::RegSz)
        throw RegistryError(ErrorBase + 2000 + qint64(type), QStringLiteral("Registry data not a string"));
    return registry::textOfData(data);
}

}  // namespace MRegistry
