#pragma once
#include "core/forms.h"
#include "platform/registry.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: product name, welcome text and credits, and a way to the operating
// system's system-information tool.
class frmAbout : public QDialog, public DefaultInstance<frmAbout> {
    Q_OBJECT
public:
    frmAbout();

    // Starts the system-information tool named in the machine registry, or says that
    // there is none.
    static void StartSysInfo();
    // Reads a value of an existing key: text for a string, the decimal number for a
    // double-word. False (and KeyVal empty) when the key or value cannot be read.
    static bool GetKeyValue(registry::Hive KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QLabel* lblSuggestions = nullptr;
    QLabel* lblCredits = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
};
