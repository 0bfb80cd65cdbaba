#pragma once
// String settings of the machine under HKEY_LOCAL_MACHINE\SOFTWARE\<app>\<section>,
// shared by Quorvel and Networking (which writes the database path that Quorvel reads).
// Failures raise RegistryError with the system's numbers and descriptions; a missing
// key or value is no failure: reading gives the caller's default.
#include <QString>
#include <QtGlobal>

#include <stdexcept>

namespace MRegistry {

class RegistryError : public std::runtime_error {
public:
    RegistryError(qint64 number, const QString& description);
    qint64 number() const { return number_; }
    QString description() const { return description_; }

private:
    qint64 number_;
    QString description_;
};

// Object-error base (0x80040000) from which the numbers are built.
constexpr qint64 ErrorBase = -2147221504LL;

void WriteRegistry(const QString& appName, const QString& section, const QString& key, const QString& value);
QString ReadRegistry(const QString& appName, const QString& section, const QString& key, const QString& defaultValue);

}  // namespace MRegistry
