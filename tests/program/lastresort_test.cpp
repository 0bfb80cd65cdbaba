#include "platform/database.h"
#include "program/lastresort.h"
#include "support/fixture.h"

#include <QApplication>
#include <QEvent>

#include <functional>
#include <stdexcept>

namespace {

// The program's tests run under the program's own application object, so an event
// handler's failure meets its notify as it would in the program.
const testsupport::UseApplication quorvelApplication([](int& argc, char** argv) -> QApplication* {
    return new QuorvelApplication(argc, argv);
});

class LastResort : public QuorvelTest {};

// An object whose handling of an event runs a window's code, as a click handler does.
class Handler : public QObject {
public:
    std::function<void()> onEvent;
    int handled = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++handled;
        onEvent();
        return true;
    }
};

// What an event handler throws is caught by the program's QApplication::notify, shown,
// and the handler goes on working: a second failure is shown too. Events sent at once
// and events delivered by the event loop alike.
TEST_F(LastResort, AFailureEscapingAnEventHandlerIsShownAndTheProgramGoesOn) {
    ASSERT_NE(dynamic_cast<QuorvelApplication*>(QCoreApplication::instance()), nullptr)
        << "the tests run under the program's own application object";
    const struct {
        const char* name;
        std::function<void()> fail;
        QString shown;
        prompts::Icon icon;
    } cases[] = {
        {"input", [] { throw app::InputError("The arrival date \"31/02\" is not a valid date."); },
         "The arrival date \"31/02\" is not a valid date.", prompts::Icon::Information},
        {"database", [] { throw db::Error("database is locked", 5); }, "database is locked", prompts::Icon::Information},
        {"programming error", [] { throw std::out_of_range("vector::at"); },
         "An unexpected error stopped the last action before it was finished:\nvector::at", prompts::Icon::Critical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Handler target;
        target.onEvent = c.fail;
        prompts.expectMessage(c.shown, c.icon, "");
        QEvent event(QEvent::User);
        EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event));
        prompts.verify();

        prompts.expectMessage(c.shown, c.icon, "");
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&target, QEvent::User);
        prompts.verify();
        EXPECT_EQ(target.handled, 2);
    }
}

TEST_F(LastResort, HandlingThatSucceedsIsPassedThrough) {
    EXPECT_TRUE(lastresort::guard([] { return true; }));
    EXPECT_FALSE(lastresort::guard([] { return false; }));
    EXPECT_TRUE(prompts.messages().isEmpty());
}

}  // namespace
