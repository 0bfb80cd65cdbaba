#pragma once
// Where the main window opens: inside the screen it starts on, and at the size, place
// and maximised state it was closed with, as long as that place is on a screen that is
// still there. The place is kept in the user's store (each user has a desk of their own).
#include <QList>
#include <QRect>

#include <optional>

class QWidget;

namespace windowplace {

struct Place {
    QRect normal;  // the window's normal geometry (without its frame), desktop coordinates
    bool maximised = false;
};

// The geometry the window opens with (without its frame), given the available areas of
// the screens there are now, the frame the window manager draws around it (its margins:
// left, top, right, bottom), the remembered place if any, the screen it starts on and the
// size the window asks for. A remembered place is used only when most of it lies on one
// of the screens; it is then moved and shrunk as far as needed to lie wholly on that
// screen. Otherwise the window fills the starting screen's available area.
QRect fit(const QList<QRect>& screens, const QMargins& frame, const std::optional<QRect>& remembered, int startScreen);

// The place kept in the user's store; nothing when none was kept or it cannot be read.
std::optional<Place> remembered();
// Keeps the place; a failure to write is passed over (the next opening fits the screen).
void remember(const Place& place);

// Gives the window its geometry and maximised state, then shows it; once the window
// manager's frame is known, moves the frame inside the screen if it is not.
void showAtRememberedPlace(QWidget* window);
// Keeps the window's place as it is now (its normal geometry and whether maximised).
void rememberPlaceOf(const QWidget* window);

}  // namespace windowplace
