/*
 * Checks how notifiers ask and tell their listeners, and the job title that is built on them.
 * Query asks in order of subscription and stops at the first refusal, while Fire tells the
 * listeners and expects no answer. Both sides keep track of the link, so either may be destroyed
 * first. The job title is shared state of the program: setting it first queries the subscribers
 * and announces the change only if they agree.
 */
#include "kernel/core/Notifier.h"
#include "kernel/app/ProgramIdentity.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records what it is asked and told into a shared log; refuses when told to.
class Recorder : public Listener {
public:
    // The log is held by reference so that several recorders write into one list and their order
    // can be compared; it must outlive them.
    Recorder(std::vector<std::string> &log, const char *name, bool agrees = true)
        : log_(log), name_(name), agrees_(agrees) {}
    bool OnQuery(Notifier &, std::int32_t datum, void *, std::int32_t) override {
        log_.push_back(name_ + " asked " + std::to_string(datum));
        return agrees_;
    }
    void OnNotify(Notifier &, std::int32_t datum, std::int32_t code, void *) override {
        log_.push_back(name_ + " told " + std::to_string(datum) + "/" + std::to_string(code));
    }

private:
    std::vector<std::string> &log_;
    std::string name_;
    bool agrees_;
};

} // namespace

TEST(NotifierTest, DuplicatePairsAreIgnored) {
    std::vector<std::string> log;
    Recorder a(log, "a");
    Notifier notifier;
    notifier.Subscribe(a, 1);
    notifier.Subscribe(a, 1);
    notifier.Subscribe(a, 2);
    // Listener and datum together identify a subscription: the repeated pair is dropped, but the
    // same listener with datum 2 counts again.
    EXPECT_EQ(notifier.Count(), 2);
    notifier.Fire(7, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a told 1/7", "a told 2/7"}));
}

TEST(NotifierTest, QueryStopsAtTheFirstRefusal) {
    std::vector<std::string> log;
    Recorder yes(log, "yes"), no(log, "no", false), later(log, "later");
    Notifier notifier;
    notifier.Subscribe(yes, 0);
    notifier.Subscribe(no, 0);
    notifier.Subscribe(later, 0);
    EXPECT_FALSE(notifier.Query(nullptr, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"yes asked 0", "no asked 0"}));
    // With nobody to refuse, a query succeeds.
    EXPECT_TRUE(Notifier().Query(nullptr, 0));
}

TEST(NotifierTest, DestroyingEitherSideUnlinksBoth) {
    std::vector<std::string> log;
    Notifier first, second;
    {
        Recorder gone(log, "gone");
        first.Subscribe(gone, 0);
        second.Subscribe(gone, 0);
    }
    EXPECT_EQ(first.Count(), 0);
    EXPECT_EQ(second.Count(), 0);
    // Firing after the listener is gone would call a dead object if a link had remained.
    first.Fire(1, nullptr);
    second.Fire(1, nullptr);
    EXPECT_TRUE(log.empty());

    Recorder stays(log, "stays");
    {
        // Now the notifier goes first, and the listener must still be usable with another one.
        Notifier temporary;
        temporary.Subscribe(stays, 0);
    }
    first.Subscribe(stays, 3);
    first.Fire(2, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"stays told 3/2"}));
}

TEST(JobTitleTest, ARefusalKeepsTheOldTitleAndStopsTheQuestions) {
    std::vector<std::string> log;
    Recorder agrees(log, "agrees"), refuses(log, "refuses", false), later(log, "later");
    // Set before anyone subscribes, so this call leaves nothing in the log.
    EXPECT_TRUE(SetJobTitle("first"));
    SubscribeJobTitle(agrees, 1);
    SubscribeJobTitle(refuses, 2);
    SubscribeJobTitle(later, 3);
    EXPECT_FALSE(SetJobTitle("second"));
    EXPECT_STREQ(JobTitle(), "first");
    // The third listener is not asked, and nobody is told of a change.
    EXPECT_EQ(log, (std::vector<std::string>{"agrees asked 1", "refuses asked 2"}));
}

TEST(JobTitleTest, AgreedTitleIsSetAndAnnounced) {
    std::vector<std::string> log;
    Recorder agrees(log, "agrees");
    SubscribeJobTitle(agrees, 1);
    EXPECT_TRUE(SetJobTitle("My job"));
    EXPECT_STREQ(JobTitle(), "My job");
    EXPECT_EQ(log, (std::vector<std::string>{"agrees asked 1", "agrees told 1/0"}));
}
