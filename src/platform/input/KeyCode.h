// Keys and buttons by code, and their names as the game writes them: "space", "escape", "page up",
// "left shift", "up", "c", "7", "f1", "mouse 0", "joystick button 0". Name lookups ignore case and
// surrounding blanks.
#pragma once
#include <optional>
#include <string>

namespace vq {

// X(code, name)
#define VQ_KEYCODES(X)                                                                              \
  X(Backspace, "backspace") X(Tab, "tab") X(Return, "return") X(Escape, "escape") X(Space, "space")  \
  X(Quote, "'") X(Comma, ",") X(Minus, "-") X(Period, ".") X(Slash, "/") X(Semicolon, ";")         \
  X(Equals, "=") X(LeftBracket, "[") X(Backslash, "\\") X(RightBracket, "]") X(BackQuote, "`")     \
  X(Alpha0, "0") X(Alpha1, "1") X(Alpha2, "2") X(Alpha3, "3") X(Alpha4, "4") X(Alpha5, "5")         \
  X(Alpha6, "6") X(Alpha7, "7") X(Alpha8, "8") X(Alpha9, "9")                                       \
  X(A, "a") X(B, "b") X(C, "c") X(D, "d") X(E, "e") X(F, "f") X(G, "g") X(H, "h") X(I, "i")          \
  X(J, "j") X(K, "k") X(L, "l") X(M, "m") X(N, "n") X(O, "o") X(P, "p") X(Q, "q") X(R, "r")          \
  X(S, "s") X(T, "t") X(U, "u") X(V, "v") X(W, "w") X(X, "x") X(Y, "y") X(Z, "z")                    \
  X(Delete, "delete") X(KeypadEnter, "enter") X(UpArrow, "up") X(DownArrow, "down")                 \
  X(RightArrow, "right") X(LeftArrow, "left") X(Insert, "insert") X(Home, "home") X(End, "end")     \
  X(PageUp, "page up") X(PageDown, "page down")                                                     \
  X(F1, "f1") X(F2, "f2") X(F3, "f3") X(F4, "f4") X(F5, "f5") X(F6, "f6") X(F7, "f7") X(F8, "f8")    \
  X(F9, "f9") X(F10, "f10") X(F11, "f11") X(F12, "f12")                                             \
  X(CapsLock, "caps lock") X(RightShift, "right shift") X(LeftShift, "left shift")                 \
  X(RightControl, "right ctrl") X(LeftControl, "left ctrl") X(RightAlt, "right alt")               \
  X(LeftAlt, "left alt") X(Pause, "pause") X(Menu, "menu")                                          \
  X(Mouse0, "mouse 0") X(Mouse1, "mouse 1") X(Mouse2, "mouse 2") X(Mouse3, "mouse 3")               \
  X(Mouse4, "mouse 4")                                                                              \
  X(JoystickButton0, "joystick button 0") X(JoystickButton1, "joystick button 1")                   \
  X(JoystickButton2, "joystick button 2") X(JoystickButton3, "joystick button 3")                   \
  X(JoystickButton4, "joystick button 4") X(JoystickButton5, "joystick button 5")                   \
  X(JoystickButton6, "joystick button 6") X(JoystickButton7, "joystick button 7")                   \
  X(JoystickButton8, "joystick button 8") X(JoystickButton9, "joystick button 9")

enum class KeyCode : int {
  None = 0,
#define VQ_KEYCODE_ENUM(code, name) code,
  VQ_KEYCODES(VQ_KEYCODE_ENUM)
#undef VQ_KEYCODE_ENUM
  Count
};

/// The key's name ("page up"); empty for None.
const char* KeyName(KeyCode k);
/// The key of that name; nothing for a name the input layer does not know.
std::optional<KeyCode> KeyFromName(const std::string& name);
/// KeyCode::Mouse0 + b for mouse buttons 0..4; None otherwise.
KeyCode MouseButtonKey(int b);

}  // namespace vq
