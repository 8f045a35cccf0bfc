#include "platform/wx/desktop.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/desktop.h"

namespace vexlune {
namespace {

// Both backends answer a box that goes away without a choice by one rule, whatever its icon.
TEST(ClosedMessageBox, BothBackendsAnswerByTheSameRule) {
  struct Case {
    int flags;
    int answer;
  } cases[] = {
      {0, ui::ANSWER_OK},
      {ui::MB_OK_INFORMATION, ui::ANSWER_OK},
      {ui::MB_ICON_ERROR, ui::ANSWER_OK},
      {ui::MB_OK_CANCEL, ui::ANSWER_CANCEL},
      {ui::MB_YES_NO_CANCEL | ui::MB_ICON_WARNING, ui::ANSWER_CANCEL},
      {ui::MB_YES_NO, ui::ANSWER_NO},
      {ui::MB_YES_NO | ui::MB_ICON_QUESTION, ui::ANSWER_NO},
      {ui::MB_YES_NO | ui::MB_ICON_INFORMATION, ui::ANSWER_NO},
  };
  auto headless = std::make_shared<headless::HeadlessDesktop>();  // nothing scripted
  auto wx = std::make_shared<wx::WxDesktop>();
  wx->stop();  // the program is ending: no box can be shown
  for (const Case& c : cases) {
    EXPECT_EQ(ui::closed_answer(c.flags), c.answer) << c.flags;
    EXPECT_EQ(headless->message_box("text", c.flags, "title"), c.answer) << c.flags;
    EXPECT_EQ(wx->message_box("text", c.flags, "title"), c.answer) << c.flags;
  }
}

}  // namespace
}  // namespace vexlune
