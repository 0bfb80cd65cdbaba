#include "program/windowplace.h"

#include "platform/registry.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace windowplace {

namespace {

const QString kKey = QStringLiteral("Software\\BRM2\\Settings");
const QString kValue = QStringLiteral("MainWindowPlace");
// How often, and how many times at most, the window is looked at for its frame.
constexpr int kFrameLook = 50;
constexpr int kFrameLooks = 100;

qint64 area(const QRect& r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

// The window with its frame moved and shrunk as far as needed to lie wholly in the area.
QRect inside(const QRect& client, const QMargins& frame, const QRect& screen) {
    QRect outer = client.marginsAdded(frame);
    outer.setWidth(std::min(outer.width(), screen.width()));
    outer.setHeight(std::min(outer.height(), screen.height()));
    outer.moveLeft(std::clamp(outer.left(), screen.left(), screen.right() - outer.width() + 1));
    outer.moveTop(std::clamp(outer.top(), screen.top(), screen.bottom() - outer.height() + 1));
    return outer.marginsRemoved(frame);
}

QList<QRect> availableAreas() {
    QList<QRect> out;
    for (const QScreen* s : QGuiApplication::screens()) out << s->availableGeometry();
    return out;
}

int screenIndex(const QWidget* window) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const qsizetype i = screens.indexOf(window->screen());
    return i < 0 ? 0 : int(i);
}

}  // namespace

QRect fit(const QList<QRect>& screens, const QMargins& frame, const std::optional<QRect>& remembered, int startScreen) {
    if (screens.isEmpty()) return remembered.value_or(QRect(0, 0, 800, 600));
    if (remembered && remembered->isValid()) {
        // The screen that holds most of the remembered window, if one holds at least half.
        const QRect outer = remembered->marginsAdded(frame);
        int best = -1;
        qint64 most = 0;
        for (int i = 0; i < screens.size(); ++i) {
            const qint64 shared = area(outer & screens[i]);
            if (shared > most) most = shared, best = i;
        }
        if (best >= 0 && most * 2 >= area(outer)) return inside(*remembered, frame, screens[best]);
    }
    const QRect screen = screens[std::clamp(startScreen, 0, int(screens.size()) - 1)];
    return screen.marginsRemoved(frame);
}

std::optional<Place> remembered() {
    registry::Key k;
    if (registry::openKey(registry::Hive::CurrentUser, kKey, registry::Access::Read, &k) != registry::Success)
        return std::nullopt;
    quint32 type = 0, size = 0;
    QByteArray data;
    QString text;
    if (registry::queryValue(k, kValue, &type, &size) == registry::Success && type == registry::RegSz &&
        registry::queryValue(k, kValue, &type, &size, &data) == registry::Success)
        text = registry::textOfData(data);
    registry::closeKey(&k);
    // "left,top,width,height,maximised"
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 5) return std::nullopt;
    int n[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    if (n[2] <= 0 || n[3] <= 0) return std::nullopt;
    return Place{QRect(n[0], n[1], n[2], n[3]), n[4] != 0};
}

void remember(const Place& place) {
    registry::Key k;
    if (registry::createKey(registry::Hive::CurrentUser, kKey, &k) != registry::Success) return;
    const QRect& r = place.normal;
    const QString text =
        QStringLiteral("%1,%2,%3,%4,%5").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()).arg(place.maximised ? 1 : 0);
    registry::setValue(k, kValue, registry::RegSz, registry::stringData(text));
    registry::closeKey(&k);
}

void showAtRememberedPlace(QWidget* window) {
    const std::optional<Place> place = remembered();
    const QList<QRect> screens = availableAreas();
    const QRect normal = fit(screens, {}, place ? std::optional<QRect>(place->normal) : std::nullopt, screenIndex(window));
    window->setGeometry(normal);
    if (place && place->maximised)
        window->showMaximized();
    else
        window->show();
    // The frame too must lie inside the screen: its title bar with the window's buttons at
    // the top, the status bar at the bottom. The window manager frames the window some
    // time after it is shown (an event loop turn or many), and some draw no frame at all:
    // the window is looked at again until its frame is known, for a few seconds at most.
    auto* watch = new QTimer(window);
    watch->setInterval(kFrameLook);
    auto looks = std::make_shared<int>(0);
    QPointer<QWidget> w(window);
    const auto look = [w, watch, looks] {
        if (!w || w->isMaximized() || w->isFullScreen() || ++*looks > kFrameLooks) {
            watch->deleteLater();
            return;
        }
        const QRect g = w->geometry(), f = w->frameGeometry();
        if (f == g && *looks < kFrameLooks) return;  // not framed yet
        const QMargins frame(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
        const QRect fitted = fit(availableAreas(), frame, g, screenIndex(w));
        if (fitted != g) w->setGeometry(fitted);
        watch->stop();
        watch->deleteLater();
    };
    QObject::connect(watch, &QTimer::timeout, window, look);
    watch->start();
    QTimer::singleShot(0, watch, look);
}

void rememberPlaceOf(const QWidget* window) { remember({window->normalGeometry(), window->isMaximized()}); }

}  // namespace windowplace
