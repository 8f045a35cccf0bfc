#include "platform/wx/label_wrap.h"

#include <gtest/gtest.h>

namespace vexlune::wx {
namespace {

// One pixel per character: widths in the cases read as character counts.
int characters(const wxString& text) {
  return static_cast<int>(text.length());
}

TEST(WrapToWidth, BreaksBetweenWordsAndBetweenChineseCharacters) {
  struct Case {
    const char* text;  // UTF-8
    int width;
    const char* wrapped;
  } cases[] = {
      {"", 5, ""},
      {"short", 5, "short"},
      {"two words", 5, "two\nwords"},
      {"two words", 9, "two words"},
      {"a  b", 4, "a  b"},                  // the spaces between words are kept inside a line
      {"a    b", 3, "a\nb"},                // and dropped at a break
      {"unbreakable", 4, "unbreakable"},    // a word wider than the label keeps its line
      {"群    介    绍", 1, "群\n介\n绍"},  // the vertical caption
      {"中文字", 2, "中文\n字"},
      {"ab中文", 3, "ab中\n文"},
      {"one\ntwo three", 7, "one\ntwo\nthree"},
  };
  for (const Case& c : cases) {
    const wxString wrapped = wrap_to_width(wxString::FromUTF8(c.text), c.width, characters);
    EXPECT_EQ(wrapped.utf8_string(), c.wrapped) << c.text << " at " << c.width;
  }
}

}  // namespace
}  // namespace vexlune::wx
