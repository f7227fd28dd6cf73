// Modal message boxes shown by libraries and programs, behind one replaceable handler so tests
// answer them. Texts are code page 1252.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

enum class MessageIcon { None, Error, Warning, Information, Question };

// Results as Windows numbers them.
inline constexpr int kMessageBoxOk = 1;

struct MessageBoxRequest {
  void* owner;  // owner window (HWND on Windows), may be null
  std::string_view text;
  std::string_view caption;
  MessageIcon icon;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Shows a box with an OK button and returns its result. Windows: MessageBoxA. Elsewhere a library
// has no window system of its own: the box is written to standard error and answered OK.
int show_message_box(void* owner, std::string_view text, std::string_view caption,
                     MessageIcon icon);

// Replaces how boxes are shown (an empty handler restores the default); returns the previous one.
MessageBoxHandler set_message_box_handler(MessageBoxHandler handler);

}  // namespace platform
