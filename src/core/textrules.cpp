#include "core/textrules.h"

#include "platform/prompts.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace textrules {

namespace {
bool separates(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == QChar(0); }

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
}  // namespace

QString properCase(const QString& s) {
    QString out = s;
    bool start = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (separates(c)) {
            start = true;
            continue;
        }
        out[i] = start ? c.toUpper() : c.toLower();
        start = false;
    }
    return out;
}

QString upperCase(const QString& s) {
    QString out = s;
    for (qsizetype i = 0; i < out.size(); ++i) out[i] = out[i].toUpper();
    return out;
}

QString withoutRefused(const QString& s, const QString& refused) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!refused.contains(c)) out += c;
    return out;
}

bool hasRefused(const QString& s, const QString& refused) {
    for (QChar c : s)
        if (refused.contains(c)) return true;
    return false;
}

void apply(QLineEdit* box, const QString& refused, Case c) {
    QObject::connect(box, &QLineEdit::textEdited, box, [box, refused, c](const QString& text) {
        int cursor = box->cursorPosition();
        QString out;
        out.reserve(text.size());
        bool dropped = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (refused.contains(text[i])) {
                dropped = true;
                if (i < cursor) --cursor;
                continue;
            }
            out += text[i];
        }
        if (c == Case::Upper) out = upperCase(out);
        if (c == Case::Proper) out = properCase(out);
        if (out != text) {
            // setText is not a user edit, so this handler does not run again.
            box->setText(out);
            box->setCursorPosition(cursor);
        }
        if (dropped) prompts::beep();
    });
}

void applyToTyped(QLineEdit* box, const QString& refused, Case c) { new TypedRule(box, refused, c); }

}  // namespace textrules
