/*
 * MessageBoxModel turns a message-box type into its buttons and flags, then maps keys, clicks and
 * close requests to an answer, with 0 meaning the box stays open. Only key() changes state, moving
 * the focused button. message_box_lines splits the text into the lines to show.
 */
#include "platform/windows/message_box_logic.h"

#include "platform/windows/message_box.h"

platform::MessageBoxModel::MessageBoxModel(UINT type) {
  // The low four bits choose the buttons; a yes/no/cancel box also counts as yes/no.
  can_cancel_ = (type & 0xF) == MB_YESNOCANCEL;
  yes_no_ = (type & 0xF) == MB_YESNO || can_cancel_;
  question_icon_ = (type & 0xF0) == MB_ICONQUESTION;
  if (can_cancel_) {
    buttons_ = {{"S\xEC", IDYES}, {"No", IDNO}, {"Annulla", IDCANCEL}};
  } else if (yes_no_) {
    buttons_ = {{"S\xEC", IDYES}, {"No", IDNO}};
  } else {
    buttons_ = {{"OK", IDOK}};
  }
}

int platform::MessageBoxModel::key(platform::BoxKey key) {
  const int count = static_cast<int>(buttons_.size());
  switch (key) {
    case platform::BoxKey::kTab:
      // Focus wraps both ways: with three buttons, Tab from 2 gives 0, and Shift+Tab from 0 gives
      // (0 + 3 - 1) % 3 = 2. The constructor always adds at least one button, so count is never 0.
      focused_ = (focused_ + 1) % count;
      return 0;
    case platform::BoxKey::kShiftTab:
      focused_ = (focused_ + count - 1) % count;
      return 0;
    case platform::BoxKey::kReturn:
    case platform::BoxKey::kSpace:
      return buttons_[static_cast<size_t>(focused_)].result;
    case platform::BoxKey::kEscape:
      // Escape answers the same as close_request.
      return can_cancel_ ? IDCANCEL : yes_no_ ? 0 : IDOK;
    case platform::BoxKey::kLetterS:
      return yes_no_ ? IDYES : 0;
    case platform::BoxKey::kLetterN:
      return yes_no_ ? IDNO : 0;
    case platform::BoxKey::kOther:
      return 0;
  }
  return 0;
}

int platform::MessageBoxModel::click(int index) const {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return 0;
  return buttons_[static_cast<size_t>(index)].result;
}

int platform::MessageBoxModel::close_request() const {
  return can_cancel_ ? IDCANCEL : yes_no_ ? 0 : IDOK;
}

std::vector<std::string> platform::message_box_lines(const std::string& text, int max_width,
                                           const std::function<int(const std::string&)>& width) {
  std::vector<std::string> lines;
  std::string line;
  auto finish = [&](std::string l) {
    // Break an over-wide line after its last blank that keeps it within
    // bounds; a single over-wide word is cut where it must be.
    while (l.size() > 1 && width(l) > max_width) {
      // fit is the longest prefix within max_width, at least one character, so each pass shortens
      // l.
      size_t fit = 1;
      while (fit < l.size() && width(l.substr(0, fit + 1)) <= max_width) ++fit;
      size_t cut = fit;
      const size_t blank = l.rfind(' ', fit - 1);
      // With width counting characters and max_width 3, "ab cd" gives fit 3 and a blank at 2, so
      // "ab " and then "cd".
      if (blank != std::string::npos && blank > 0) cut = blank + 1;
      lines.push_back(l.substr(0, cut));
      l = l.substr(cut);
    }
    lines.push_back(l);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Only a carriage return followed by a line feed is dropped; a lone one stays in the line.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') {
      finish(line);
      line.clear();
    } else {
      line += c;
    }
  }
  finish(line);
  return lines;
}
