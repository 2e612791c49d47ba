// Windows-1252 conversion, keyboard layouts to virtual keys, the message box's key
// handling and line layout, and MessageBoxA without a display.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/windows/message_box.h"
#include "platform/windows/message_box_logic.h"
#include "platform/windows/text_encoding.h"
#include "platform/windows/window.h"
#include "platform/x11/x11_key_codes.h"

namespace {

// Each row gives one Windows-1252 input with its expected UTF-8 and Latin-1 results. Plain ASCII
// passes unchanged, Latin-1 letters stay single bytes in Latin-1 and become two-byte UTF-8, the
// bytes 0x80, 0x93, 0x94 and 0x96 get multi-byte UTF-8 forms and ASCII approximations in Latin-1,
// and the unassigned 0x81 becomes the UTF-8 replacement character and '?'. Trailing spaces survive
// both conversions.
TEST(TextEncoding, Windows1252ToUtf8AndLatin1) {
  struct Case {
    std::string cp1252, utf8, latin1;
  } cases[] = {
      {"Dimostrazione", "Dimostrazione", "Dimostrazione"},
      {"non \xE8 stata", "non \xC3\xA8 stata", "non \xE8 stata"},
      {"S\xEC", "S\xC3\xAC", "S\xEC"},
      {"\x80 5", "\xE2\x82\xAC 5", "E 5"},
      {"\x93x\x94 \x96", "\xE2\x80\x9Cx\xE2\x80\x9D \xE2\x80\x93", "\"x\" -"},
      {"\x81", "\xEF\xBF\xBD", "?"},
      {"due  ", "due  ", "due  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::cp1252_to_utf8(c.cp1252), c.utf8) << c.cp1252;
    EXPECT_EQ(platform::cp1252_to_latin1(c.cp1252), c.latin1) << c.cp1252;
  }
}

// Layouts as XKB describes them (evdev keycodes, key names, the keysyms of
// the two levels). Latin-1 keysyms are their character codes; '\x01' stands
// for a dead key.
constexpr unsigned long kDeadKey = 0xfe52;

// One row of the main block: consecutive keycodes from first_keycode, one key per character of
// plain, with shifted read at the same index, so shifted must be at least as long as plain.
struct RowSpec {
  const char* prefix;  // key names prefix+01, prefix+02, ...
  unsigned first_keycode;
  const char* plain;
  const char* shifted;
};
struct SingleSpec {
  const char* name;
  unsigned keycode;
  unsigned long plain, shifted;
};

// The cast keeps bytes 0x80 to 0xFF positive, so a Latin-1 character maps to its own keysym
// instead of a sign-extended value.
unsigned long keysym_of(char c) {
  return c == '\x01' ? kDeadKey : static_cast<unsigned char>(c);
}

// The keys every layout shares: function, navigation and modifier keys,
// the keypad (keysyms without NumLock first, as XKB lists them), a media key.
const SingleSpec kCommonKeys[] = {
    {"ESC", 9, 0xff1b, 0},          {"RTRN", 36, 0xff0d, 0},       {"LFSH", 50, 0xffe1, 0},
    {"LCTL", 37, 0xffe3, 0},        {"SPCE", 65, 0x20, 0},         {"FK01", 67, 0xffbe, 0},
    {"FK05", 71, 0xffc2, 0},        {"FK12", 96, 0xffc9, 0},       {"TAB", 23, 0xff09, 0xfe20},
    {"BKSP", 22, 0xff08, 0},        {"LEFT", 113, 0xff51, 0},      {"UP", 111, 0xff52, 0},
    {"RGHT", 114, 0xff53, 0},       {"DOWN", 116, 0xff54, 0},      {"DELE", 119, 0xffff, 0},
    {"RALT", 108, 0xfe03, 0},       {"KP7", 79, 0xff95, 0xffb7},   {"KP8", 80, 0xff97, 0xffb8},
    {"KP9", 81, 0xff9a, 0xffb9},    {"KP4", 83, 0xff96, 0xffb4},   {"KP5", 84, 0xff9d, 0xffb5},
    {"KP6", 85, 0xff98, 0xffb6},    {"KP1", 87, 0xff9c, 0xffb1},   {"KP2", 88, 0xff99, 0xffb2},
    {"KP3", 89, 0xff9b, 0xffb3},    {"KP0", 90, 0xff9e, 0xffb0},   {"KPDL", 91, 0xff9f, 0xffae},
    {"KPAD", 86, 0xffab, 0xffab},   {"KPSU", 82, 0xffad, 0xffad},  {"KPMU", 63, 0xffaa, 0xffaa},
    {"KPDV", 106, 0xffaf, 0xffaf},  {"KPEN", 104, 0xff8d, 0},      {"MUTE", 121, 0x1008ff12, 0},
};

// Builds the key list as row keys in order, then the layout's own single keys, then kCommonKeys.
// Row keys are named by prefix plus a two-digit position, so the "AE" row gives AE01 to AE12; with
// named false every name is left empty, so the "fr unnamed" cases check the codes when no key has
// a name.
std::vector<platform::x11::KeyDescription> layout_keys(std::initializer_list<RowSpec> rows,
                                        std::initializer_list<SingleSpec> singles,
                                        bool named = true) {
  std::vector<platform::x11::KeyDescription> keys;
  for (const RowSpec& r : rows) {
    for (size_t i = 0; r.plain[i]; ++i) {
      platform::x11::KeyDescription k;
      k.keycode = r.first_keycode + static_cast<unsigned>(i);
      // A two-letter prefix, two digits and the terminator take 5 of the 8 bytes.
      char name[8];
      std::snprintf(name, sizeof name, "%s%02zu", r.prefix, i + 1);
      if (named) k.name = name;
      k.plain = keysym_of(r.plain[i]);
      k.shifted = keysym_of(r.shifted[i]);
      keys.push_back(k);
    }
  }
  auto add = [&](const SingleSpec& s) {
    keys.push_back({s.keycode, named ? s.name : "", s.plain, s.shifted});
  };
  for (const SingleSpec& s : singles) add(s);
  for (const SingleSpec& s : kCommonKeys) add(s);
  return keys;
}

std::vector<platform::x11::KeyDescription> us_keys(bool named = true) {
  // Rows start at keycodes 10, 24, 38 and 52, so for example 38 is AC01 ('a') and 58 is AB07
  // ('m').
  return layout_keys({{"AE", 10, "1234567890-=", "!@#$%^&*()_+"},
                      {"AD", 24, "qwertyuiop[]", "QWERTYUIOP{}"},
                      {"AC", 38, "asdfghjkl;'", "ASDFGHJKL:\""},
                      {"AB", 52, "zxcvbnm,./", "ZXCVBNM<>?"}},
                     {{"TLDE", 49, '`', '~'}, {"BKSL", 51, '\\', '|'}, {"LSGT", 94, '<', '>'}},
                     named);
}
std::vector<platform::x11::KeyDescription> french_keys(bool named = true) {
  // The digits sit on the shifted level of AE, and AD11 (keycode 34) is a dead key on both levels.
  return layout_keys({{"AE", 10, "&\xe9\"'(-\xe8_\xe7\xe0)=", "1234567890\xb0+"},
                      {"AD", 24, "azertyuiop\x01$", "AZERTYUIOP\x01\xa3"},
                      {"AC", 38, "qsdfghjklm\xf9", "QSDFGHJKLM%"},
                      {"AB", 52, "wxcvbn,;:!", "WXCVBN?./\xa7"}},
                     {{"TLDE", 49, 0xb2, 0}, {"BKSL", 51, '*', 0xb5}, {"LSGT", 94, '<', '>'}},
                     named);
}
// Unlike us_keys and french_keys this is always named; AE12 (keycode 21) and TLDE carry dead keys.
std::vector<platform::x11::KeyDescription> german_keys() {
  return layout_keys({{"AE", 10, "1234567890\xdf\x01", "!\"\xa7$%&/()=?\x01"},
                      {"AD", 24, "qwertzuiop\xfc+", "QWERTZUIOP\xdc*"},
                      {"AC", 38, "asdfghjkl\xf6\xe4", "ASDFGHJKL\xd6\xc4"},
                      {"AB", 52, "yxcvbnm,.-", "YXCVBNM;:_"}},
                     {{"TLDE", 49, kDeadKey, 0xb0}, {"BKSL", 51, '#', '\''},
                      {"LSGT", 94, '<', '>'}});
}
std::vector<platform::x11::KeyDescription> italian_keys() {
  return layout_keys({{"AE", 10, "1234567890'\xec", "!\"\xa3$%&/()=?^"},
                      {"AD", 24, "qwertyuiop\xe8+", "QWERTYUIOP\xe9*"},
                      {"AC", 38, "asdfghjkl\xf2\xe0", "ASDFGHJKL\xe7\xb0"},
                      {"AB", 52, "zxcvbnm,.-", "ZXCVBNM;:_"}},
                     {{"TLDE", 49, '\\', '|'}, {"BKSL", 51, 0xf9, 0xa7}, {"LSGT", 94, '<', '>'}});
}

// Each expected code is checked with NumLock both on and off, since none of these keys is on the
// keypad. Letters come from the keysym: French keycode 24 is AD01, which carries 'a', so it gives
// 'A', while US keycode 24 gives 'Q'. French keycode 11 is 0xe9 unshifted but '2' shifted, and
// gives '2'. Keycode 121 (the media key) and 200 (in no layout) give 0.
TEST(KeyCodes, EachLayoutGivesItsKeysTheirCodes) {
  struct Case {
    const char* layout;
    unsigned keycode;
    WPARAM code;
  };
  const struct {
    const char* name;
    platform::x11::KeyboardLayout layout;
  } layouts[] = {{"us", platform::x11::KeyboardLayout(us_keys())},         {"fr", platform::x11::KeyboardLayout(french_keys())},
                 {"de", platform::x11::KeyboardLayout(german_keys())},     {"it", platform::x11::KeyboardLayout(italian_keys())},
                 {"fr unnamed", platform::x11::KeyboardLayout(french_keys(false))}};
  // French keycode 58 carries ',' and so gets VK_OEM_COMMA, though on the US layout that position
  // is 'm'; French keycode 49 carries 0xb2, which is none of the OEM characters, so it takes
  // VK_OEM_3 from the US key at that position.
  const Case cases[] = {
      // Letters follow the layout.
      {"us", 38, 'A'}, {"us", 24, 'Q'}, {"us", 52, 'Z'}, {"us", 58, 'M'},
      {"fr", 24, 'A'}, {"fr", 38, 'Q'}, {"fr", 52, 'W'}, {"fr", 47, 'M'}, {"fr", 25, 'Z'},
      {"de", 29, 'Z'}, {"de", 52, 'Y'}, {"it", 38, 'A'}, {"fr unnamed", 24, 'A'},
      // The digit row gives digits whatever its unshifted characters.
      {"us", 10, '1'}, {"us", 19, '0'}, {"fr", 10, '1'}, {"fr", 11, '2'}, {"fr", 15, '6'},
      {"fr", 17, '8'}, {"fr", 19, '0'}, {"de", 12, '3'}, {"it", 19, '0'},
      {"fr unnamed", 10, '1'}, {"fr unnamed", 15, '6'}, {"fr unnamed", 19, '0'},
      // US punctuation: the OEM codes.
      {"us", 47, VK_OEM_1}, {"us", 21, VK_OEM_PLUS}, {"us", 59, VK_OEM_COMMA},
      {"us", 20, VK_OEM_MINUS}, {"us", 60, VK_OEM_PERIOD}, {"us", 61, VK_OEM_2},
      {"us", 49, VK_OEM_3}, {"us", 34, VK_OEM_4}, {"us", 51, VK_OEM_5}, {"us", 35, VK_OEM_6},
      {"us", 48, VK_OEM_7}, {"us", 94, VK_OEM_102},
      // Elsewhere the character decides where it is one of those, the
      // position where it is not.
      {"fr", 58, VK_OEM_COMMA}, {"fr", 59, VK_OEM_1}, {"fr", 60, VK_OEM_PERIOD},
      {"fr", 61, VK_OEM_2}, {"fr", 21, VK_OEM_PLUS}, {"fr", 20, VK_OEM_MINUS},
      {"fr", 48, VK_OEM_7}, {"fr", 49, VK_OEM_3},
      {"de", 35, VK_OEM_PLUS}, {"de", 61, VK_OEM_MINUS}, {"de", 34, VK_OEM_4},
      {"de", 47, VK_OEM_1}, {"de", 48, VK_OEM_7}, {"de", 51, VK_OEM_5}, {"de", 94, VK_OEM_102},
      {"it", 20, VK_OEM_7}, {"it", 35, VK_OEM_PLUS}, {"it", 61, VK_OEM_MINUS},
      {"it", 49, VK_OEM_5}, {"it", 34, VK_OEM_4}, {"it", 47, VK_OEM_1},
      // Keys shared by every layout.
      {"fr", 9, VK_ESCAPE}, {"de", 113, VK_LEFT}, {"it", 116, VK_DOWN}, {"us", 71, VK_F1 + 4},
      {"us", 96, VK_F12}, {"fr", 36, VK_RETURN}, {"us", 50, VK_SHIFT}, {"us", 37, VK_CONTROL},
      {"us", 65, VK_SPACE}, {"us", 23, VK_TAB}, {"us", 22, VK_BACK}, {"us", 119, VK_DELETE},
      {"it", 108, VK_MENU}, {"us", 121, 0}, {"us", 200, 0},
  };
  for (const Case& c : cases) {
    for (const auto& l : layouts) {
      // Each case runs only against the layout whose name matches its own.
      if (std::string(l.name) != c.layout) continue;
      EXPECT_EQ(l.layout.virtual_key(c.keycode, true), c.code) << c.layout << " key " << c.keycode;
      EXPECT_EQ(l.layout.virtual_key(c.keycode, false), c.code) << c.layout << " key " << c.keycode;
    }
  }
}

// Every printing key of the main block must get a nonzero code, and no two keys of a layout may
// share one.
TEST(KeyCodes, EveryKeyOfTheMainBlockHasACodeOfItsOwn) {
  const struct {
    const char* name;
    std::vector<platform::x11::KeyDescription> keys;
  } layouts[] = {{"us", us_keys()}, {"fr", french_keys()}, {"de", german_keys()},
                 {"it", italian_keys()}};
  for (const auto& l : layouts) {
    const platform::x11::KeyboardLayout layout(l.keys);
    std::map<WPARAM, std::string> owner;
    for (const platform::x11::KeyDescription& k : l.keys) {
      // The media key is expected to give 0, so it is left out.
      if (k.name == "MUTE") continue;
      const WPARAM code = layout.virtual_key(k.keycode, true);
      EXPECT_NE(code, 0u) << l.name << " " << k.name;
      // What passes this filter is the 45 row keys plus TLDE, BKSL and LSGT, the 48 counted below;
      // TAB, ESC and UP drop out by name length, the keypad, function keys and the listed names by
      // name.
      if (k.name.rfind("KP", 0) == 0 || k.name.size() != 4 || k.name == "RTRN" ||
          k.name == "RGHT" || k.name == "DOWN" || k.name == "LEFT" || k.name == "DELE" ||
          k.name == "RALT" || k.name == "LFSH" || k.name == "LCTL" || k.name == "SPCE" ||
          k.name == "BKSP" || k.name.rfind("FK", 0) == 0)
        continue;  // only the main block's printing keys
      // emplace leaves the map unchanged when the code is already owned, so fresh is false and it
      // points at the earlier key.
      const auto [it, fresh] = owner.emplace(code, k.name);
      EXPECT_TRUE(fresh) << l.name << ": " << k.name << " and " << it->second << " share "
                         << code;
    }
    EXPECT_EQ(owner.size(), 48u) << l.name;
  }
}

// The sixteen keypad keys, on all four layouts, give numpad codes with NumLock on and navigation
// codes with it off; the operator keys and Enter give the same code either way.
TEST(KeyCodes, KeypadFollowsNumLock) {
  struct Case {
    unsigned keycode;
    WPARAM num_lock_on, num_lock_off;
  } cases[] = {
      {90, VK_NUMPAD0, VK_INSERT},  {87, VK_NUMPAD0 + 1, VK_END},  {88, VK_NUMPAD0 + 2, VK_DOWN},
      {89, VK_NUMPAD0 + 3, VK_NEXT}, {83, VK_NUMPAD0 + 4, VK_LEFT}, {84, VK_NUMPAD0 + 5, VK_CLEAR},
      {85, VK_NUMPAD0 + 6, VK_RIGHT}, {79, VK_NUMPAD0 + 7, VK_HOME}, {80, VK_NUMPAD0 + 8, VK_UP},
      {81, VK_NUMPAD0 + 9, VK_PRIOR}, {91, VK_DECIMAL, VK_DELETE},   {86, VK_ADD, VK_ADD},
      {82, VK_SUBTRACT, VK_SUBTRACT}, {63, VK_MULTIPLY, VK_MULTIPLY}, {106, VK_DIVIDE, VK_DIVIDE},
      {104, VK_RETURN, VK_RETURN},
  };
  for (const auto& keys : {us_keys(), french_keys(), german_keys(), italian_keys()}) {
    const platform::x11::KeyboardLayout layout(keys);
    for (const Case& c : cases) {
      EXPECT_EQ(layout.virtual_key(c.keycode, true), c.num_lock_on) << c.keycode;
      EXPECT_EQ(layout.virtual_key(c.keycode, false), c.num_lock_off) << c.keycode;
    }
  }
  // A keypad key described by its navigation keysym alone still has its
  // numpad code from its position.
  const platform::x11::KeyboardLayout bare({{87, "KP1", 0xff9c, 0}});
  EXPECT_EQ(bare.virtual_key(87, true), VK_NUMPAD0 + 1);
  EXPECT_EQ(bare.virtual_key(87, false), VK_END);
}

// Each case feeds its keys to a fresh model. Focus starts on the first button: Return there
// answers IDYES, one Tab moves to No, two wrap back to the first button, and Shift+Tab wraps from
// the first to the last. Escape answers IDCANCEL where there is a Cancel button, IDOK on a lone OK
// and 0 on Yes/No; a letter answers only for a button it matches, so N on OK gives 0.
TEST(MessageBoxModel, KeysAndClicksGiveTheAnswers) {
  struct Case {
    UINT type;
    std::vector<platform::BoxKey> keys;
    int answer;  // of the last key
  } cases[] = {
      {MB_YESNO, {platform::BoxKey::kLetterS}, IDYES},
      {MB_YESNO, {platform::BoxKey::kLetterN}, IDNO},
      {MB_YESNO, {platform::BoxKey::kReturn}, IDYES},
      {MB_YESNO, {platform::BoxKey::kTab, platform::BoxKey::kSpace}, IDNO},
      {MB_YESNO,
       {platform::BoxKey::kTab, platform::BoxKey::kTab, platform::BoxKey::kReturn},
       IDYES},
      {MB_YESNO, {platform::BoxKey::kShiftTab, platform::BoxKey::kReturn}, IDNO},
      {MB_YESNO, {platform::BoxKey::kEscape}, 0},
      {MB_YESNO | MB_ICONQUESTION, {platform::BoxKey::kOther}, 0},
      {MB_OK, {platform::BoxKey::kEscape}, IDOK},
      {MB_OK, {platform::BoxKey::kTab, platform::BoxKey::kReturn}, IDOK},
      {MB_OK, {platform::BoxKey::kLetterN}, 0},
      {MB_YESNOCANCEL, {platform::BoxKey::kLetterS}, IDYES},
      {MB_YESNOCANCEL, {platform::BoxKey::kLetterN}, IDNO},
      {MB_YESNOCANCEL, {platform::BoxKey::kEscape}, IDCANCEL},
      {MB_YESNOCANCEL, {platform::BoxKey::kShiftTab, platform::BoxKey::kReturn}, IDCANCEL},
  };
  for (const Case& c : cases) {
    platform::MessageBoxModel box(c.type);
    int answer = -1;
    for (platform::BoxKey k : c.keys) answer = box.key(k);
    EXPECT_EQ(answer, c.answer) << c.type << " after " << c.keys.size() << " keys";
  }
  platform::MessageBoxModel question(MB_YESNO | MB_ICONQUESTION);
  ASSERT_EQ(question.buttons().size(), 2u);
  EXPECT_EQ(question.buttons()[0].label, "S\xEC");
  EXPECT_EQ(question.buttons()[1].label, "No");
  EXPECT_TRUE(question.question_icon());
  EXPECT_EQ(question.focused(), 0);
  // click takes a button index: 1 is No, and 2 is past the two buttons and answers 0.
  // close_request answers as Escape does in the cases above: 0 for Yes/No, IDOK for OK, IDCANCEL
  // where Cancel exists.
  EXPECT_EQ(question.click(1), IDNO);
  EXPECT_EQ(question.click(2), 0);
  EXPECT_EQ(question.close_request(), 0);
  platform::MessageBoxModel ok(MB_OK);
  EXPECT_EQ(ok.buttons()[0].label, "OK");
  EXPECT_FALSE(ok.question_icon());
  EXPECT_EQ(ok.close_request(), IDOK);
  platform::MessageBoxModel three(MB_YESNOCANCEL | MB_ICONQUESTION);
  ASSERT_EQ(three.buttons().size(), 3u);
  EXPECT_EQ(three.buttons()[2].label, "Annulla");
  EXPECT_EQ(three.click(2), IDCANCEL);
  EXPECT_EQ(three.close_request(), IDCANCEL);
}

TEST(MessageBoxLines, KeepBlanksAndWrapLongLines) {
  // Every character is 6 pixels wide.
  const auto width = [](const std::string& s) { return static_cast<int>(s.size()) * 6; };
  // 480 pixels hold 80 characters, so this 28-character line stays whole, trailing spaces
  // included.
  EXPECT_EQ(platform::message_box_lines("Settare lo schermo intero?  ", 480, width),
            (std::vector<std::string>{"Settare lo schermo intero?  "}));
  // Both "\r\n" and "\n" end a line, the empty line between "\n\n" is kept, and the trailing space
  // of "tre " stays.
  EXPECT_EQ(platform::message_box_lines("uno\r\ndue\n\ntre ", 480, width),
            (std::vector<std::string>{"uno", "due", "", "tre "}));
  // 48 pixels hold 8 characters; "aaa bbb " is exactly 8 with its space, so the break falls after
  // that space and the space stays on the first line.
  EXPECT_EQ(platform::message_box_lines("aaa bbb ccc", 48, width),
            (std::vector<std::string>{"aaa bbb ", "ccc"}));
  // With no space to break at, a word is cut at the width: 30 pixels give 5 characters a line.
  EXPECT_EQ(platform::message_box_lines("abcdefghijkl", 30, width),
            (std::vector<std::string>{"abcde", "fghij", "kl"}));
}

TEST(MessageBoxWithoutDisplay, WritesCaptionAndTextToStandardErrorAndAnswersZero) {
  // In a fresh child process (no display connection inherited), with no
  // display to open.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with the box's answer, expected to be 0; the expected standard error is a
  // regular expression, hence the escaped '?'.
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        std::exit(MessageBoxA(nullptr, "Settare lo schermo intero?  ", "Video!",
                              MB_YESNO | MB_ICONQUESTION));
      },
      ::testing::ExitedWithCode(0), "Video!: Settare lo schermo intero\\?  \n");
  // Adding 3 makes exit code 3 mean an answer of 0, and the expected text shows the Windows-1252
  // byte arriving on standard error as UTF-8.
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        std::exit(MessageBoxA(nullptr, "non \xE8 stata", "Error", MB_OK) + 3);
      },
      ::testing::ExitedWithCode(3), "Error: non \xC3\xA8 stata");
}

}  // namespace
