#include "program/lastresort.h"

#include "platform/failure.h"
#include "platform/desktop/prompts.h"

#include <QDebug>

namespace lastresort {

namespace {

bool reporting = false;

void report(const QString& text, prompts::Icon icon) {
    qCritical().noquote() << "Unhandled failure:" << text;
    if (reporting) return;
    struct Reporting {
        Reporting() { reporting = true; }
        ~Reporting() { reporting = false; }
    } during;
    prompts::msgBox(text, prompts::Buttons::Ok, icon);
}

}  // namespace

bool guard(const std::function<bool()>& handle) {
    try {
        return handle();
    } catch (const app::Failure& f) {
        report(f.description(), prompts::Icon::Information);
    } catch (const std::exception& e) {
        report(QStringLiteral("An unexpected error stopped the last action before it was finished:\n%1")
                   .arg(QString::fromLocal8Bit(e.what())),
               prompts::Icon::Critical);
    }
    return false;
}

}  // namespace lastresort

bool QuorvelApplication::notify(QObject* receiver, QEvent* event) {
    return lastresort::guard([&] { return QApplication::notify(receiver, event); });
}
