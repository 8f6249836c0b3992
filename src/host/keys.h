// The simulator's keyboard as a module sees it: key codes and the keyboard
// state that comes with every key event.
#pragma once

// Key codes. They follow the PC keyboard's scan codes; an extended key
// (right Ctrl, right Alt) has bit 0x80 of its code set.
const int OAPI_KEY_ESCAPE = 0x01;
const int OAPI_KEY_1 = 0x02;
const int OAPI_KEY_2 = 0x03;
const int OAPI_KEY_3 = 0x04;
const int OAPI_KEY_4 = 0x05;
const int OAPI_KEY_5 = 0x06;
const int OAPI_KEY_6 = 0x07;
const int OAPI_KEY_7 = 0x08;
const int OAPI_KEY_8 = 0x09;
const int OAPI_KEY_9 = 0x0A;
const int OAPI_KEY_0 = 0x0B;
const int OAPI_KEY_TAB = 0x0F;
const int OAPI_KEY_Q = 0x10;
const int OAPI_KEY_W = 0x11;
const int OAPI_KEY_E = 0x12;
const int OAPI_KEY_R = 0x13;
const int OAPI_KEY_T = 0x14;
const int OAPI_KEY_Y = 0x15;
const int OAPI_KEY_U = 0x16;
const int OAPI_KEY_I = 0x17;
const int OAPI_KEY_O = 0x18;
const int OAPI_KEY_P = 0x19;
const int OAPI_KEY_RETURN = 0x1C;
const int OAPI_KEY_A = 0x1E;
const int OAPI_KEY_S = 0x1F;
const int OAPI_KEY_D = 0x20;
const int OAPI_KEY_F = 0x21;
const int OAPI_KEY_G = 0x22;
const int OAPI_KEY_H = 0x23;
const int OAPI_KEY_J = 0x24;
const int OAPI_KEY_K = 0x25;
const int OAPI_KEY_L = 0x26;
const int OAPI_KEY_Z = 0x2C;
const int OAPI_KEY_X = 0x2D;
const int OAPI_KEY_C = 0x2E;
const int OAPI_KEY_V = 0x2F;
const int OAPI_KEY_B = 0x30;
const int OAPI_KEY_N = 0x31;
const int OAPI_KEY_M = 0x32;
const int OAPI_KEY_SPACE = 0x39;

// Modifier keys: their state bytes say whether they are held.
const int OAPI_KEY_LSHIFT = 0x2A;
const int OAPI_KEY_RSHIFT = 0x36;
const int OAPI_KEY_LCONTROL = 0x1D;
const int OAPI_KEY_RCONTROL = 0x9D;
const int OAPI_KEY_LALT = 0x38;
const int OAPI_KEY_RALT = 0xB8;

// The keyboard state: one byte per key code, indexed by the code. The
// simulator owns it; it is valid only during the callback it is passed to.
const int OAPI_KEYSTATE_SIZE = 256;
// A key is held while bit 0x80 of its byte is set; the other bits mean nothing.
const unsigned char OAPI_KEYSTATE_HELD = 0x80;

// Whether the key is held in a keyboard state.
inline bool KeyHeld(const char* keystate, int key) {
  return (static_cast<unsigned char>(keystate[key]) & OAPI_KEYSTATE_HELD) != 0;
}
