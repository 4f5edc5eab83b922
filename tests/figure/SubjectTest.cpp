// Notification by message strings: registration order and duplicates, removal,
// two-way bookkeeping when either side is destroyed, and walks that survive
// receivers which unregister or destroy observers or the subject itself.
#include "figure/MClick.h"
#include "figure/Observer.h"
#include "figure/Subject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Appends "<id>:<message>" to a shared log and runs an optional action.
class Recorder : public CObserver {
public:
    // The log is held by reference, so it must outlive the recorder; each test declares it first.
    // Sharing one log between recorders is what lets a test compare the order of calls across
    // observers.
    Recorder(std::string id, Log& log) : m_id(std::move(id)), m_log(log) {}
    void SendNotify(CString message, void**) override
    {
        // The entry is written before the action runs, so a message sent from inside the action
        // lands after the one that caused it. The nested walk test relies on this to see "a:outer"
        // before "a:inner".
        m_log.push_back(m_id + ":" + message.str());
        // Calling an empty std::function throws, so a recorder without an action just logs.
        if (action)
            action();
    }
    std::function<void()> action;

private:
    std::string m_id;
    Log& m_log;
};

TEST(Subject, notifiesInRegistrationOrderAndTwiceWhenRegisteredTwice)
{
    Log log;
    Recorder a("a", log), b("b", log);
    CSubject s;
    s.RegisterInterest(&a);
    s.RegisterInterest(&b);
    s.RegisterInterest(&a);

    s.notify("move");

    EXPECT_EQ(log, (Log{"a:move", "b:move", "a:move"}));
    EXPECT_EQ(s.observers, (std::vector<CObserver*>{&a, &b, &a}));
    // The observer knows its subject once, however often it registered.
    EXPECT_EQ(a.subjects(), (std::vector<CSubject*>{&s}));
}

TEST(Subject, unregisterRemovesEveryOccurrenceAndKeepsOrder)
{
    struct Case {
        const char* what;
        std::vector<int> registered;  // indexes into the observers below
        int removed;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"registered twice", {0, 1, 0, 2}, 0, {1, 2}},
        {"middle one", {0, 1, 2}, 1, {0, 2}},
        {"never registered", {0, 2}, 1, {0, 2}},
        {"empty list", {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log log;
        Recorder o[3] = {{"0", log}, {"1", log}, {"2", log}};
        CSubject s;
        for (int i : c.registered)
            s.RegisterInterest(&o[i]);

        // In the first case the list 0, 1, 0, 2 loses both entries of 0 and becomes 1, 2. In the
        // last two cases the observer is not in the list, and the call must change nothing.
        s.Unregister(&o[c.removed]);

        std::vector<CObserver*> expected;
        for (int i : c.expected)
            expected.push_back(&o[i]);
        EXPECT_EQ(s.observers, expected);
        // This holds in every case, because no observer here registers with a second subject.
        EXPECT_TRUE(o[c.removed].subjects().empty());
    }
}

TEST(Subject, destroyedObserverLeavesEverySubjectItRegisteredWith)
{
    Log log;
    Recorder keep("keep", log);
    CSubject s1, s2;
    auto gone = std::make_unique<Recorder>("gone", log);
    s1.RegisterInterest(gone.get());
    s1.RegisterInterest(&keep);
    // The second entry stands behind keep, so a removal that stopped at the first match would
    // leave a dangling pointer in the list.
    s1.RegisterInterest(gone.get());
    s2.RegisterInterest(gone.get());

    gone.reset();

    EXPECT_EQ(s1.observers, (std::vector<CObserver*>{&keep}));
    EXPECT_TRUE(s2.observers.empty());
    // A pointer left behind in either list would be called here after its object was freed.
    s1.notify("move");
    s2.notify("move");
    EXPECT_EQ(log, (Log{"keep:move"}));
}

TEST(Subject, destroyedSubjectLeavesItsObserversBookkeeping)
{
    Log log;
    auto o = std::make_unique<Recorder>("o", log);
    CSubject stays;
    stays.RegisterInterest(o.get());
    {
        CSubject gone;
        gone.RegisterInterest(o.get());
        // Both registrations must be in place first, or the check after the block would prove
        // nothing about the removal.
        ASSERT_EQ(o->subjects().size(), 2u);
    }
    EXPECT_EQ(o->subjects(), (std::vector<CSubject*>{&stays}));
    // Destroying the observer now must touch only the live subject.
    o.reset();
    EXPECT_TRUE(stays.observers.empty());
}

TEST(Subject, copiesStartWithoutRegistrations)
{
    Log log;
    Recorder o("o", log);
    CSubject s;
    s.RegisterInterest(&o);

    CSubject copy(s);
    Recorder observerCopy(o);
    CSubject assigned;
    assigned = s;

    EXPECT_TRUE(copy.observers.empty());
    EXPECT_TRUE(assigned.observers.empty());
    EXPECT_TRUE(observerCopy.subjects().empty());
    // Neither the copy of the subject nor the copy of the observer may add an entry to the
    // original's list.
    EXPECT_EQ(o.subjects(), (std::vector<CSubject*>{&s}));
}

// The view is kept beside the observers: it goes with copies and assignment, outlives
// the registrations made before and after it, and a subject holding a view but no
// observer notifies nobody.
TEST(Subject, viewGoesWithCopiesAndLivesBesideTheRegistrations)
{
    alignas(8) char place[8];
    // Only the address matters: it is non-null and is compared with what getview returns.
    CView* const view = reinterpret_cast<CView*>(place);  // never dereferenced
    Log log;
    Recorder o("o", log);
    CSubject s;
    EXPECT_EQ(s.getview(), nullptr);
    s.setview(view);
    s.notify("early");
    EXPECT_TRUE(log.empty());
    s.RegisterInterest(&o);
    EXPECT_EQ(s.getview(), view);

    CSubject copy(s);
    CSubject assigned;
    // Registered before the assignment, to show that assigning replaces the view but keeps the
    // target's own observers.
    assigned.RegisterInterest(&o);
    assigned = s;
    EXPECT_EQ(copy.getview(), view);
    EXPECT_TRUE(copy.observers.empty());
    EXPECT_EQ(assigned.getview(), view);
    EXPECT_EQ(assigned.observers.size(), 1u);

    s.Unregister(&o);
    EXPECT_EQ(s.getview(), view);
    s.setview(nullptr);
    EXPECT_EQ(s.getview(), nullptr);
    s.notify("gone");
    // The previous notify reaches nobody, since s lost its only observer, while assigned still
    // holds o. The log therefore ends with this one entry.
    assigned.notify("kept");
    EXPECT_EQ(log, (Log{"o:kept"}));
}

TEST(SubjectWalk, observerUnregisteringItselfOrALaterOneDuringTheWalk)
{
    Log log;
    Recorder a("a", log), b("b", log), c("c", log);
    CSubject s;
    s.RegisterInterest(&a);
    s.RegisterInterest(&b);
    s.RegisterInterest(&c);
    // Removing a while it is being called shifts the live list to b, c, and removing b then leaves
    // c alone. A walk by index over that list would go on to position 1 and miss c.
    a.action = [&] { s.Unregister(&a); s.Unregister(&b); };

    s.notify("move");

    // b left before its turn and is skipped; c still gets the message.
    EXPECT_EQ(log, (Log{"a:move", "c:move"}));
    EXPECT_EQ(s.observers, (std::vector<CObserver*>{&c}));
}

TEST(SubjectWalk, observerDestroyingALaterObserverDuringTheWalk)
{
    Log log;
    Recorder a("a", log), c("c", log);
    auto b = std::make_unique<Recorder>("b", log);
    CSubject s;
    s.RegisterInterest(&a);
    s.RegisterInterest(b.get());
    s.RegisterInterest(&c);
    // The destructor of b takes it out of s in the middle of the walk, so the walk must check that
    // an entry is still registered before calling through its pointer.
    a.action = [&] { b.reset(); };

    s.notify("move");

    EXPECT_EQ(log, (Log{"a:move", "c:move"}));
}

TEST(SubjectWalk, duplicateEntryRemovedDuringTheWalkIsNotCalledAgain)
{
    Log log;
    Recorder a("a", log), b("b", log);
    CSubject s;
    s.RegisterInterest(&a);
    s.RegisterInterest(&b);
    s.RegisterInterest(&a);
    // The walk has a, b, a to visit. When b removes a, both of its entries go, so the third visit
    // is skipped although a itself is still alive.
    b.action = [&] { s.Unregister(&a); };

    s.notify("move");

    EXPECT_EQ(log, (Log{"a:move", "b:move"}));
}

TEST(SubjectWalk, receiverDestroyingTheSubjectEndsTheWalk)
{
    Log log;
    Recorder a("a", log), b("b", log);
    auto s = std::make_unique<CSubject>();
    s->RegisterInterest(&a);
    s->RegisterInterest(&b);
    // The subject is freed while its own notify is still running, so after the receiver returns
    // notify may not touch any member, and b is never reached.
    a.action = [&] { s.reset(); };

    s->notify("move");

    EXPECT_EQ(log, (Log{"a:move"}));
    EXPECT_TRUE(a.subjects().empty());
    EXPECT_TRUE(b.subjects().empty());
}

TEST(SubjectWalk, nestedWalkAndObserverRegisteredDuringTheWalk)
{
    Log log;
    Recorder a("a", log), b("b", log), late("late", log);
    CSubject s;
    s.RegisterInterest(&a);
    s.RegisterInterest(&b);
    // The inner notify calls a again, so without this flag the action would recurse without end.
    bool first = true;
    a.action = [&] {
        if (!first)
            return;
        first = false;
        // Registering before the inner notify puts late into that walk, which visits a, b, late.
        // The outer walk began with a, b and goes on to b alone.
        s.RegisterInterest(&late);
        s.notify("inner");
    };

    s.notify("outer");

    // The inner walk sees the newcomer; the outer walk keeps its own snapshot.
    EXPECT_EQ(log, (Log{"a:outer", "a:inner", "b:inner", "late:inner", "b:outer"}));
    log.clear();
    // By now first is false, so the action does nothing and a plain walk shows that late stayed
    // registered.
    s.notify("next");
    EXPECT_EQ(log, (Log{"a:next", "b:next", "late:next"}));
}

TEST(MClick, setsItsFlagOnlyOnTheExactMessageClick)
{
    const struct {
        const char* message;
        bool expected;
    } cases[] = {{"click", true}, {"Click", false}, {"CLICK", false}, {"click ", false}, {"move", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A new object for each case keeps the flag set by "click" from carrying over into the
        // cases that expect false.
        CMClick state(nullptr);
        CSubject s;
        s.RegisterInterest(&state);
        s.notify(c.message);
        EXPECT_EQ(state.m, c.expected);
    }
}

}  // namespace
