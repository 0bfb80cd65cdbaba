#pragma once
// A scripted stand-in for the prompts service: a queue of expected prompts with their
// answers. A prompt that was not expected, or one that comes out of order, fails the
// test and shows its text; expectations left unused fail the test when it ends.
#include "platform/desktop/prompts.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

class ScriptedPrompts : public prompts::Responder {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    // A message box whose text equals text exactly; answered with answer.
    ScriptedPrompts& expectMessage(const QString& text, prompts::Answer answer = prompts::Answer::Ok);
    // As above, also checking icon and (when not empty) title.
    ScriptedPrompts& expectMessage(const QString& text, prompts::Icon icon, const QString& title,
                                   prompts::Answer answer = prompts::Answer::Ok);
    // A message box whose text contains part.
    ScriptedPrompts& expectMessageContaining(const QString& part, prompts::Answer answer = prompts::Answer::Ok);
    ScriptedPrompts& expectInput(const QString& prompt, const QString& answer);
    ScriptedPrompts& expectOpenFile(const QString& answer);
    ScriptedPrompts& expectSaveFile(const QString& answer);
    // A modal dialog whose objectName (or class name) is name; action drives it and
    // returns the dialog's result code.
    ScriptedPrompts& expectModal(const QString& name, std::function<int(QDialog&)> action);

    // Fails the test for every expectation not used yet, and forgets them.
    void verify();

    int beeps() const { return beeps_; }
    QStringList messages() const { return shown_; }  // every message text shown so far
    // The messages shown while the wait cursor was still up (a message must not be).
    QStringList messagesUnderWaitCursor() const { return underWaitCursor_; }
    QString lastTitle() const { return lastTitle_; }
    prompts::Icon lastIcon() const { return lastIcon_; }

    prompts::Answer message(const QString& text, prompts::Buttons buttons, prompts::Icon icon, const QString& title) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    void beep() override { ++beeps_; }
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& title, const QString& folder, const QString& filter) override;
    int exec(QDialog& dialog) override;

private:
    enum class Kind { Message, MessagePart, Input, OpenFile, SaveFile, Modal };
    struct Expectation {
        Kind kind = Kind::Message;
        QString text;
        prompts::Answer answer = prompts::Answer::Ok;
        QString reply;
        bool checkIcon = false;
        prompts::Icon icon = prompts::Icon::None;
        QString title;
        std::function<int(QDialog&)> action;
    };
    static QString describe(const Expectation& e);
    bool take(Kind kind, const QString& what, Expectation& out);

    std::deque<Expectation> queue_;
    QStringList shown_;
    QStringList underWaitCursor_;
    int beeps_ = 0;
    QString lastTitle_;
    prompts::Icon lastIcon_ = prompts::Icon::None;
};
