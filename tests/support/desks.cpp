#include "support/desks.h"

namespace desks {

prompts::Answer Desk::message(const QString& text, prompts::Buttons buttons, prompts::Icon, const QString&) {
    passOn(text);
    switch (buttons) {
    case prompts::Buttons::Ok: return prompts::Answer::Ok;
    case prompts::Buttons::OkCancel:
        return answer == prompts::Answer::Yes ? prompts::Answer::Ok : prompts::Answer::Cancel;
    default: return answer;
    }
}

QString Desk::input(const QString& prompt, const QString&, const QString&) {
    passOn(prompt);
    return inputs.isEmpty() ? QString() : inputs.takeFirst();
}

int Desk::exec(QDialog& dialog) {
    const auto it = modal.find(dialog.objectName());
    if (it == modal.end()) return QDialog::Rejected;
    return it->second(dialog);
}

Registration::Registration(const char* name, Worker worker) {
    registerWorker(name, [worker](const QStringList& args) {
        Desk desk;
        desk.args = args;
        prompts::setResponder(&desk);
        const int code = worker(desk);
        prompts::setResponder(nullptr);
        return code;
    });
}

}  // namespace desks
