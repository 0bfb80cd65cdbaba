#pragma once
// The two kinds of failure the user is told about, under one base whose description is
// meant for a message box: db::Error for the database (platform/database.h) and
// InputError for what the user typed or chose. A handler that only shows the
// description catches app::Failure; anything else thrown is a programming error, which
// no window swallows (the program's last-resort handler shows it).
#include <QString>

#include <stdexcept>

namespace app {

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& description, int code = 0)
        : std::runtime_error(description.toStdString()), description_(description), code_(code) {}
    QString description() const { return description_; }
    int code() const { return code_; }

private:
    QString description_;
    int code_;
};

// The user's input cannot be used (a date that is no date, a choice not made); nothing
// has been changed.
class InputError : public Failure {
public:
    using Failure::Failure;
};

}  // namespace app
