#include "core/textrules.h"

#include "platform/desktop/prompts.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace textrules {

namespace {

// Acts on key presses and input-method commits, the two ways typing reaches a box.
class TypedRule : public QObject {
public:
    TypedRule(QLineEdit* box, const QString& refused, Case c) : QObject(box), refused_(refused), case_(c) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* box = static_cast<QLineEdit*>(o);
        if (box->isReadOnly()) return false;
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QString typed = k->text();
            if (typed.isEmpty() || !typed.at(0).isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
                return false;
            const QString out = shaped(typed);
            if (out == typed) return false;
            if (!out.isEmpty()) box->insert(out);
            return true;
        }
        if (e->type() == QEvent::InputMethod && !resending_) {
            auto* im = static_cast<QInputMethodEvent*>(e);
            const QString out = shaped(im->commitString());
            if (out == im->commitString()) return false;
            QInputMethodEvent clean(im->preeditString(), im->attributes());
            clean.setCommitString(out, im->replacementStart(), im->replacementLength());
            resending_ = true;
            QCoreApplication::sendEvent(box, &clean);
            resending_ = false;
            return true;
        }
        return false;
    }

private:
    // The typed text without the refused characters (beeping for them), in the case.
    QString shaped(const QString& typed) const {
        QString out = withoutRefused(typed, refused_);
        if (out.size() != typed.size()) prompts::beep();
        return case_ == Case::Upper ? upperCase(out) : out;
    }

    QString refused_;
    Case case_;
    bool resending_ = false;
};
// A box's rules, kept as a child of the box so that every rule runs in one handler:
// the refused characters, the case and the limit all act on what the user added.
class Rules : public QObject {
public:
    explicit Rules(QObject* box) : QObject(box) { setObjectName(QStringLiteral("textrules")); }
    QString refused;
    Case textCase = Case::AsTyped;
    int maxLength = 0;
    QString before;  // the box's text after its last change
    bool trimming = false;
};

Rules* findRules(const QObject* box) {
    return box->findChild<Rules*>(QStringLiteral("textrules"), Qt::FindDirectChildrenOnly);
}

// An edit that turned before into after: after.mid(at, inserted.size()) took the place
// of what lay between the first at and the last kept - at characters of before.
struct Edit {
    qsizetype at = 0;
    qsizetype tail = 0;  // characters after the insertion, unchanged
    QString inserted;
    qsizetype kept() const { return at + tail; }
};

Edit diff(const QString& before, const QString& after, qsizetype cursor) {
    Edit e;
    // The cursor stands after what was typed or pasted; what follows it is unchanged.
    qsizetype tail = after.size() - cursor;
    if (cursor < 0 || tail < 0 || tail > before.size() || !before.endsWith(after.right(tail))) {
        tail = 0;
        const qsizetype most = std::min(before.size(), after.size());
        qsizetype head = 0;
        while (head < most && before[head] == after[head]) ++head;
        while (tail < most - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    }
    const qsizetype most = std::min(before.size() - tail, after.size() - tail);
    qsizetype head = 0;
    while (head < most && before[head] == after[head]) ++head;
    e.at = head;
    e.tail = tail;
    e.inserted = after.mid(head, after.size() - head - tail);
    return e;
}

// What the rules let through of an insertion into a box that keeps kept characters.
QString admitted(const Rules& r, const QString& inserted, qsizetype kept, bool* refusedSome) {
    *refusedSome = firstDropped(inserted, Lines::One) >= 0;
    QString out = userText(inserted, Lines::One);
    if (!r.refused.isEmpty()) {
        const QString clean = withoutRefused(out, r.refused);
        *refusedSome = *refusedSome || clean != out;
        out = clean;
    }
    if (r.textCase == Case::Upper) out = upperCase(out);
    if (r.maxLength > 0) out.truncate(std::max<qsizetype>(0, r.maxLength - kept));
    return out;
}

void lineEdited(QLineEdit* box, Rules* r, const QString& text) {
    const Edit e = diff(r->before, text, box->cursorPosition());
    bool refusedSome = false;
    const QString in = admitted(*r, e.inserted, e.kept(), &refusedSome);
    QString out = text.left(e.at) + in + text.right(e.tail);
    if (r->textCase == Case::Proper) out = properCase(out);
    if (out != text) {
        // setText is not a user edit, so this handler does not run again; the text is
        // still the user's.
        box->setText(out);
        box->setCursorPosition(int(e.at + in.size()));
        box->setModified(true);
    }
    if (refusedSome) prompts::beep();
}

Rules* rulesOf(QLineEdit* box) {
    if (Rules* r = findRules(box)) return r;
    auto* r = new Rules(box);
    r->before = box->text();
    QObject::connect(box, &QLineEdit::textEdited, r, [box, r](const QString& text) { lineEdited(box, r, text); });
    // After an edit whose text the handler replaced, the edit's own textChanged still
    // follows with the replaced text: the box's text is what counts.
    QObject::connect(box, &QLineEdit::textChanged, r, [box, r] { r->before = box->text(); });
    return r;
}

void plainChanged(QPlainTextEdit* box, Rules* r) {
    if (r->trimming) return;
    const QString now = box->toPlainText();
    // setPlainText and clear write with the document's undo turned off: the program's
    // text, kept whole. Everything the user does is undoable.
    if (!box->document()->isUndoRedoEnabled()) {
        r->before = now;
        return;
    }
    const Edit e = diff(r->before, now, box->textCursor().position());
    const bool dropped = firstDropped(e.inserted, Lines::Many) >= 0;
    QString in = userText(e.inserted, Lines::Many);
    // What does not fit is dropped from the insertion, never from what the box held.
    if (r->maxLength > 0) in.truncate(std::max<qsizetype>(0, r->maxLength - e.kept()));
    if (in != e.inserted) {
        r->trimming = true;
        QTextCursor c(box->document());
        c.setPosition(int(e.at));
        c.setPosition(int(e.at + e.inserted.size()), QTextCursor::KeepAnchor);
        // One undo step with the user's own edit.
        c.joinPreviousEditBlock();
        c.insertText(in);
        c.endEditBlock();
        QTextCursor at = box->textCursor();
        at.setPosition(int(e.at + in.size()));
        box->setTextCursor(at);
        r->trimming = false;
    }
    r->before = box->toPlainText();
    if (dropped) prompts::beep();
}

Rules* plainRulesOf(QPlainTextEdit* box) {
    if (Rules* r = findRules(box)) return r;
    auto* r = new Rules(box);
    r->before = box->toPlainText();
    QObject::connect(box, &QPlainTextEdit::textChanged, r, [box, r] { plainChanged(box, r); });
    return r;
}

}  // namespace

void guardBoxes(QWidget* window) {
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        QWidget* owner = box->parentWidget();
        if (qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner)) continue;
        rulesOf(box);
    }
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>()) plainRulesOf(box);
}

bool guarded(const QObject* box) { return box && findRules(box); }

void apply(QLineEdit* box, const QString& refused, Case c) {
    Rules* r = rulesOf(box);
    r->refused = refused;
    r->textCase = c;
}

void limit(QLineEdit* box, int maxLength) { rulesOf(box)->maxLength = maxLength; }

void limit(QPlainTextEdit* box, int maxLength) { plainRulesOf(box)->maxLength = maxLength; }

int limitOf(const QObject* box) {
    const Rules* r = box ? findRules(box) : nullptr;
    return r ? r->maxLength : 0;
}

void applyToTyped(QLineEdit* box, const QString& refused, Case c) { new TypedRule(box, refused, c); }

namespace {

class QuotelessNotes : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (hasRefused(e->text(), Quotes)) {
            prompts::beep();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (!source || !source->hasText()) return;
        const QString text = source->text();
        const QString clean = withoutRefused(text, Quotes);
        if (clean != text) prompts::beep();
        insertPlainText(clean);
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        if (hasRefused(e->commitString(), Quotes)) {
            QInputMethodEvent clean(e->preeditString(), e->attributes());
            clean.setCommitString(withoutRefused(e->commitString(), Quotes), e->replacementStart(), e->replacementLength());
            prompts::beep();
            QPlainTextEdit::inputMethodEvent(&clean);
            return;
        }
        QPlainTextEdit::inputMethodEvent(e);
    }
};

}  // namespace

QPlainTextEdit* quotelessNotes(QWidget* parent) { return new QuotelessNotes(parent); }

}  // namespace textrules
