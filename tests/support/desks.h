#pragma once
// The desks of the windows' tests: a desk (support/deskprocess.h) whose prompts are
// answered as below, every message passed on to the test.
#include "platform/desktop/prompts.h"
#include "support/deskprocess.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace desks {

class Desk : public Channel, public prompts::Responder {
public:
    // Questions are answered with this (Yes by default); notices with OK. Every message
    // shown is passed on to the test.
    prompts::Answer answer = prompts::Answer::Yes;
    // Input boxes are answered with these in turn, then as Cancel answers (empty).
    QStringList inputs;
    // Modal dialogs by objectName: the function drives the dialog and gives its result.
    // A dialog without one is closed at once (Rejected).
    std::map<QString, std::function<int(QDialog&)>> modal;

    prompts::Answer message(const QString& text, prompts::Buttons buttons, prompts::Icon icon, const QString& title) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    void beep() override {}
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    int exec(QDialog& dialog) override;
};

using Worker = int (*)(Desk&);

// A worker whose desk answers the prompts while it runs.
struct Registration {
    Registration(const char* name, Worker worker);
};

#define DESK_WORKER(name)                                                                \
    static int deskWorker_##name(desks::Desk& desk);                                     \
    static const desks::Registration deskRegistration_##name(#name, &deskWorker_##name); \
    static int deskWorker_##name([[maybe_unused]] desks::Desk& desk)

}  // namespace desks
