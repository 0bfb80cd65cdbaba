#include "core/datepickerdialog.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

DatePickerDialog::DatePickerDialog(const QString& name, const QString& caption, const QString& accessibleName) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setAccessibleName(accessibleName);
    MonthView1->setGridVisible(true);
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(MonthView1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(MonthView1, &QCalendarWidget::clicked, this, [this](const QDate& d) { MonthView1_DateClick(d); });
    connect(MonthView1, &QCalendarWidget::activated, this, [this](const QDate& d) { MonthView1_DateClick(d); });
}
