// How windows hang together: parents and owners as GetParent, GetAncestor and IsChild tell them, the
// top-level windows in their z-order as EnumWindows lists them, and message-only windows, which are in
// none of it.

#include "WindowQueries.h"
#include "WindowSystemFixture.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace {

// Adds naming helpers to the shared fixture. name is public so the EnumWindows callback below can
// call it through a WindowTreeTest pointer.
class WindowTreeTest : public WindowSystemTest {
public:
    std::string name(HWND h) const { return nameOf(h); }

protected:
    // Reorders createNamed's arguments so that the extended style comes last and defaults to none.
    HWND create(const std::string& name, DWORD style, HWND parent, DWORD exStyle = 0)
    {
        return createNamed(name, exStyle, style, parent);
    }

    // The top-level windows EnumWindows lists, by name, topmost first.
    std::string zOrder() const
    {
        // Joins the names with single spaces. An empty list gives an empty string.
        std::string names;
        for (HWND h : test::topLevelWindows())
            names += (names.empty() ? "" : " ") + name(h);
        return names;
    }
};

TEST_F(WindowTreeTest, ParentsAndOwnersAsGetParentAndGetAncestorTellThem)
{
    HWND top = create("top", WS_OVERLAPPEDWINDOW, nullptr);
    HWND child = create("child", WS_CHILD, top);
    HWND grandchild = create("grandchild", WS_CHILD, child);
    HWND ownedPopup = create("owned popup", WS_POPUP, top);
    HWND ownedOverlapped = create("owned overlapped", WS_OVERLAPPED, top);
    HWND popupOfOverlapped = create("popup of the overlapped", WS_POPUP, ownedOverlapped);
    HWND ownedByChild = create("popup owned through a child", WS_POPUP, child);
    HWND messageOnly = create("message-only", 0, HWND_MESSAGE);
    // GetParent is the parent of a child and the owner of a popup only. The root owner is found through
    // GetParent, so it stops at an overlapped window whatever owns it. The parent of a top-level window is
    // the desktop's window, which has no handle here.
    struct Case {
        HWND hwnd;
        // The expected results of GetParent, GetAncestor with GA_PARENT, GA_ROOT and GA_ROOTOWNER,
        // and GetWindow with GW_OWNER, in that order.
        HWND parent, ancestorParent, root, rootOwner, owner;
    } cases[] = {
        {top, nullptr, nullptr, top, top, nullptr},
        {child, top, top, top, top, nullptr},
        {grandchild, child, child, top, top, nullptr},
        {ownedPopup, top, nullptr, ownedPopup, top, top},
        {ownedOverlapped, nullptr, nullptr, ownedOverlapped, ownedOverlapped, top},
        {popupOfOverlapped, ownedOverlapped, nullptr, popupOfOverlapped, ownedOverlapped, ownedOverlapped},
        {ownedByChild, top, nullptr, ownedByChild, top, top},
        {messageOnly, nullptr, nullptr, messageOnly, messageOnly, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.hwnd));
        EXPECT_EQ(name(GetParent(c.hwnd)), name(c.parent));
        EXPECT_EQ(name(GetAncestor(c.hwnd, GA_PARENT)), name(c.ancestorParent));
        EXPECT_EQ(name(GetAncestor(c.hwnd, GA_ROOT)), name(c.root));
        EXPECT_EQ(name(GetAncestor(c.hwnd, GA_ROOTOWNER)), name(c.rootOwner));
        EXPECT_EQ(name(GetWindow(c.hwnd, GW_OWNER)), name(c.owner));
        EXPECT_EQ(GetAncestor(c.hwnd, 7), nullptr) << "a relation that is none of the three";
    }
    // A destroyed handle yields null for every relation, even one whose parent is still alive.
    HWND gone = create("gone", WS_CHILD, top);
    DestroyWindow(gone);
    for (UINT relation : {GA_PARENT, GA_ROOT, GA_ROOTOWNER})
        EXPECT_EQ(GetAncestor(gone, relation), nullptr);
}

TEST_F(WindowTreeTest, IsChildFollowsTheChainOfParentsOnly)
{
    HWND top = create("top", WS_OVERLAPPEDWINDOW, nullptr);
    HWND child = create("child", WS_CHILD, top);
    HWND grandchild = create("grandchild", WS_CHILD, child);
    HWND sibling = create("sibling", WS_CHILD, top);
    HWND owned = create("owned", WS_POPUP, top);
    HWND gone = create("gone", WS_CHILD, top);
    DestroyWindow(gone);
    struct Case {
        // parent is the first argument of IsChild and hwnd the second. The cases cover a window
        // against itself, the reverse order, an owned popup, a null parent and a destroyed window.
        HWND parent, hwnd;
        BOOL isChild;
    } cases[] = {
        {top, child, TRUE},
        {top, grandchild, TRUE},
        {child, grandchild, TRUE},
        {grandchild, child, FALSE},
        {child, child, FALSE},
        {top, top, FALSE},
        {sibling, grandchild, FALSE},
        {top, owned, FALSE},
        {nullptr, child, FALSE},
        {top, gone, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsChild(c.parent, c.hwnd), c.isChild) << name(c.parent) << " of " << name(c.hwnd);
}

// EnumWindows lists the top-level windows, hidden ones too, in the z-order: topmost windows above all
// others, a new window at the top of its kind, an activated window brought to the top of its kind with
// the windows it owns still above it. Children and message-only windows are not listed.
TEST_F(WindowTreeTest, EnumWindowsListsTheTopLevelWindowsInTheirZOrder)
{
    std::map<std::string, HWND> w;
    // SW_SHOWNA shows a window without activating it, so that step does not reorder anything.
    auto show = [&](const char* n) { ShowWindow(w[n], SW_SHOWNA); };
    struct Step {
        const char* what;
        std::function<void()> act;
        // Each step acts on the result of the steps before it, so the expected orders only hold in
        // this sequence.
        std::string order;
    } steps[] = {
        {"three hidden windows, the newest first",
            [&] {
                for (const char* n : {"a", "b", "c"})
                    w[n] = create(n, WS_POPUP, nullptr);
            },
            "c b a"},
        {"a topmost window goes above them", [&] { w["t"] = create("t", WS_POPUP, nullptr, WS_EX_TOPMOST); },
            "t c b a"},
        {"a new window goes below the topmost one", [&] { w["d"] = create("d", WS_POPUP, nullptr); },
            "t d c b a"},
        {"children and message-only windows are not listed",
            [&] {
                create("child of a", WS_CHILD | WS_VISIBLE, w["a"]);
                create("message-only", 0, HWND_MESSAGE);
            },
            "t d c b a"},
        {"shown without activation, nothing moves",
            [&] {
                for (const char* n : {"a", "b", "c", "d", "t"})
                    show(n);
            },
            "t d c b a"},
        {"an activated window comes to the top of its kind", [&] { SetActiveWindow(w["a"]); }, "t a d c b"},
        {"an owned window goes above its owner",
            [&] {
                w["e"] = create("e", WS_POPUP, w["b"]);
                show("e");
            },
            "t e a d c b"},
        {"its owner activated brings it along, still above", [&] { SetActiveWindow(w["b"]); }, "t e b a d c"},
        {"a destroyed window leaves the list", [&] { DestroyWindow(w["d"]); }, "t e b a c"},
        {"its owner destroyed, an owned window goes too", [&] { DestroyWindow(w["b"]); }, "t a c"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(zOrder(), s.order);
    }
}

TEST_F(WindowTreeTest, EnumWindowsStopsWhenToldAndPassesNoWindowDestroyedOrMadeMeanwhile)
{
    for (const char* n : {"a", "b", "c", "d"})
        create(n, WS_POPUP, nullptr);
    struct Seen {
        WindowTreeTest* test;
        std::string names;
        std::function<BOOL(HWND)> then;
    };
    // A lambda without captures converts to the plain function pointer that EnumWindows takes. Its
    // state travels through the LPARAM as a Seen pointer.
    auto each = [](HWND h, LPARAM param) -> BOOL {
        auto& seen = *reinterpret_cast<Seen*>(param);
        seen.names += (seen.names.empty() ? "" : " ") + seen.test->name(h);
        return seen.then(h);
    };
    struct Case {
        const char* what;
        std::function<BOOL(HWND)> then;
        BOOL result;
        std::string seen;
    } cases[] = {
        {"to the end", [](HWND) { return TRUE; }, TRUE, "d c b a"},
        {"stopped by the second answer", [n = 0](HWND) mutable { return ++n < 2 ? TRUE : FALSE; }, FALSE,
            "d c"},
        {"the next one destroyed by the first",
            [this, first = true](HWND h) mutable {
                // std::exchange returns true only on the first call. The destroyed window is c,
                // which comes after d, so c is never passed.
                if (std::exchange(first, false))
                    DestroyWindow(GetWindow(h, GW_HWNDNEXT));
                return TRUE;
            },
            TRUE, "d b a"},
        {"a window made by the first",
            [this, first = true](HWND) mutable {
                // Case three destroyed c, so d, b and a remain, and the window made during the
                // walk is not passed.
                if (std::exchange(first, false))
                    create("new", WS_POPUP, nullptr);
                return TRUE;
            },
            TRUE, "d b a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copying c.then into Seen gives each run fresh lambda state, because the const case's own
        // copy is never called.
        Seen seen {this, "", c.then};
        EXPECT_EQ(EnumWindows(each, reinterpret_cast<LPARAM>(&seen)), c.result);
        EXPECT_EQ(seen.names, c.seen);
    }
    // A null callback makes EnumWindows fail.
    EXPECT_FALSE(EnumWindows(nullptr, 0));
}

// A message-only window is never visible, whatever its style, and is never activated; it takes the
// messages sent and posted to it, and goes with the window system.
TEST_F(WindowTreeTest, AMessageOnlyWindowOnlyTakesMessages)
{
    HWND top = create("top", WS_OVERLAPPEDWINDOW, nullptr);
    ShowWindow(top, SW_SHOW);
    // The count of native windows is taken before the message-only window exists, so any native
    // window made for it would show up as a difference.
    std::size_t natives = m_display.windows().size();
    HWND m = create("message-only", WS_OVERLAPPEDWINDOW | WS_VISIBLE, HWND_MESSAGE);
    ASSERT_TRUE(m);
    EXPECT_FALSE(IsWindowVisible(m));
    ShowWindow(m, SW_SHOW);
    EXPECT_FALSE(IsWindowVisible(m));
    EXPECT_NE(GetWindowLongPtrW(m, GWL_STYLE) & WS_VISIBLE, 0) << "its style says what ShowWindow was told";
    EXPECT_EQ(GetActiveWindow(), top) << "never activated";
    EXPECT_EQ(m_display.windows().size(), natives) << "nothing on the screen";

    std::vector<std::pair<UINT, WPARAM>> taken;
    // Answers only the message-only window's WM_USER range with 7, so that SendMessageW's result
    // proves the handler ran.
    m_handler = [&](HWND h, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (h != m || message < WM_USER)
            return false;
        taken.emplace_back(message, wParam);
        result = 7;
        return true;
    };
    EXPECT_EQ(SendMessageW(m, WM_USER, 1, 0), 7);
    EXPECT_TRUE(PostMessageW(m, WM_USER + 1, 2, 0));
    MSG msg {};
    // The filter on m is met by the posted message, which is then delivered by dispatching it.
    ASSERT_TRUE(GetMessageW(&msg, m, 0, 0));
    EXPECT_EQ(msg.hwnd, m);
    DispatchMessageW(&msg);
    EXPECT_EQ(taken, (std::vector<std::pair<UINT, WPARAM>> {{WM_USER, 1}, {WM_USER + 1, 2}}));

    logOnly({WM_DESTROY, WM_NCDESTROY});
    startLog();
    user::shutdown();
    std::vector<LoggedMessage> its;
    // Shutdown destroys the top window too, so its messages are filtered out before the
    // comparison.
    std::copy_if(log().begin(), log().end(), std::back_inserter(its),
        [](const LoggedMessage& l) { return l.window == "message-only"; });
    EXPECT_TRUE(sameSequence({{"message-only", WM_DESTROY}, {"message-only", WM_NCDESTROY}}, its));
}

} // namespace
