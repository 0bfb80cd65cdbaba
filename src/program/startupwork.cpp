#include "program/startupwork.h"

#include "platform/database.h"

#include "domain/bookings/cardnumbers.h"
#include "domain/frontdesk/customerfile.h"
#include "domain/setup/indexes.h"
#include "core/globals.h"
#include "platform/desktop/prompts.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace startupwork {

void clearCardData(db::Connection& c, qint64 noticeAfterMs) {
    try {
        if (!bookings::storedCardDataLeft(c)) return;
        std::optional<prompts::BusyCursor> busy;
        std::unique_ptr<QWidget> notice;
        const bool windows = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        bookings::clearStoredCardData(c, [&](qint64 elapsed) {
            if (!windows || elapsed < noticeAfterMs) return;
            if (!notice) {
                notice = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
                notice->setObjectName(QStringLiteral("cardDataNotice"));
                notice->setWindowTitle(QString::fromLatin1(app::ApplicationTitle));
                auto* text = new QLabel(
                    QStringLiteral("The card numbers and card security codes that an earlier version kept are being "
                                   "removed from the database file.\n\n"
                                   "This is done once, at this start, and can take some minutes on a large hotel's "
                                   "file. Please do not end the program meanwhile: the other desks may find the "
                                   "database busy until it is done."),
                    notice.get());
                text->setObjectName(QStringLiteral("lblCardDataNotice"));
                text->setWordWrap(true);
                text->setMinimumWidth(text->fontMetrics().averageCharWidth() * 60);
                auto* layout = new QVBoxLayout(notice.get());
                layout->setContentsMargins(18, 18, 18, 18);
                layout->addWidget(text);
                notice->adjustSize();
                if (const QScreen* screen = QGuiApplication::primaryScreen())
                    notice->move(screen->availableGeometry().center() - notice->rect().center());
                notice->show();
                notice->raise();
                busy.emplace();
            }
            prompts::breathe();
        });
    } catch (const db::Error& e) {
        qWarning().noquote() << "The card data of an earlier version could not be cleared yet:" << e.description();
    }
}

void addIndexes(db::Connection& c) {
    try {
        if (!indexes::missing(c)) return;
        const prompts::BusyCursor busy;
        indexes::add(c);
    } catch (const db::Error& e) {
        qWarning().noquote() << "The indexes of this version could not be added yet:" << e.description();
    }
}

void settleImports(db::Connection& c) {
    QStringList told;
    try {
        told = customerfile::settleUnfinishedImports(c);
    } catch (const db::Error& e) {
        qWarning().noquote() << "A customer import that did not end could not be settled yet:" << e.description();
    }
    for (const QString& text : told) prompts::inform(text);
}

}  // namespace startupwork
