/*
 * Four linear searches over a combo box or a list widget, each selecting the first entry whose
 * Qt::UserRole data or exact text matches and returning whether one was found.
 */
#include "core/modCommonFunctions.h"

#include <QComboBox>
#include <QListWidget>

namespace {

// Data that does not convert to a number never matches, so an entry without data is skipped even
// when id is 0.
bool sameKey(const QVariant& data, qint64 id) {
    bool ok = false;
    const qint64 key = data.toLongLong(&ok);
    return ok && key == id;
}

}  // namespace

bool SelectListItemByData(QComboBox* list, qint64 id) {
    for (int i = 0; i < list->count(); ++i) {
        if (sameKey(list->itemData(i), id)) {
            list->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool SelectListItemByData(QListWidget* list, qint64 id) {
    for (int i = 0; i < list->count(); ++i) {
        if (sameKey(list->item(i)->data(Qt::UserRole), id)) {
            list->setCurrentRow(i);
            return true;
        }
    }
    return false;
}

// The comparison is exact, so "Room 1" does not match "room 1" or "Room 1 ".
bool SelectListItemByText(QComboBox* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) == text) {
            list->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool SelectListItemByText(QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == text) {
            list->setCurrentRow(i);
            return true;
        }
    }
    return false;
}
