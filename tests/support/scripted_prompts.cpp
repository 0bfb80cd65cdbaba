/*
 * Stands in for the program's prompts in tests. Tests queue the messages, input boxes, file
 * dialogs and modal windows they expect, along with the answers to give, and each prompt the code
 * under test raises takes the front of that queue in order. A prompt of the wrong kind or text, or
 * one arriving on an empty queue, adds a gtest failure and gets a fallback answer instead.
 * Expectations never reached fail in verify, which the destructor runs. Message texts, titles,
 * icons and texts shown under a wait cursor are recorded for later checks.
 */
#include "support/scripted_prompts.h"

#include <QDialog>
#include <QGuiApplication>

#include <gtest/gtest.h>

using prompts::Answer;

namespace {
// Builds an expectation of type E with kind, text and answer set. Ok is the default answer, as for
// input, file and modal expectations whose answer field is not read.
template <class E, class K>
E make(K kind, const QString& text, Answer answer = Answer::Ok) {
    E e;
    e.kind = kind;
    e.text = text;
    e.answer = answer;
    return e;
}
}  // namespace

ScriptedPrompts::ScriptedPrompts() = default;

// Expectations still queued when the object goes are reported as failures.
ScriptedPrompts::~ScriptedPrompts() { verify(); }

ScriptedPrompts& ScriptedPrompts::expectMessage(const QString& text, Answer answer) {
    queue_.push_back(make<Expectation>(Kind::Message, text, answer));
    return *this;
}

// checkIcon makes message compare the icon; the title is compared only when it is not empty.
ScriptedPrompts& ScriptedPrompts::expectMessage(const QString& text, prompts::Icon icon, const QString& title, Answer answer) {
    Expectation e = make<Expectation>(Kind::Message, text, answer);
    e.checkIcon = true;
    e.icon = icon;
    e.title = title;
    queue_.push_back(e);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::expectMessageContaining(const QString& part, Answer answer) {
    queue_.push_back(make<Expectation>(Kind::MessagePart, part, answer));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::expectInput(const QString& prompt, const QString& answer) {
    Expectation e = make<Expectation>(Kind::Input, prompt);
    e.reply = answer;
    queue_.push_back(e);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::expectOpenFile(const QString& answer) {
    // The text is only a label: describe ignores it, and open-file prompts are matched by kind
    // alone.
    Expectation e = make<Expectation>(Kind::OpenFile, QStringLiteral("open file dialog"));
    e.reply = answer;
    queue_.push_back(e);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::expectSaveFile(const QString& answer) {
    Expectation e = make<Expectation>(Kind::SaveFile, QStringLiteral("save file dialog"));
    e.reply = answer;
    queue_.push_back(e);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::expectModal(const QString& name, std::function<int(QDialog&)> action) {
    Expectation e = make<Expectation>(Kind::Modal, name);
    e.action = std::move(action);
    queue_.push_back(e);
    return *this;
}

QString ScriptedPrompts::describe(const Expectation& e) {
    switch (e.kind) {
    case Kind::Message: return QStringLiteral("message \"%1\"").arg(e.text);
    case Kind::MessagePart: return QStringLiteral("message containing \"%1\"").arg(e.text);
    case Kind::Input: return QStringLiteral("input box \"%1\"").arg(e.text);
    case Kind::OpenFile: return QStringLiteral("open file dialog");
    case Kind::SaveFile: return QStringLiteral("save file dialog");
    case Kind::Modal: return QStringLiteral("modal window %1").arg(e.text);
    }
    return {};
}

void ScriptedPrompts::verify() {
    for (const auto& e : queue_) ADD_FAILURE() << "expected prompt never came: " << describe(e).toStdString();
    // Clearing keeps a later call, such as the destructor's, from reporting the same expectations
    // twice.
    queue_.clear();
}

bool ScriptedPrompts::take(Kind kind, const QString& what, Expectation& out) {
    if (queue_.empty()) {
        ADD_FAILURE() << "unexpected prompt: " << what.toStdString();
        return false;
    }
    Expectation e = queue_.front();
    // A MessagePart expectation also answers a Message prompt; its text is checked afterwards in
    // message.
    const bool kindOk = e.kind == kind || (kind == Kind::Message && e.kind == Kind::MessagePart);
    if (!kindOk) {
        ADD_FAILURE() << "unexpected prompt: " << what.toStdString() << "\n  expected: " << describe(e).toStdString();
        return false;
    }
    // The front is popped only when the kind fits, so on a kind mismatch the expectation stays for
    // the next prompt.
    queue_.pop_front();
    out = e;
    return true;
}

Answer ScriptedPrompts::message(const QString& text, prompts::Buttons buttons, prompts::Icon icon, const QString& title) {
    shown_ << text;
    if (QGuiApplication::overrideCursor()) underWaitCursor_ << text;
    lastTitle_ = title;
    lastIcon_ = icon;
    const QString what = QStringLiteral("message \"%1\"").arg(text);
    Expectation e;
    // On any failure the answer is No for Yes/No buttons and Ok otherwise.
    const Answer fallback = buttons == prompts::Buttons::YesNo ? Answer::No : Answer::Ok;
    if (!take(Kind::Message, what, e)) return fallback;
    // Message expects the exact text, MessagePart only a substring: "File saved to /tmp/a" matches
    // the part "saved".
    const bool match = e.kind == Kind::Message ? text == e.text : text.contains(e.text);
    if (!match) {
        ADD_FAILURE() << "unexpected prompt: " << what.toStdString() << "\n  expected: " << describe(e).toStdString();
        return fallback;
    }
    if (e.checkIcon) {
        EXPECT_EQ(int(icon), int(e.icon)) << "icon of " << what.toStdString();
        if (!e.title.isEmpty()) {
            EXPECT_EQ(title.toStdString(), e.title.toStdString()) << "title of " << what.toStdString();
        }
    }
    return e.answer;
}

QString ScriptedPrompts::input(const QString& prompt, const QString&, const QString&) {
    shown_ << prompt;
    Expectation e;
    const QString what = QStringLiteral("input box \"%1\"").arg(prompt);
    if (!take(Kind::Input, what, e)) return {};
    if (prompt != e.text) {
        ADD_FAILURE() << "unexpected prompt: " << what.toStdString() << "\n  expected: " << describe(e).toStdString();
        return {};
    }
    return e.reply;
}

QString ScriptedPrompts::openFile(const QString&, const QString&, const QString&) {
    Expectation e;
    return take(Kind::OpenFile, QStringLiteral("open file dialog"), e) ? e.reply : QString();
}

QString ScriptedPrompts::saveFile(const QString&, const QString&, const QString&) {
    Expectation e;
    return take(Kind::SaveFile, QStringLiteral("save file dialog"), e) ? e.reply : QString();
}

int ScriptedPrompts::exec(QDialog& dialog) {
    // The dialog is named by its objectName, or by its class name when that is empty; an
    // expectation naming either matches.
    const QString name =
        dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className()) : dialog.objectName();
    const QString what = QStringLiteral("modal window %1").arg(name);
    Expectation e;
    if (!take(Kind::Modal, what, e)) return QDialog::Rejected;
    if (e.text != name && e.text != QString::fromLatin1(dialog.metaObject()->className())) {
        ADD_FAILURE() << "unexpected prompt: " << what.toStdString() << "\n  expected: " << describe(e).toStdString();
        return QDialog::Rejected;
    }
    // Shown so the action works on a visible dialog, and hidden again afterwards; without an
    // action the result is Rejected.
    dialog.show();
    const int r = e.action ? e.action(dialog) : QDialog::Rejected;
    if (dialog.isVisible()) dialog.hide();
    return r;
}
