#pragma once
// Publishing a group from page "百度云群共享": the checks of the button's click, and the
// set-nickname and publish exchange on a worker.

#include <memory>
#include <string>
#include <string_view>

namespace vexlune {

class App;
class BoardSession;

// What one click publishes (GBK), read from the form once, at the click: the worker sends
// exactly what was checked, whatever the boxes hold by the time the nickname is set.
struct PublishRequest {
  std::string name;     // 群分享名称编辑框
  std::string address;  // 群分享地址编辑框
  std::string intro;    // 群分享介绍编辑框
};

// The message that refuses these inputs (GBK), or the empty text when they may be published.
// The checks run in order: the introduction's length in bytes, the three default texts, the
// Baidu Cloud group-page prefix anywhere in the address (exact case).
std::string publish_refusal(std::string_view name, std::string_view address,
                            std::string_view intro);

// Click of Vexlune群分享按钮: the checks, then publish_group on a worker with the button
// disabled until that worker is done.
void publish_clicked(App& app, const std::shared_ptr<BoardSession>& session);

// Worker: sets the nickname, then publishes with the cookies that reply set. Whatever the
// outcome, the button is enabled again and the user is told, while the window is open.
void publish_group(App& app, BoardSession& session, const PublishRequest& request);

}  // namespace vexlune
