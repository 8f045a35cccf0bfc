// The board's entries and their search rows written as one, over a real SQLite database whose
// index can be made to fail after it has written.

#include <gtest/gtest.h>

#include "server/board_handler.h"
#include "server/board_service.h"
#include "server/sqlite_db.h"
#include "wire/board.h"
#include "wire/share_hosts.h"

namespace vexlune::server {
namespace {

// The real index on the board's connection, whose writes throw after they are made while
// `failing` is set: the row is then in the transaction, and only a rollback of the whole
// takes it out again.
class FailingIndex final : public SearchIndex {
 public:
  // Holds a reference to the fixture's flag, so a test can switch failure on and off between calls
  // without rebuilding the board.
  FailingIndex(std::unique_ptr<SearchIndex> real, const bool& failing)
      : real_(std::move(real)), failing_(failing) {}

  // replace_source, add and remove_source all call fail_when_asked after the real call; sources
  // and search never throw.
  void replace_source(std::string_view source, const std::vector<IndexedLink>& links) override {
    real_->replace_source(source, links);
    fail_when_asked();
  }
  void add(std::string_view source, const IndexedLink& link) override {
    real_->add(source, link);
    fail_when_asked();
  }
  void remove_source(std::string_view source) override {
    real_->remove_source(source);
    fail_when_asked();
  }
  std::vector<std::string> sources() override { return real_->sources(); }
  SearchHits search(std::string_view keyword, std::string_view host, std::int64_t offset, int limit,
                    std::chrono::steady_clock::time_point deadline) override {
    return real_->search(keyword, host, offset, limit, deadline);
  }

 private:
  void fail_when_asked() const {
    if (failing_) throw DbError("database or disk is full");
  }
  std::unique_ptr<SearchIndex> real_;
  const bool& failing_;
};

class BoardService : public ::testing::Test {
 protected:
  // Members are built in declaration order: index_fails_ and db_ exist before board_, which needs
  // both. The store, the index and the unit share one in-memory database.
  BoardService()
      : db_(std::make_shared<Database>(":memory:", true)),
        board_(open_sqlite_board(db_),
               std::make_unique<FailingIndex>(open_sqlite_search_index(db_), index_fails_),
               sqlite_unit_of_work(db_)) {}

  // Every entry has the same nickname, address and introduction; only the name differs, so a
  // search tells entries apart by title.
  static StoredEntry entry(const std::string& name) {
    return {0,
            "2026-12-12 16:05:09",
            "名字n",
            name,
            std::string(BAIDU_GROUP_PAGE_PREFIX) + "q",
            "介绍",
            "127.0.0.1"};
  }
  // The titles the search finds for `keyword`.
  std::vector<std::string> found(const std::string& keyword) {
    std::vector<std::string> titles;
    // The search asks from offset 0 for at most 10 links and keeps only their titles, in the order
    // returned.
    for (const IndexedLink& l : board_.index().search(keyword, "", 0, 10).links)
      titles.push_back(l.title);
    return titles;
  }

  bool index_fails_ = false;
  std::shared_ptr<Database> db_;
  Board board_;
};

using Titles = std::vector<std::string>;

TEST_F(BoardService, APublishIsTheEntryAndItsSearchRowOrNeither) {
  board_.publish(entry("星际影迷群"));
  index_fails_ = true;
  // The second publish throws after its index row is written; the checks below show that its entry
  // went with it.
  EXPECT_THROW(board_.publish(entry("科幻影迷群")), DbError);
  index_fails_ = false;
  EXPECT_EQ(board_.count(), 1);
  EXPECT_EQ(found("影迷群"), Titles{"星际影迷群"});
  // The surviving entry is read back from the store as well as from the index.
  const BoardPage page = board_.after(0, 10);
  ASSERT_EQ(page.entries.size(), 1u);
  EXPECT_EQ(page.entries[0].group_name, "星际影迷群");
}

TEST_F(BoardService, ADeleteIsTheEntryAndItsSearchRowsOrNeither) {
  const std::int64_t first = board_.publish(entry("星际影迷群"));
  board_.publish(entry("科幻影迷群"));
  index_fails_ = true;
  // The entry is deleted before the index write throws, and a count of 2 shows that the rollback
  // restored it.
  EXPECT_THROW(board_.remove(first), DbError);
  index_fails_ = false;
  EXPECT_EQ(board_.count(), 2);
  EXPECT_EQ(found("影迷群"), (Titles{"星际影迷群", "科幻影迷群"}));

  EXPECT_TRUE(board_.remove(first));
  EXPECT_EQ(board_.count(), 1);
  EXPECT_EQ(found("影迷群"), Titles{"科幻影迷群"});  // the other entry's row stays
  // A second remove of the same id reports false and leaves the other entry's row alone.
  EXPECT_FALSE(board_.remove(first));
  EXPECT_EQ(found("影迷群"), Titles{"科幻影迷群"});
}

TEST_F(BoardService, APublishTheIndexFailsIsRefusedNotAcknowledged) {
  // Handler options in field order: publish limit 0, no proxies, no clock.
  BoardHandler handler(board_, {0, {}, nullptr});
  const auto post = [&](const std::string& body, const std::string& cookie) {
    HttpRequest r;
    r.method = "POST";
    r.path = "/liuyan/post.php";
    r.body = body;
    r.cookie_header = cookie;
    r.peer_address = "127.0.0.1";
    return handler.handle(r);
  };
  // The nickname reply's first header carries the cookie; the part before ';' is what a client
  // sends back.
  const std::string set_cookie =
      post("gn=setnn&nickname=%E5%90%8D%E5%AD%97AB", "").headers.at(0).second;
  index_fails_ = true;
  const HttpResponse reply = post(
      "gn=pb&vord=%E7%BE%A4%E5%90%8D%E5%AD%97%EF%BC%9AAB%0A%E5%9C%B0%E5%9D%80%EF%BC%9A"
      "http%3A%2F%2Fpan.baidu.com%2Fmbox%2Fhomepage%3Fshort%3Dq%0A%E7%BE%A4%E4%BB%8B%E7%BB%8D"
      "%EF%BC%9Aintro%0A%0A",
      set_cookie.substr(0, set_cookie.find(';')));
  // The failed index write comes back as this busy refusal, not as the published text, and a count
  // of 0 shows that nothing stayed.
  EXPECT_EQ(reply.body, refusal_reply("服务器忙，请稍后再试"));
  EXPECT_EQ(board_.count(), 0);
}

}  // namespace
}  // namespace vexlune::server
