#pragma once
// Small routines shared by the windows of several parts of the program.
#include "domain/values.h"

#include <QString>

class QComboBox;
class QListWidget;

// Selects the first entry whose item data (Qt::UserRole) equals id, which raises the
// list's own selection signals, and returns true. No match or an empty list: false,
// and the selection stays as it was.
bool SelectListItemByData(QComboBox* list, qint64 id);
bool SelectListItemByData(QListWidget* list, qint64 id);
// The same, comparing each entry's text exactly (case and blanks count).
bool SelectListItemByText(QComboBox* list, const QString& text);
bool SelectListItemByText(QListWidget* list, const QString& text);
