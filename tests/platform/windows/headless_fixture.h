// A test fixture running the platform on the headless backend, with a window
// class whose procedure logs every message and can be given a behaviour.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/backend/headless_backend.h"
#include "platform/windows/window.h"
#include "platform/backend/window_record.h"
#include "tests/support/test_window_class.h"

// One call to the logging procedure, with its four arguments.
struct Logged {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// A function-local static shared by every test. The fixture clears it in SetUp and TearDown so
// that messages never cross tests.
inline std::vector<Logged>& message_log() {
  static std::vector<Logged> log;
  return log;
}

// What the logging procedure does after logging; DefWindowProcA when unset.
inline std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>& procedure_behaviour() {
  static std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> behaviour;
  return behaviour;
}

// The message is logged before the behaviour runs, so even messages the behaviour handles itself
// appear in the log.
inline LRESULT logging_procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  message_log().push_back(Logged{w, m, wp, lp});
  if (procedure_behaviour()) return procedure_behaviour()(w, m, wp, lp);
  return DefWindowProcA(w, m, wp, lp);
}

class HeadlessPlatform : public ::testing::Test {
 protected:
  static constexpr const char* kClass = "HeadlessTestWindow";

  // The previous backend is remembered so TearDown can put it back. The class is ensured in every
  // test, so a class already registered must still count as success. Queued messages are drained
  // before the log is cleared, so leftovers from earlier code are never counted.
  void SetUp() override {
    previous_ = platform::set_window_backend(&backend);
    ASSERT_TRUE(ensure_window_class(kClass, logging_procedure));
    drain();
    message_log().clear();
    procedure_behaviour() = nullptr;
  }

  void TearDown() override {
    // The behaviour is dropped first, so destruction below runs with default handling only.
    procedure_behaviour() = nullptr;
    ReleaseCapture();
    // The list is copied because DestroyWindow changes the live list. Only top-level windows are
    // destroyed, since their children go with them.
    const std::vector<PlatformWindow*> windows = platform::all_windows();
    for (PlatformWindow* w : windows)
      if (IsWindow(w) && w->parent == nullptr) DestroyWindow(w);
    drain();
    platform::set_window_backend(previous_);
    message_log().clear();
  }

  static void drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  HWND make(DWORD style = WS_POPUP | WS_VISIBLE, HWND parent = nullptr, int id = 0,
            int width = 200, int height = 100, const char* title = "t") {
    // The control id travels in the HMENU argument, which is how a child window gets its id.
    return CreateWindowExA(0, kClass, title, style, 0, 0, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  }

  // The messages logged, in order, filtered to `wanted` (empty: all).
  static std::vector<UINT> logged(const std::vector<UINT>& wanted = {}) {
    std::vector<UINT> out;
    for (const Logged& l : message_log())
      if (wanted.empty() ||
          std::find(wanted.begin(), wanted.end(), l.message) != wanted.end())
        out.push_back(l.message);
    return out;
  }

  // Each test gets its own backend, so settings such as refuse_windows or drawn never outlive a
  // test.
  platform::HeadlessBackend backend;
  platform::WindowBackend* previous_ = nullptr;
};
