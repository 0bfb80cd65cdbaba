#include "program/frmSplash.h"

#include "core/MRegistry.h"
#include "core/globals.h"
#include "program/mdiMainForm.h"
#include "platform/desktop/prompts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

frmSplash::frmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/splash.png")));
    Image1->setAccessibleName(QStringLiteral("Brantmoor 2"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    Timer1->start();
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::Timer1_Timer() {
    Timer1->stop();
    try {
        app::DatabaseFilePath = MRegistry::ReadRegistry(QStringLiteral("BRM2"), QStringLiteral("Settings"),
                                                        QStringLiteral("DBPath"), QString());
    } catch (const MRegistry::RegistryError& e) {
        // Without the database path there is nothing to run; say why and end.
        prompts::inform(e.description());
        close();
        app::endProgram();
        return;
    }
    close();
    mdiMainForm::start();
}
