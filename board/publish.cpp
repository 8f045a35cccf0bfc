/*
 * Checks a group submission on the UI thread, then sends it on a worker in two requests that share
 * one cookie jar: the set-nickname reply fills jar, and the publish request sends it. Each outcome
 * reaches the user through window.run_if_open, which also re-enables the publish button. With the
 * window closed, nothing is shown.
 */
#include "board/publish.h"

#include "app/app.h"
#include "board/session.h"
#include "net/web_request.h"
#include "text/codepage.h"
#include "text/text.h"
#include "wire/board.h"
#include "wire/share_hosts.h"

namespace vexlune {
namespace {

// A Chinese character counts two bytes, so five of them pass.
constexpr int MIN_INTRO_BYTES = 10;

// What the two default texts of the page say (UTF-8).
constexpr std::string_view DEFAULT_NAME = "Vexlune云盘资源器";
constexpr std::string_view DEFAULT_INTRO = "介绍您的群里面是些什么内容,小伙伴看了才会一目了然!";

}  // namespace

std::string publish_refusal(std::string_view name, std::string_view address,
                            std::string_view intro) {
  // The length is counted in bytes: an introduction of four Chinese characters is 8 bytes and is
  // refused.
  if (length(intro) < MIN_INTRO_BYTES) return gbk("亲爱的,群介绍您还是多写点哦，不要敷衍哦！");
  // The defaults are compared in their GBK form, converted on each call, because the boxes' text
  // is GBK.
  if (name == gbk(DEFAULT_NAME) || intro == gbk(DEFAULT_INTRO) || address == maker_group_address())
    return gbk("亲爱的,您还是要把默认的改改哦！");
  // find < 0 means the prefix occurs nowhere, so a match at position 0 passes here.
  if (find(address, BAIDU_GROUP_PAGE_PREFIX) < 0) return gbk("好像您的地址不是百度云的地址哦");
  return {};
}

void publish_clicked(App& app, const std::shared_ptr<BoardSession>& session) {
  const BoardPageControls& c = session->controls;
  // The form is read once, at the click, so later edits to the boxes do not change what the worker
  // sends.
  PublishRequest request{c.name_box.text(), c.address_box.text(), c.intro_box.text()};
  const std::string refusal = publish_refusal(request.name, request.address, request.intro);
  if (!refusal.empty()) {
    app.desktop().message_box(refusal, ui::MB_OK_INFORMATION, gbk("提示"));
    return;
  }
  // Disabled before the worker exists, so it can only be enabled after this, never before.
  c.publish_button.set_disabled(true);
  app.start_thread([session, request = std::move(request)](App& running) {
    publish_group(running, *session, request);
  });
}

void publish_group(App& app, BoardSession& session, const PublishRequest& request) {
  const BoardPageControls& c = session.controls;
  const std::string url = concat(app.endpoints().maker_url, BOARD_PATH);
  std::string jar;
  // jar is passed as the fifth argument here to receive cookies, and as the fourth in the publish
  // request to send them.
  const std::string nickname_reply =
      web_request_text(url, 1, set_nickname_body(request.name), nullptr, &jar);
  if (!nickname_accepted(nickname_reply)) {
    session.window.run_if_open([&](ui::Window&) {
      // refusal_message may be empty when the reply has no 0"," marker; the box is shown anyway.
      app.desktop().message_box(refusal_message(nickname_reply), ui::MB_OK_INFORMATION,
                                gbk("错误"));
      c.publish_button.set_disabled(false);
    });
    return;
  }
  const std::string reply =
      web_request_text(url, 1, publish_body(request.name, request.address, request.intro), &jar);
  session.window.run_if_open([&](ui::Window&) {
    // The button is re-enabled on every outcome before any message is shown.
    c.publish_button.set_disabled(false);
    if (publish_succeeded(reply)) {
      app.desktop().message_box(gbk("发布成功，刷新一下软件就可以显示了！"), ui::MB_OK_INFORMATION,
                                gbk("成功"));
      return;
    }
    // Too long, too many posts, or no answer at all: said, not swallowed.
    const std::string why = refusal_message(reply);
    app.desktop().message_box(
        why.empty() ? gbk("发布失败，请稍后再试！") : concat(gbk("发布失败："), why),
        ui::MB_OK_INFORMATION, gbk("提示"));
  });
}

}  // namespace vexlune
