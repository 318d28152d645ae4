#include "model/hotpath/lanes/RecordWalk.h"
#include "model/hotpath/lanes/PairLanes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a contact of the walked list is.
enum class Kind {
    Touching,        // a plain pair whose balls touch
    Apart,           // a plain pair apart, with forces set
    SettledApart,    // a plain pair apart, marked settled
    SettledTouching, // a plain pair marked settled whose balls touch again
    Object,          // read through its object
    Wall,            // read through its object, its second end no ball
    Gone,            // a deleted contact's place
    Forgetting,      // read through its object; its law takes the marks of the contacts forgotten
};

struct Entry {
    Kind kind;
    std::vector<std::size_t> forgotten; // for Forgetting: places from the walk's start
};

bool Touching(Kind kind) { return kind == Kind::Touching || kind == Kind::SettledTouching || kind == Kind::Object; }
// Both ends balls of the list, apart.
bool Apart(Kind kind) { return !Touching(kind) && kind != Kind::Wall && kind != Kind::Gone; }

// Balls along a line, a radius of one each; balls 2i and 2i + 1 touch, balls 2i and 2i + 2 do not.
class Line {
public:
    explicit Line(int count) {
        for (int i = 0; i < count; ++i) {
            BallSlot slot = 0;
            BallHotRecord &record = *store_.Take(nullptr, slot);
            record.position = Vector3D(1.5 * i + (i % 2 == 0 ? 0.0 : -0.2), 0.25, -1.0);
            record.radius = 1.0;
        }
    }
    BallStore::View Records() const { return store_.Records(); }

private:
    BallStore store_;
};

// A walk of the entries from a place of the contact store that is a multiple of four, with a visitor that
// flushes the batch before it notes a contact read through its object, as the pass does: the log is the
// order in which contacts reached their laws.
class RecordWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        StateRecords &records = StateRecords::Instance();
        while (records.Size() % 4 != 0)
            padding_.push_back(records.Take(nullptr));
        begin_ = records.Size();
        set_ = PropertySets::Instance().Share(PropertySet{1e6, 5e5, 0.5, 0.0, 0.0, 0, 0, {}});
    }
    void TearDown() override {
        for (const uint32_t slot : padding_)
            StateRecords::Instance().Release(slot);
        for (const uint32_t slot : slots_)
            StateRecords::Instance().Release(slot);
        PropertySets::Instance().Release(set_);
    }

    void Make(const std::vector<Entry> &entries) {
        entries_ = entries;
        while (slots_.size() < entries.size())
            slots_.push_back(StateRecords::Instance().Take(nullptr));
        Reset();
    }

    // The records and forces as they stand before a pass.
    void Reset() {
        pairs_.assign(begin_ + entries_.size(), PairRecord{PairEnds{PairEnds::NoBall, PairEnds::NoBall}, 0, 0});
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            PairRecord &record = pairs_[begin_ + i];
            const auto first = static_cast<int32_t>(2 * (i % 8));
            const Kind kind = entries_[i].kind;
            record.ends = PairEnds{first, Touching(kind) ? first + 1 : first + 2};
            if (kind == Kind::Wall || kind == Kind::Gone)
                record.ends.ball2 = PairEnds::NoBall;
            record.propertySet = static_cast<uint16_t>(set_);
            if (kind == Kind::Touching || kind == Kind::Apart)
                record.marks = ContactStore::Plain;
            if (kind == Kind::SettledApart || kind == Kind::SettledTouching)
                record.marks = ContactStore::Plain | ContactStore::Settled;
            StateRecord &state = StateRecords::At(static_cast<uint32_t>(begin_ + i));
            state = StateRecord();
            if (kind == Kind::Apart)
                state.normalForce = 3.0;
        }
    }

    struct Visitor {
        RecordWalkTest &test;
        PairBatch &batch;
        std::vector<std::string> &log;
        std::vector<std::size_t> fetched; // the contacts whose first lines were asked for, in that order

        void Flush() {
            batch.Flush(
                1e-4, [&](int lane) { log.push_back("lanes " + std::to_string(batch.Index(lane))); },
                [](Contact &, std::size_t, double, double) {});
        }
        unsigned Visit(std::size_t k, const PairReach &, bool apart) {
            const Entry &entry = test.entries_[k - test.begin_];
            if (entry.kind == Kind::Gone)
                return 0;
            Flush();
            log.push_back("object " + std::to_string(k) + (apart ? " apart" : ""));
            if (entry.kind != Kind::Forgetting)
                return RecordWalkCalls::Counted;
            for (const std::size_t place : entry.forgotten)
                test.pairs_[test.begin_ + place].marks = 0;
            return RecordWalkCalls::Counted | RecordWalkCalls::LawRan;
        }
        void PrefetchContact(std::size_t k) { fetched.push_back(k); }
        void PrefetchObject(std::size_t, bool) {}
        void PrefetchBallObject(BallSlot) {}
    };

    // The log of a walk of one width, the contacts it met and those whose first lines it asked for.
    std::vector<std::string> Walk(RecordWalkFunction walk, const Line &line, int32_t &met,
                                  std::vector<std::size_t> &fetched) {
        Reset();
        std::vector<std::string> log;
        PairBatch batch;
        Visitor visitor{*this, batch, log, {}};
        const RecordWalk records{pairs_.data(), line.Records(), begin_, pairs_.size(), false, CallsTo(visitor)};
        met = 0;
        walk(records, batch, met);
        visitor.Flush();
        fetched = visitor.fetched;
        return log;
    }

    // The contacts whose records are neither plain nor settled, which the walk reads through their objects:
    // each has its first lines asked for once, ahead, in list order.
    std::vector<std::size_t> ExpectedFetched() const {
        std::vector<std::size_t> fetched;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Kind kind = entries_[i].kind;
            if (kind == Kind::Object || kind == Kind::Wall || kind == Kind::Gone || kind == Kind::Forgetting)
                fetched.push_back(begin_ + i);
        }
        return fetched;
    }

    // What the walk must do, one contact after another.
    std::vector<std::string> Expected(int32_t &met) {
        Reset();
        std::vector<std::string> log;
        std::vector<std::string> batch;
        met = 0;
        const auto flush = [&] {
            log.insert(log.end(), batch.begin(), batch.end());
            batch.clear();
        };
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const std::size_t k = begin_ + i;
            const Kind kind = entries_[i].kind;
            const bool apart = Apart(kind);
            if ((pairs_[k].marks & ContactStore::Settled) != 0 && apart) {
                ++met;
                continue;
            }
            if ((pairs_[k].marks & ContactStore::Plain) != 0) {
                ++met;
                if (!apart)
                    batch.push_back("lanes " + std::to_string(k));
                if (batch.size() == PairLanes::Width)
                    flush();
                continue;
            }
            if (kind == Kind::Gone)
                continue;
            ++met;
            flush();
            log.push_back("object " + std::to_string(k) + (apart ? " apart" : ""));
            if (kind == Kind::Forgetting)
                for (const std::size_t place : entries_[i].forgotten)
                    pairs_[begin_ + place].marks = 0;
        }
        flush();
        return log;
    }

    // Both widths against the expected walk: the log, the count, the contacts fetched ahead, the marks after
    // and the forces cleared.
    void ExpectBothWidths() {
        int32_t expectedMet = 0;
        const std::vector<std::string> expected = Expected(expectedMet);
        const Line line(18);
        for (const RecordWalkFunction walk : {WalkRecordsSse2, WalkRecordsAvx2}) {
            if (walk == WalkRecordsAvx2 && !ProcessorHasAvx2())
                continue;
            const char *width = walk == WalkRecordsAvx2 ? "avx2" : "sse2";
            int32_t met = 0;
            std::vector<std::size_t> fetched;
            EXPECT_EQ(Walk(walk, line, met, fetched), expected) << width;
            EXPECT_EQ(met, expectedMet) << width;
            EXPECT_EQ(fetched, ExpectedFetched()) << width;
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                const Kind kind = entries_[i].kind;
                const uint16_t marks = pairs_[begin_ + i].marks;
                const bool forgotten = Forgotten(i);
                const bool settled = !forgotten && (kind == Kind::Apart || kind == Kind::SettledApart);
                EXPECT_EQ((marks & ContactStore::Settled) != 0, settled) << width << ", contact " << i;
                if (kind == Kind::Apart && !forgotten) {
                    EXPECT_EQ(StateRecords::At(static_cast<uint32_t>(begin_ + i)).normalForce, 0.0)
                        << width << ", contact " << i;
                }
            }
        }
    }

    bool Forgotten(std::size_t place) const {
        for (const Entry &entry : entries_)
            for (const std::size_t f : entry.forgotten)
                if (f == place)
                    return true;
        return false;
    }

    std::vector<uint32_t> padding_;
    std::vector<uint32_t> slots_;
    uint32_t set_ = 0;
    std::size_t begin_ = 0;
    std::vector<Entry> entries_;
    std::vector<PairRecord> pairs_;
};

TEST_F(RecordWalkTest, EachContactReachesItsLawInListOrder) {
    using K = Kind;
    std::vector<Entry> entries;
    const Kind pattern[] = {K::Touching,     K::SettledApart, K::Apart,  K::SettledApart, K::SettledApart,
                            K::SettledApart, K::SettledApart, K::Object, K::Touching,     K::SettledTouching,
                            K::Wall,         K::Touching,     K::Gone,   K::Touching,     K::SettledApart,
                            K::Apart,        K::Touching,     K::Touching};
    for (int round = 0; round < 3; ++round)
        for (const Kind kind : pattern)
            entries.push_back(Entry{kind, {}});
    entries.resize(entries.size() - 3); // a last quad of three
    Make(entries);
    ExpectBothWidths();
}

TEST_F(RecordWalkTest, ALawThatTakesLaterMarksAwayHasThoseContactsRead) {
    using K = Kind;
    // The law of contact 1 takes the marks of a later contact of its quad, of contacts looked at ahead
    // (quads 1 and 2) and of contacts only fetched (quads 3 and 4), and no law runs before they are met;
    // contact 25 those of a plain pair of its own quad.
    std::vector<Entry> entries(40, Entry{K::SettledApart, {}});
    entries[1] = Entry{K::Forgetting, {3, 5, 11, 14, 19}};
    entries[25] = Entry{K::Forgetting, {26}};
    entries[26] = Entry{K::Apart, {}};
    entries[6] = Entry{K::Touching, {}};
    entries[22] = Entry{K::Touching, {}};
    entries[37] = Entry{K::Forgetting, {39}};
    Make(entries);
    ExpectBothWidths();
}

TEST_F(RecordWalkTest, ShortWalksTakeTheirPartialQuads) {
    using K = Kind;
    for (const std::size_t size : {1, 3, 5, 9, 17, 21}) {
        std::vector<Entry> entries;
        const Kind cycle[] = {K::Touching, K::SettledApart, K::Apart, K::Wall, K::SettledTouching};
        for (std::size_t i = 0; i < size; ++i)
            entries.push_back(Entry{cycle[i % 5], {}});
        Make(entries);
        SCOPED_TRACE(size);
        ExpectBothWidths();
    }
}

} // namespace
