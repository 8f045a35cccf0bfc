#pragma once
// The hosts on which the five cloud services publish shared files, and the Baidu Cloud
// group-page prefix. One table for the program and the maker's server: the search page's site
// filters, the board's address check, the demo data and the server's "site:" filtering all
// read it, so a host that moves is changed here once.

#include <array>
#include <string>
#include <string_view>

namespace vexlune {

struct ShareHost {
  std::string_view service;        // UTF-8 caption of the search page's radio button
  std::string_view radio_button;   // the radio button that picks this service
  std::string_view filter_prefix;  // put before the host in the query: "site%3a" or "site%3A"
  std::string_view host;           // lower case, no scheme, no port
};

// In the order the search page tests its radio buttons.
inline constexpr std::array<ShareHost, 5> SHARE_HOSTS{{
    {"百度云", "单选框1", "site%3a", "pan.baidu.com"},
    {"千脑", "单选框3", "site%3A", "www.qiannao.com"},
    {"旋风", "单选框4", "site%3A", "fenxiang.qq.com"},
    {"新浪", "单选框5", "site%3A", "vdisk.weibo.com"},
    {"360云盘", "单选框2", "site%3A", "yunpan.cn"},
}};

inline constexpr const ShareHost& BAIDU_SHARE_HOST = SHARE_HOSTS[0];
inline constexpr const ShareHost& CLOUD360_SHARE_HOST = SHARE_HOSTS[4];

// "http://" + the Baidu Cloud share host + "/mbox/homepage?short=": every board address holds it.
inline constexpr std::string_view BAIDU_GROUP_PAGE_PREFIX =
    "http://pan.baidu.com/mbox/homepage?short=";
static_assert(BAIDU_GROUP_PAGE_PREFIX.substr(7, BAIDU_SHARE_HOST.host.size()) ==
              BAIDU_SHARE_HOST.host);

// The short name of the maker's own group page.
inline constexpr std::string_view MAKER_GROUP_SHORT = "vexlune";

// The maker's own group page: the board form's default address, which a publish must change.
inline std::string maker_group_address() {
  return std::string(BAIDU_GROUP_PAGE_PREFIX).append(MAKER_GROUP_SHORT);
}

}  // namespace vexlune
