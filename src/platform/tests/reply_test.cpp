/*
 * Checks that a Reply gives one answer however many copies and threads use it. Copies share their
 * state: the first resolve or reject returns true and passes a success flag and JSON text to the
 * sink, and later calls return false and send nothing. If the last copy goes away unanswered, a
 * rejection with kDroppedReplyText is sent in its place.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "src/platform/reply.hpp"

namespace brinvex_configurator::platform {
namespace {

// Records what reaches the sink, under a lock because answers may come from several threads. The
// sink keeps a pointer to this object, so it must outlive the replies made from it; the tests
// declare it first.
struct Answers {
    std::mutex mutex;
    std::vector<std::pair<bool, std::string>> got;
    Reply::Sink sink() {
        return [this](bool ok, std::string text) {
            const std::lock_guard lock(mutex);
            got.emplace_back(ok, std::move(text));
        };
    }
};

TEST(Reply, AnswersOnceWhateverComesAfter) {
    Answers answers;
    Reply reply(answers.sink());
    Reply copy = reply;
    EXPECT_TRUE(reply.resolve({{"a", 1}}));
    EXPECT_FALSE(copy.reject("late"));
    EXPECT_FALSE(reply.resolve(2));
    EXPECT_TRUE(copy.answered());
    // Letting go of both copies after an answer must not add the rejection meant for dropped
    // replies.
    reply = Reply();
    copy = Reply();
    ASSERT_EQ(answers.got.size(), 1U);
    EXPECT_EQ(answers.got[0], std::make_pair(true, std::string(R"({"a":1})")));
}

TEST(Reply, FailureCarriesAJsonValue) {
    Answers answers;
    // The temporary Reply is destroyed at the end of the statement, already answered, so each line
    // adds one entry.
    Reply(answers.sink()).reject({{"type", "device_disconnected"}});
    Reply(answers.sink()).reject("command x not found");
    ASSERT_EQ(answers.got.size(), 2U);
    EXPECT_EQ(answers.got[0], std::make_pair(false, std::string(R"({"type":"device_disconnected"})")));
    EXPECT_EQ(answers.got[1], std::make_pair(false, std::string(R"("command x not found")")));
}

TEST(Reply, DroppingTheLastCopyUnansweredRejects) {
    Answers answers;
    {
        Reply reply(answers.sink());
        Reply copy = reply;
        reply = Reply();
        EXPECT_TRUE(answers.got.empty()); // a copy still holds it
    }
    ASSERT_EQ(answers.got.size(), 1U);
    EXPECT_FALSE(answers.got[0].first);
    EXPECT_EQ(answers.got[0].second, nlohmann::json(kDroppedReplyText).dump());
}

TEST(Reply, ManyThreadsRacingGiveExactlyOneAnswer) {
    for (int round = 0; round < 50; ++round) {
        Answers answers;
        std::atomic<int> winners{0};
        {
            Reply reply(answers.sink());
            std::vector<std::thread> threads;
            for (int i = 0; i < 8; ++i) {
                // Each thread holds its own copy; four resolve and four reject, so success and
                // failure compete for the same single answer.
                threads.emplace_back([reply, i, &winners] {
                    if (i % 2 == 0 ? reply.resolve(i) : reply.reject(i)) {
                        ++winners;
                    }
                });
            }
            for (auto& t : threads) {
                t.join();
            }
        }
        // Read after the joins and after the last copy is gone, so an extra answer sent on
        // destruction would show up in the count.
        EXPECT_EQ(winners.load(), 1);
        EXPECT_EQ(answers.got.size(), 1U);
    }
}

TEST(Reply, InvalidUtf8InAResultStillGivesValidJson) {
    Answers answers;
    // The byte 0xff never occurs in valid UTF-8, and nlohmann's dump throws on it by default, so
    // Reply has to write such text in a more tolerant way.
    Reply(answers.sink()).resolve(std::string("bad \xff byte"));
    ASSERT_EQ(answers.got.size(), 1U);
    EXPECT_TRUE(answers.got[0].first);
    EXPECT_FALSE(nlohmann::json::parse(answers.got[0].second, nullptr, false).is_discarded());
}

} // namespace
} // namespace brinvex_configurator::platform
