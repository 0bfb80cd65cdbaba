#include "program/frmAbout.h"
#include "core/formparts.h"

#include "platform/desktop/launcher.h"
#include "platform/desktop/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString SysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString SysInfoValue = QStringLiteral("PATH");
const QString SysInfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString SysInfoLocationValue = QStringLiteral("MSINFO");
const QString SysInfoProgram = QStringLiteral("MSINFO32.EXE");

QLabel* textLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);  // keeps the text exactly as written, blanks included
    l->setText(text);
    l->setWordWrap(true);
    return l;
}

void unavailable() {
    prompts::msgBox(QStringLiteral("System Information Is Unavailable At This Time"), prompts::Buttons::Ok,
                    prompts::Icon::None);
}

}  // namespace

frmAbout::frmAbout() {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Brantmoor 2"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(QPixmap(QStringLiteral(":/about.png")));
    picIcon->setAccessibleName(QStringLiteral("Brantmoor 2"));

    lblTitle = textLabel(QStringLiteral("lblTitle"), QStringLiteral("Brantmoor V2"), this);
    QFont title = lblTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.5);
    lblTitle->setFont(title);

    lblDisclaimer = textLabel(QStringLiteral("lblDisclaimer"),
                              QStringLiteral("Welcome to version 2.4 of our software.  We listen to our customers comments and "
                                             "suggestions and implement changes on a regular basis."),
                              this);
    lblSuggestions = textLabel(QStringLiteral("lblSuggestions"),
                               QStringLiteral("Is there a feature you would like to see in the next version? Send us your "
                                              "suggestions by e-mail."),
                               this);
    lblCredits = textLabel(QStringLiteral("lblCredits"),
                           QStringLiteral("Designed and written by the makers of Brantmoor 2.\n"
                                          "Our thanks to the front-desk staff whose ideas shaped this version."),
                           this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setAutoDefault(false);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblDisclaimer);
    texts->addWidget(lblSuggestions);
    texts->addSpacing(12);
    texts->addWidget(lblCredits);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    // As tall as its texts need at this width, and no taller.
    setMinimumWidth(formparts::scaled(480));
    resize(480, layout->heightForWidth(480) > 0 ? layout->heightForWidth(480) : sizeHint().height());

    setTabOrder(cmdOK, cmdSysInfo);
    cmdOK->setFocus();

    // OK is also the cancel button: Escape presses it.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    forms::setCancelButton(this, cmdOK);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

void frmAbout::StartSysInfo() {
    QString path;
    if (GetKeyValue(registry::Hive::LocalMachine, SysInfoKey, SysInfoValue, path)) {
        if (!launcher::startProgram(path)) unavailable();
        return;
    }
    QString folder;
    if (GetKeyValue(registry::Hive::LocalMachine, SysInfoLocationKey, SysInfoLocationValue, folder) && !folder.isEmpty()) {
        const QString program = QDir(folder).filePath(SysInfoProgram);
        if (QFileInfo(program).isFile()) {
            if (!launcher::startProgram(program)) unavailable();
            return;
        }
    }
    unavailable();
}

bool frmAbout::GetKeyValue(registry::Hive KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal) {
    KeyVal.clear();
    registry::Key key;
    // Reading needs no write right; asking for one would fail on a store the user may not change.
    if (registry::openKey(KeyRoot, KeyName, registry::Access::Read, &key) != registry::Success) return false;
    quint32 type = registry::RegNone;
    quint32 size = 1024 * 2;  // 1024 characters
    QByteArray data;
    if (registry::queryValue(key, SubKeyRef, &type, &size, &data) != registry::Success) {
        registry::closeKey(&key);
        return false;
    }
    data.truncate(qsizetype(size));
    switch (type) {
    case registry::RegSz:
    case registry::RegExpandSz:
    case registry::RegMultiSz: KeyVal = registry::textOfData(data); break;
    case registry::RegDword:
        // The value itself in decimal (the bytes are little-endian).
        KeyVal = QString::number(registry::dwordOfData(data));
        break;
    default:
        if (data.endsWith('\0')) data.chop(1);
        KeyVal = QString::fromLatin1(data);
        break;
    }
    registry::closeKey(&key);
    return true;
}
