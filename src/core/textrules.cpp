#include "core/textrules.h"

#include "platform/prompts.h"

#include <QLineEdit>

namespace textrules {

namespace {
bool separates(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == QChar(0); }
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

}  // namespace textrules
