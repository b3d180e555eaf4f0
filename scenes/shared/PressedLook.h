#pragma once

namespace engine {
class Node;
}

// The modern theme's answer to a press, in the menu and in the game: the pressed control's
// caption turns red and, half a second after the control lets go, black again. Only the
// caption's colour is touched: a fade it is running goes on, and so does every action of the
// button itself, the tap it has queued for this very frame among them.
namespace pressed_look {

// Red at once, cancelling a return to black still pending from an earlier press.
void press(engine::Node* caption);
// Black again half a second from now.
void releaseLater(engine::Node* caption);

}  // namespace pressed_look
