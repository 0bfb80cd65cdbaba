#include "core/childform.h"

#include "core/mdiMainForm.h"

ChildForm::ChildForm(const QString& windowKey, QWidget* parent) : QWidget(parent), key_(windowKey) {}

ChildForm::~ChildForm() {
    if (mdiMainForm::isLoaded()) WindowListAdd(key_, false);
}
