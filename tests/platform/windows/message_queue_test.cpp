// The queue's ordering rules, window creation and destruction, classes,
// properties, painting and capture, on the headless backend.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/gl/gl_binding.h"
#include "platform/windows/resources.h"
#include "platform/windows/tick_source.h"
#include "tests/platform/windows/headless_fixture.h"

namespace {

// Takes out the next message that matches the filter. If there is none, the test fails and a
// zeroed MSG is returned.
MSG next(HWND filter = nullptr, UINT first = 0, UINT last = 0) {
  MSG m{};
  EXPECT_TRUE(PeekMessageA(&m, filter, first, last, PM_REMOVE));
  return m;
}

bool queue_empty() {
  MSG m;
  // PM_NOREMOVE lets the queue be checked without taking its head.
  return !PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
}

TEST_F(HeadlessPlatform, SentMessagesRunAtOnceAndReentrantly) {
  HWND w = make(WS_POPUP);
  // The nested send runs before the outer call returns: 100 + (1 + 1) = 102.
  procedure_behaviour() = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) return 100 + SendMessageA(h, WM_USER + 1, wp + 1, 0);
    if (m == WM_USER + 1) return static_cast<LRESULT>(wp);
    return DefWindowProcA(h, m, wp, lp);
  };
  message_log().clear();
  EXPECT_EQ(SendMessageA(w, WM_USER, 1, 0), 102);
  EXPECT_EQ(logged(), (std::vector<UINT>{WM_USER, WM_USER + 1}));
  EXPECT_TRUE(queue_empty());
}

TEST_F(HeadlessPlatform, CreationAndDestructionMessagesArriveInsideTheCalls) {
  std::string created_title;
  int created_width = 0;
  bool parent_alive_for_child_destroy = false;
  // CREATESTRUCTA arrives in lParam on WM_CREATE. On a child's WM_DESTROY, the flag records
  // whether its parent was still a live window.
  procedure_behaviour() = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CREATE) {
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
      created_title = cs->lpszName;
      created_width = cs->cx;
    }
    if (m == WM_DESTROY && GetParent(h)) parent_alive_for_child_destroy = IsWindow(GetParent(h));
    return DefWindowProcA(h, m, wp, lp);
  };
  HWND parent = make(WS_POPUP | WS_VISIBLE, nullptr, 0, 200, 100, "Finestra");
  ASSERT_NE(parent, nullptr);
  // WM_CREATE first and once, inside the call; the size and move notices
  // that may follow come in no fixed order.
  const std::vector<UINT> created = logged();
  ASSERT_FALSE(created.empty());
  EXPECT_EQ(created.front(), UINT(WM_CREATE));
  EXPECT_EQ(std::count(created.begin(), created.end(), UINT(WM_CREATE)), 1);
  EXPECT_EQ(created_title, "Finestra");
  EXPECT_EQ(created_width, 200);

  HWND child = make(WS_CHILD | WS_VISIBLE, parent, 7);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  EXPECT_EQ(GetParent(child), parent);

  message_log().clear();
  EXPECT_TRUE(DestroyWindow(parent));
  // Exactly two messages are logged. The parent gets WM_DESTROY before its child, and nothing else
  // is sent.
  ASSERT_EQ(message_log().size(), 2u);
  EXPECT_EQ(message_log()[0].window, parent);
  EXPECT_EQ(message_log()[1].window, child);
  EXPECT_EQ(logged(), (std::vector<UINT>{WM_DESTROY, WM_DESTROY}));
  EXPECT_TRUE(parent_alive_for_child_destroy);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_TRUE(platform::all_windows().empty());
}

TEST_F(HeadlessPlatform, CreationFailuresGiveANullHandle) {
  procedure_behaviour() = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // -1 from WM_CREATE fails the creation. WM_DESTROY still follows it, and the caller gets null.
    return m == WM_CREATE ? -1 : DefWindowProcA(h, m, wp, lp);
  };
  EXPECT_EQ(make(), nullptr);
  EXPECT_EQ(logged(), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
  procedure_behaviour() = nullptr;

  message_log().clear();
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
  EXPECT_EQ(make(WS_CHILD, nullptr), nullptr) << "a child needs a parent";
  // Once set, this refusal stays for the rest of this test only, since the backend is per test.
  backend.refuse_windows = true;
  EXPECT_EQ(make(), nullptr) << "no native window, no window";
  // Each of the three later failures happens before any message is sent.
  EXPECT_TRUE(message_log().empty());
  EXPECT_TRUE(platform::all_windows().empty());
}

TEST_F(HeadlessPlatform, PostedAndInputMessagesComeFirstInFirstOut) {
  HWND w = make(WS_POPUP);  // not shown: no paint request in the way
  PostMessageA(w, WM_USER, 1, 0);
  backend.inject(w, WM_KEYDOWN, 'A', 0);
  MSG peeked;
  // The peek is what takes injected input into the queue. That fixes the key ahead of the second
  // post, and the click comes in only at the next read.
  ASSERT_TRUE(PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));  // takes the key in
  PostMessageA(w, WM_USER, 2, 0);
  backend.inject(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
  const MSG a = next(), b = next(), c = next(), d = next();
  EXPECT_EQ(a.message, WM_USER);
  EXPECT_EQ(a.wParam, 1u);
  EXPECT_EQ(b.message, WM_KEYDOWN);
  EXPECT_EQ(c.message, WM_USER);
  EXPECT_EQ(c.wParam, 2u);
  EXPECT_EQ(d.message, WM_LBUTTONDOWN);
  EXPECT_EQ(d.lParam, MAKELPARAM(3, 4));
  EXPECT_TRUE(queue_empty());
}

// Input injected at once, and the messages the queue must then hand out, in
// order, with nothing after them.
struct QueueCase {
  const char* name;
  std::vector<Logged> injected;
  std::vector<Logged> expected;
};

// Everything is injected before the first read. Then exactly the expected messages must come out,
// field by field, and the queue must end empty.
void expect_queue_case(platform::HeadlessBackend& backend, const QueueCase& c) {
  for (const Logged& l : c.injected) backend.inject(l.window, l.message, l.wparam, l.lparam);
  for (const Logged& e : c.expected) {
    const MSG m = next();
    EXPECT_EQ(m.hwnd, e.window) << c.name;
    EXPECT_EQ(m.message, e.message) << c.name;
    EXPECT_EQ(m.wParam, e.wparam) << c.name;
    EXPECT_EQ(m.lParam, e.lparam) << c.name;
  }
  EXPECT_TRUE(queue_empty()) << c.name;
}

TEST_F(HeadlessPlatform, MouseMoveReplacesAWaitingMoveButNeverJumpsOtherInput) {
  HWND a = make(WS_POPUP);
  HWND b = make(WS_POPUP);
  auto move = [](HWND w, int x) { return Logged{w, WM_MOUSEMOVE, 0, MAKELPARAM(x, x)}; };
  // A waiting move for the same window, with nothing queued after it, is replaced by the newer
  // one. A button press stops that, so only the moves after it merge. Another window's move in
  // between keeps all three.
  const QueueCase cases[] = {
      {"a backlog collapses to the latest", {move(a, 1), move(a, 2), move(a, 3)}, {move(a, 3)}},
      {"a button keeps the moves on either side",
       {move(a, 1), Logged{a, WM_LBUTTONDOWN, 0, 0}, move(a, 2), move(a, 3)},
       {move(a, 1), Logged{a, WM_LBUTTONDOWN, 0, 0}, move(a, 3)}},
      {"another window's move keeps the order", {move(a, 1), move(b, 2), move(a, 3)},
       {move(a, 1), move(b, 2), move(a, 3)}},
  };
  for (const QueueCase& c : cases) expect_queue_case(backend, c);

  // A posted message between two moves does not stop the merge: the move is
  // brought up to date where it waits.
  backend.inject(a, WM_MOUSEMOVE, 0, MAKELPARAM(6, 6));
  MSG peeked;
  ASSERT_TRUE(PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
  PostMessageA(a, WM_USER, 0, 0);
  // Unlike key repeats below, the merge still happens across the posted message. The waiting move
  // takes the coordinates (7, 7) and keeps its place ahead of WM_USER.
  backend.inject(a, WM_MOUSEMOVE, 0, MAKELPARAM(7, 7));
  EXPECT_EQ(next().lParam, MAKELPARAM(7, 7));
  EXPECT_EQ(next().message, WM_USER);
  EXPECT_TRUE(queue_empty());
}

// A key-down's LPARAM: repeat count, scan code, previous key state.
LPARAM key_lparam(unsigned scan, unsigned count, bool repeat) {
  // Bits 0 to 15 hold the repeat count, bits 16 to 23 the scan code, and bit 30 says the key was
  // already down. For example, scan 113, count 1 and a repeat give 1 | 113 << 16 | 1 << 30.
  return static_cast<LPARAM>(count | (scan << 16) | (repeat ? 1u << 30 : 0u));
}

TEST_F(HeadlessPlatform, KeyRepeatsJoinTheWaitingKeyDownOfTheSameKey) {
  HWND a = make(WS_POPUP);
  HWND b = make(WS_POPUP);
  auto press = [](HWND w, WPARAM vk, unsigned scan) {
    return Logged{w, WM_KEYDOWN, vk, key_lparam(scan, 1, false)};
  };
  auto repeat = [](HWND w, WPARAM vk, unsigned scan, unsigned count = 1) {
    return Logged{w, WM_KEYDOWN, vk, key_lparam(scan, count, true)};
  };
  // Bit 31 marks a key-up.
  const Logged release{a, WM_KEYUP, VK_LEFT, key_lparam(113, 1, true) | (LPARAM(1) << 31)};
  // A repeat joins a waiting key-down of the same window, virtual key and scan code. The counts
  // add up, and the waiting message keeps its own bit 30. For example, 1 + 1 + 1 gives 3 with bit
  // 30 clear. In the last case, 0xFFF0 + 0x20 = 0x10010 is over the limit, so the count holds at
  // 0xFFFF and the next repeat adds nothing.
  const QueueCase cases[] = {
      {"repeats join the press, which keeps its previous state",
       {press(a, VK_LEFT, 113), repeat(a, VK_LEFT, 113), repeat(a, VK_LEFT, 113)},
       {Logged{a, WM_KEYDOWN, VK_LEFT, key_lparam(113, 3, false)}}},
      {"repeats join a waiting repeat",
       {repeat(a, VK_LEFT, 113), repeat(a, VK_LEFT, 113, 2)},
       {repeat(a, VK_LEFT, 113, 3)}},
      {"another input message between keeps both",
       {repeat(a, VK_LEFT, 113), Logged{a, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)},
        repeat(a, VK_LEFT, 113)},
       {repeat(a, VK_LEFT, 113), Logged{a, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)},
        repeat(a, VK_LEFT, 113)}},
      {"a release between keeps both",
       {press(a, VK_LEFT, 113), release, repeat(a, VK_LEFT, 113)},
       {press(a, VK_LEFT, 113), release, repeat(a, VK_LEFT, 113)}},
      {"a different key keeps both", {repeat(a, VK_LEFT, 113), repeat(a, VK_RIGHT, 114)},
       {repeat(a, VK_LEFT, 113), repeat(a, VK_RIGHT, 114)}},
      {"the same code from another scan code keeps both",
       {repeat(a, VK_RETURN, 36), repeat(a, VK_RETURN, 104)},
       {repeat(a, VK_RETURN, 36), repeat(a, VK_RETURN, 104)}},
      {"the same key in another window keeps both",
       {repeat(a, VK_LEFT, 113), repeat(b, VK_LEFT, 113)},
       {repeat(a, VK_LEFT, 113), repeat(b, VK_LEFT, 113)}},
      {"a second press is no repeat", {press(a, VK_LEFT, 113), press(a, VK_LEFT, 113)},
       {press(a, VK_LEFT, 113), press(a, VK_LEFT, 113)}},
      {"the count stops at 0xFFFF",
       {repeat(a, VK_UP, 111, 0xFFF0), repeat(a, VK_UP, 111, 0x20), repeat(a, VK_UP, 111)},
       {repeat(a, VK_UP, 111, 0xFFFF)}},
  };
  for (const QueueCase& c : cases) expect_queue_case(backend, c);

  // Once the key-down was taken, the next repeat waits on its own.
  backend.inject(a, WM_KEYDOWN, VK_DOWN, key_lparam(116, 1, false));
  EXPECT_EQ(next().lParam, key_lparam(116, 1, false));
  backend.inject(a, WM_KEYDOWN, VK_DOWN, key_lparam(116, 1, true));
  backend.inject(a, WM_KEYDOWN, VK_DOWN, key_lparam(116, 1, true));
  // The two repeats join each other once the press is gone: 1 + 1 = 2.
  EXPECT_EQ(next().lParam, key_lparam(116, 2, true));
  EXPECT_TRUE(queue_empty());

  // A posted message after the key-down keeps the repeat behind it.
  backend.inject(a, WM_KEYDOWN, VK_DOWN, key_lparam(116, 1, true));
  MSG peeked;
  ASSERT_TRUE(PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
  PostMessageA(a, WM_USER, 0, 0);
  // A posted message between two repeats keeps them apart, so three messages come out in arrival
  // order.
  backend.inject(a, WM_KEYDOWN, VK_DOWN, key_lparam(116, 1, true));
  EXPECT_EQ(next().message, WM_KEYDOWN);
  EXPECT_EQ(next().message, WM_USER);
  EXPECT_EQ(next().message, WM_KEYDOWN);
  EXPECT_TRUE(queue_empty());
}

TEST_F(HeadlessPlatform, JoinedKeyRepeatsGiveOneCharacterWithTheirCount) {
  HWND w = make(WS_POPUP);
  const LPARAM first = key_lparam(38, 1, false), again = key_lparam(38, 1, true);
  // The character is tied to the window and the exact lParam of the key-down before the key
  // arrives. That is where TranslateMessage finds it.
  platform::remember_key_character(w, first, 'a');
  backend.inject(w, WM_KEYDOWN, 'A', first);
  for (int i = 0; i < 2; ++i) {
    platform::remember_key_character(w, again, 'a');
    backend.inject(w, WM_KEYDOWN, 'A', again);
  }
  MSG m = next();
  EXPECT_EQ(m.lParam, key_lparam(38, 3, false));
  EXPECT_TRUE(TranslateMessage(&m));
  m = next();
  EXPECT_EQ(m.message, WM_CHAR);
  EXPECT_EQ(m.wParam, static_cast<WPARAM>('a'));
  // The WM_CHAR gets the joined key-down's lParam, so it carries the count of 3.
  EXPECT_EQ(m.lParam, key_lparam(38, 3, false));
  EXPECT_TRUE(queue_empty());
  // No character of a joined repeat is left over for a later key-down.
  backend.inject(w, WM_KEYDOWN, 'A', again);
  m = next();
  EXPECT_FALSE(TranslateMessage(&m));
  EXPECT_TRUE(queue_empty());
}

TEST_F(HeadlessPlatform, PaintComesWhenNothingElseWaitsAndQuitComesLast) {
  HWND w = make(WS_POPUP | WS_VISIBLE);  // shown: it needs painting
  // WM_QUIT is posted first but comes out last. The posted message comes before the paint request,
  // which waits until nothing else does.
  PostQuitMessage(3);
  PostMessageA(w, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_EQ(m.hwnd, w);
  DispatchMessageA(&m);  // the default handling validates the window
  // GetMessageA returns false for WM_QUIT, and the exit code arrives in wParam.
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_TRUE(queue_empty());
}

TEST_F(HeadlessPlatform, PaintRequestStaysUntilTheWindowIsValidated) {
  HWND w = make(WS_POPUP | WS_VISIBLE);
  procedure_behaviour() = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // Returning 0 without BeginPaint leaves the window invalid, so the paint request comes back on
    // every read.
    return m == WM_PAINT ? 0 : DefWindowProcA(h, m, wp, lp);  // paints nothing
  };
  for (int i = 0; i < 3; ++i) {
    const MSG m = next();
    EXPECT_EQ(m.message, WM_PAINT);
    DispatchMessageA(&m);
  }
  procedure_behaviour() = nullptr;
  const MSG m = next();
  // With default handling restored, one dispatch validates the window and the request goes away.
  DispatchMessageA(&m);
  EXPECT_TRUE(queue_empty());

  // A hidden window asks for no paint.
  HWND hidden = make(WS_POPUP);
  // InvalidateRect succeeds on a hidden window, but no paint is queued for it.
  EXPECT_TRUE(InvalidateRect(hidden, nullptr, TRUE));
  EXPECT_TRUE(queue_empty());
  (void)w;
}

TEST_F(HeadlessPlatform, PeekNeverBlocksAndNoRemoveLeavesTheMessage) {
  HWND w = make(WS_POPUP);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  PostMessageA(w, WM_USER, 9, 0);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER);
  }
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.wParam, 9u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(HeadlessPlatform, FiltersSelectByWindowAndRange) {
  HWND a = make(WS_POPUP);
  HWND b = make(WS_POPUP);
  HWND child = make(WS_CHILD, a);
  PostMessageA(a, WM_USER, 0, 0);
  PostMessageA(b, WM_USER + 1, 0, 0);
  PostMessageA(child, WM_USER + 2, 0, 0);
  PostMessageA(nullptr, WM_USER + 3, 0, 0);
  EXPECT_EQ(next(b).message, WM_USER + 1u);
  // A message posted to a null window is picked out here by the message range alone.
  EXPECT_EQ(next(nullptr, WM_USER + 3, WM_USER + 3).message, WM_USER + 3u);
  EXPECT_EQ(next(a).message, WM_USER + 0u);
  // Filtering by a parent also takes messages for its children.
  EXPECT_EQ(next(a).message, WM_USER + 2u) << "a window's filter takes its children's too";
  EXPECT_TRUE(queue_empty());
}

// The tick source below reads this value, so the test sets the time by hand.
DWORD fake_now = 0;
DWORD fake_clock() { return fake_now; }

TEST_F(HeadlessPlatform, TimersFireAtTheirPeriodWithoutPilingUp) {
  platform::set_tick_count_source(fake_clock);
  // 0xFFFFFFC0 is 64 ticks before the counter wraps. 100 ticks later the clock reads 36, so the
  // due time must be found from the unsigned difference, not by comparing values.
  for (DWORD start : {DWORD{1000}, DWORD{0xFFFFFFC0u}}) {  // also across the wrap
    fake_now = start;
    HWND w = make(WS_POPUP);
    // SetTimer answers with the timer's id.
    EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 1u);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    fake_now += 99;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    fake_now += 1;
    m = next();
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.hwnd, w);
    // Only one WM_TIMER is owed no matter how many periods have passed.
    fake_now += 350;  // three and a half periods late: one message, not three
    EXPECT_EQ(next().message, WM_TIMER);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(KillTimer(w, 1));
    EXPECT_FALSE(KillTimer(w, 1));
    fake_now += 1000;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(w);
  }
  platform::set_tick_count_source(nullptr);
}

TEST_F(HeadlessPlatform, CloseRequestsDefaultHandlingDestroysTheWindow) {
  HWND w = make(WS_POPUP);
  // The default handling of WM_CLOSE destroys the window, which sends WM_DESTROY.
  backend.inject(w, WM_CLOSE, 0, 0);
  const MSG m = next();
  DispatchMessageA(&m);
  EXPECT_EQ(logged({WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(HeadlessPlatform, StaleHandlesAreRefused) {
  HWND w = make(WS_POPUP);
  PostMessageA(w, WM_USER, 0, 0);
  int destroys = 0;
  procedure_behaviour() = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_DESTROY) {
      ++destroys;
      // A DestroyWindow inside WM_DESTROY returns true but sends no second WM_DESTROY.
      EXPECT_TRUE(DestroyWindow(h)) << "re-entrant destruction is a no-op";
    }
    return DefWindowProcA(h, m, wp, lp);
  };
  ASSERT_TRUE(DestroyWindow(w));
  EXPECT_EQ(destroys, 1);
  EXPECT_TRUE(queue_empty()) << "messages for a destroyed window are dropped";
  message_log().clear();
  // Every call below must refuse the stale handle, and none of them may reach the window
  // procedure.
  EXPECT_FALSE(DestroyWindow(w));
  EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(w, WM_USER, 0, 0));
  EXPECT_EQ(GetDC(w), nullptr);
  EXPECT_FALSE(SetPropA(w, "X", w));
  EXPECT_FALSE(ShowWindow(w, SW_SHOW));
  char text[8] = "zzz";
  EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 0);
  EXPECT_TRUE(message_log().empty());
}

TEST_F(HeadlessPlatform, TranslateMessagePutsTheCharacterRightAfterItsKey) {
  HWND w = make(WS_POPUP);
  // 0x1E0001 is scan code 0x1E with a count of 1.
  platform::remember_key_character(w, 0x1E0001, 'a');
  backend.inject(w, WM_KEYDOWN, 'A', 0x1E0001);
  backend.inject(w, WM_KEYDOWN, VK_LEFT, 0x710001);  // no character
  MSG m = next();
  // The WM_CHAR is put ahead of the VK_LEFT key that was already waiting.
  EXPECT_TRUE(TranslateMessage(&m));
  m = next();
  EXPECT_EQ(m.message, WM_CHAR);
  EXPECT_EQ(m.wParam, static_cast<WPARAM>('a'));
  m = next();
  EXPECT_EQ(m.wParam, VK_LEFT);
  EXPECT_FALSE(TranslateMessage(&m));
  EXPECT_TRUE(queue_empty());
}

TEST_F(HeadlessPlatform, ClassNamesRegisterOnceWhateverTheirCase) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = logging_procedure;
  wc.lpszClassName = kClass;
  // The class that SetUp registered exists already, so registering it again fails, even with the
  // name in other letter case. A class with no procedure and a null WNDCLASSA are refused too.
  EXPECT_EQ(RegisterClassA(&wc), 0);
  wc.lpszClassName = "headlesstestwindow";
  EXPECT_EQ(RegisterClassA(&wc), 0);
  wc.lpszClassName = "ClassWithoutProcedure";
  wc.lpfnWndProc = nullptr;
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(RegisterClassA(nullptr), 0);

  WNDCLASSEXA info{};
  // The lookup ignores case, returns the atom, and reports the name as it was first registered.
  const BOOL atom = GetClassInfoExA(nullptr, "HEADLESSTESTWINDOW", &info);
  EXPECT_NE(atom, 0);
  EXPECT_EQ(info.lpfnWndProc, logging_procedure);
  EXPECT_STREQ(info.lpszClassName, kClass);
  EXPECT_FALSE(GetClassInfoExA(nullptr, "Unknown", &info));
  // A window can be made from the class's atom too.
  EXPECT_NE(CreateWindowExA(0, MAKEINTRESOURCEA(atom), "", WS_POPUP, 0, 0, 1, 1, nullptr,
                            nullptr, nullptr, nullptr),
            nullptr);
}

TEST_F(HeadlessPlatform, PropertiesAreNamedPerWindow) {
  HWND a = make(WS_POPUP);
  HWND b = make(WS_POPUP);
  int value = 0;
  // Names are compared without regard to case, and properties are kept per window. Setting an
  // existing name replaces its value, RemovePropA returns the value it removed, and a second
  // remove finds nothing.
  EXPECT_TRUE(SetPropA(a, "HoverModeByte", &value));
  EXPECT_EQ(GetPropA(a, "HOVERMODEBYTE"), &value) << "names compare case-insensitively";
  EXPECT_EQ(GetPropA(b, "HOVERMODEBYTE"), nullptr);
  EXPECT_EQ(GetPropA(a, "Other"), nullptr);
  EXPECT_TRUE(SetPropA(a, "HOVERMODEBYTE", reinterpret_cast<HANDLE>(uintptr_t{3})));
  EXPECT_EQ(RemovePropA(a, "hovermodebyte"), reinterpret_cast<HANDLE>(uintptr_t{3}));
  EXPECT_EQ(GetPropA(a, "HOVERMODEBYTE"), nullptr);
  EXPECT_EQ(RemovePropA(a, "HOVERMODEBYTE"), nullptr);
}

TEST_F(HeadlessPlatform, CaptureFollowsItsWindow) {
  HWND a = make(WS_POPUP);
  HWND b = make(WS_POPUP);
  // SetCapture returns the previous capture window, and the backend's grab follows each change.
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(backend.grabbed, a);
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(GetCapture(), b);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(backend.grabbed, nullptr);
  SetCapture(a);
  DestroyWindow(a);
  EXPECT_EQ(GetCapture(), nullptr) << "a destroyed window gives the capture up";
  EXPECT_EQ(backend.grabbed, nullptr);
}

TEST_F(HeadlessPlatform, PaintingReportsTheInvalidAreaAndErasesOnRequest) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = logging_procedure;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "HeadlessWhiteWindow";
  // A class with a white stock brush is registered so that erasing has a colour to fill with.
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "HeadlessWhiteWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 40,
                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // Shown: invalid and to be erased. UpdateWindow paints at once.
  message_log().clear();
  EXPECT_TRUE(UpdateWindow(w));
  // UpdateWindow delivers WM_PAINT at once, and the default paint handling asks for the erase. The
  // erase fills the whole 50 by 40 client area with one white fill.
  EXPECT_EQ(logged({WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  ASSERT_EQ(backend.drawn.size(), 1u);
  EXPECT_EQ(backend.drawn[0].kind, platform::HeadlessBackend::DrawOp::kFill);
  EXPECT_EQ(backend.drawn[0].rect.right, 50);
  EXPECT_EQ(backend.drawn[0].colour, 0x00FFFFFFu);
  message_log().clear();
  EXPECT_TRUE(UpdateWindow(w));
  EXPECT_TRUE(message_log().empty()) << "nothing left to paint";

  const RECT r1{10, 10, 20, 20}, r2{30, 5, 40, 15};
  // Both rectangles are invalidated without an erase. BeginPaint reports their bounding box: left
  // 10, top min(10, 5) = 5, right max(20, 40) = 40, bottom 20.
  InvalidateRect(w, &r1, FALSE);
  InvalidateRect(w, &r2, FALSE);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  // A window has one device context, so BeginPaint and GetDC agree.
  EXPECT_EQ(dc, GetDC(w));
  EXPECT_EQ(ps.rcPaint.left, 10);
  EXPECT_EQ(ps.rcPaint.top, 5);
  EXPECT_EQ(ps.rcPaint.right, 40);
  EXPECT_EQ(ps.rcPaint.bottom, 20);
  EXPECT_TRUE(EndPaint(w, &ps));
  EXPECT_TRUE(logged({WM_ERASEBKGND}).empty()) << "no erase was asked for";

  // A window drawn with OpenGL is never cleared by the erase.
  ASSERT_TRUE(SetPixelFormat(GetDC(w), 1, nullptr));
  backend.drawn.clear();
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  EXPECT_TRUE(backend.drawn.empty());
}

TEST_F(HeadlessPlatform, GlBindingFollowsTheWindowsDeviceContext) {
  HWND w = make(WS_POPUP | WS_VISIBLE);
  HDC dc = GetDC(w);
  ASSERT_NE(dc, nullptr);
  // The same window gives the same context every time, and the screen's context is a separate one.
  EXPECT_EQ(GetDC(w), dc);
  EXPECT_NE(GetDC(nullptr), nullptr);
  EXPECT_NE(GetDC(nullptr), dc);

  // Every field asks for the most possible. ChoosePixelFormat must still pick one of the formats
  // it offers.
  PIXELFORMATDESCRIPTOR request{};
  request.dwFlags = PFD_DOUBLEBUFFER | PFD_STEREO | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  request.cColorBits = request.cAlphaBits = request.cAccumBits = 32;
  request.cDepthBits = request.cStencilBits = request.cAuxBuffers = 32;
  request.iLayerType = PFD_OVERLAY_PLANE;
  EXPECT_EQ(wglCreateContext(dc), nullptr) << "no pixel format yet";
  const int format = ChoosePixelFormat(dc, &request);
  EXPECT_EQ(format, 6);  // double buffered, depth, stencil and accumulation
  // Index 0 and index 7 are both refused. Setting the chosen format again succeeds, but switching
  // to another one fails.
  EXPECT_FALSE(SetPixelFormat(dc, 0, &request));
  EXPECT_FALSE(SetPixelFormat(dc, 7, &request));
  ASSERT_TRUE(SetPixelFormat(dc, format, &request));
  EXPECT_TRUE(SetPixelFormat(dc, format, &request));
  EXPECT_FALSE(SetPixelFormat(dc, 1, &request)) << "a window's format is set once";

  HGLRC rc = wglCreateContext(dc);
  ASSERT_NE(rc, nullptr);
  ASSERT_TRUE(wglMakeCurrent(dc, rc));
  // Making a context current binds the backend to the window behind the device context, and each
  // SwapBuffers is counted.
  EXPECT_EQ(backend.current_window, w);
  EXPECT_TRUE(SwapBuffers(dc));
  EXPECT_EQ(backend.swaps, 1);

  DestroyWindow(w);
  // Destroying the window drops its current context. After that, swaps and binding to the dead
  // device context fail, though unbinding with a null context still works.
  EXPECT_EQ(backend.current_context, nullptr) << "released with its window";
  EXPECT_FALSE(SwapBuffers(dc));
  EXPECT_FALSE(wglMakeCurrent(dc, rc));
  EXPECT_TRUE(wglMakeCurrent(dc, nullptr));
  EXPECT_EQ(ReleaseDC(w, dc), 0);
  EXPECT_TRUE(wglDeleteContext(rc));
  // A context can be deleted only once, and when it is gone none are left alive.
  EXPECT_FALSE(wglDeleteContext(rc));
  EXPECT_EQ(backend.contexts_alive, 0);
}

TEST_F(HeadlessPlatform, ScreenPointerAndForegroundComeFromTheBackend) {
  HWND w = make(WS_POPUP);
  // The screen size, pointer position and foreground window all come from the backend's fields, so
  // the test sets them directly.
  backend.width = 1600;
  backend.height = 900;
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1600);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 900);
  EXPECT_TRUE(SetCursorPos(800, 450));
  POINT p{};
  EXPECT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.X, 800);
  EXPECT_EQ(p.Y, 450);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  backend.foreground = w;
  EXPECT_EQ(GetForegroundWindow(), w);
}

}  // namespace
