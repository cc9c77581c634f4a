// The game as a screen reader sees it through the window system's accessible tree, with no bus: the
// objects, their roles, names and states, the events as the game goes on, and a whole game played
// through the tree's actions alone.

#include "Accessibility.h"

#include "GameFixture.h"
#include "GdiInternal.h"
#include "Utf8.h"
#include "WindowInternals.h"
#include "WindowQueries.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

using a11y::AccessibleEvent;
using a11y::AccessibleId;
using a11y::AccessibleNode;
using a11y::AccessibleRole;
using a11y::AccessibleState;
using Kind = AccessibleEvent::Kind;

// A client that keeps what it was told, as Orca does: it reads an object once, when it first hears of
// it, and from then on changes it only by the events.
class CachingClient : public a11y::AccessibilityListener {
public:
    std::map<AccessibleId, AccessibleNode> cache;
    AccessibleId focused = 0;
    std::vector<AccessibleEvent> events;

    void readAll()
    {
        cache = a11y::accessibleTree().nodes();
        focused = a11y::accessibleTree().focused();
    }

    void accessibleEvents(std::span<const AccessibleEvent> batch) override
    {
        const a11y::AccessibleTree& tree = a11y::accessibleTree();
        for (const AccessibleEvent& e : batch) {
            events.push_back(e);
            switch (e.kind) {
            case Kind::ChildAdded:
                if (cache.contains(e.node)) {
                    auto& children = cache[e.node].children;
                    children.insert(
                        children.begin() + std::clamp<int>(e.index, 0, static_cast<int>(children.size())),
                        e.child);
                }
                readSubtree(tree, e.child);
                break;
            case Kind::ChildRemoved:
                if (cache.contains(e.node))
                    std::erase(cache[e.node].children, e.child);
                forget(e.child);
                break;
            case Kind::StateChanged:
                if (cache.contains(e.node))
                    cache[e.node].states.set(e.state, e.on);
                // The focus left for no object at all (its window was disabled).
                if (e.state == AccessibleState::Focused && !e.on && e.node == focused)
                    focused = 0;
                break;
            case Kind::NameChanged:
                if (cache.contains(e.node) && tree.find(e.node))
                    cache[e.node].name = tree.find(e.node)->name;
                break;
            case Kind::TextInserted:
                if (cache.contains(e.node))
                    cache[e.node].text.insert(e.offset, e.text);
                break;
            case Kind::TextRemoved:
                if (cache.contains(e.node))
                    cache[e.node].text.erase(e.offset, e.text.size());
                break;
            case Kind::CaretMoved:
                if (cache.contains(e.node))
                    cache[e.node].caret = e.offset;
                break;
            case Kind::Focus:
                focused = e.node;
                break;
            default:
                break;
            }
        }
    }

    // What the cache holds that a fresh read says otherwise; empty when it is right.
    std::string staleness() const
    {
        const a11y::AccessibleTree& tree = a11y::accessibleTree();
        std::string out;
        auto name = [](const AccessibleNode& n) {
            return display::toUtf8(n.name) + " (" + std::to_string(n.id) + ")";
        };
        for (const auto& [id, fresh] : tree.nodes()) {
            auto it = cache.find(id);
            if (it == cache.end()) {
                out += "missing " + name(fresh) + "\n";
                continue;
            }
            const AccessibleNode& held = it->second;
            if (held.states.bits() != fresh.states.bits())
                out += "states of " + name(fresh) + "\n";
            if (held.name != fresh.name || held.text != fresh.text || held.caret != fresh.caret)
                out += "name or text of " + name(fresh) + "\n";
            if (held.children != fresh.children)
                out += "children of " + name(fresh) + "\n";
        }
        for (const auto& [id, held] : cache) {
            if (!tree.find(id))
                out += "kept " + name(held) + "\n";
        }
        if (focused != tree.focused())
            out += "focus\n";
        return out;
    }

private:
    void readSubtree(const a11y::AccessibleTree& tree, AccessibleId id)
    {
        const AccessibleNode* n = tree.find(id);
        if (!n)
            return;
        cache[id] = *n;
        for (AccessibleId c : n->children)
            readSubtree(tree, c);
    }
    void forget(AccessibleId id)
    {
        auto it = cache.find(id);
        if (it == cache.end())
            return;
        std::vector<AccessibleId> children = it->second.children;
        cache.erase(it);
        if (focused == id)
            focused = 0;
        for (AccessibleId c : children)
            forget(c);
    }
};

class AccessibilityTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        a11y::setAccessibilityListener(&m_client);
        m_client.readAll();
    }
    void TearDown() override
    {
        a11y::setAccessibilityListener(nullptr);
        GameTest::TearDown();
    }

    const a11y::AccessibleTree& tree() { return a11y::accessibleTree(); }

    // The first object under from (depth first) with that role and name; 0 for none.
    AccessibleId find(
        AccessibleRole role, std::u16string_view name, AccessibleId from = a11y::kAccessibleApplication)
    {
        const AccessibleNode* n = tree().find(from);
        if (!n)
            return 0;
        if (n->role == role && n->name == name)
            return from;
        for (AccessibleId c : n->children) {
            if (AccessibleId found = find(role, name, c))
                return found;
        }
        return 0;
    }
    // The first object under from with that role, whatever its name.
    AccessibleId findUnder(AccessibleId from, AccessibleRole role)
    {
        for (AccessibleId c : node(from).children) {
            if (node(c).role == role)
                return c;
            if (AccessibleId found = findUnder(c, role))
                return found;
        }
        return 0;
    }
    const AccessibleNode& node(AccessibleId id)
    {
        const AccessibleNode* n = tree().find(id);
        EXPECT_NE(n, nullptr);
        static const AccessibleNode none;
        return n ? *n : none;
    }
    bool has(AccessibleId id, AccessibleState s) { return node(id).states.has(s); }
    std::vector<AccessibleId> entries()
    {
        std::vector<AccessibleId> out;
        for (AccessibleId c : node(find(AccessibleRole::Frame, u"Brantor")).children) {
            if (node(c).role == AccessibleRole::Entry)
                out.push_back(c);
        }
        return out;
    }

    // Acts as a client does, and lets the program run until it is idle: the cache must then be right.
    void act(const std::function<bool()>& request)
    {
        ASSERT_TRUE(request());
        user::pumpMessages();
        EXPECT_EQ(m_client.staleness(), "");
    }
    void click(AccessibleId id)
    {
        act([&] { return a11y::doAccessibleAction(id, 0); });
    }
    // Runs steps one by one each time the program waits in a modal loop: a box's buttons are pressed
    // from there, as a screen reader does while the box is up.
    void whileWaiting(std::vector<std::function<void()>> steps)
    {
        m_steps = std::move(steps);
        m_display.setStarvationHandler([this] {
            if (m_steps.empty())
                return;
            EXPECT_EQ(m_client.staleness(), "");
            auto step = std::move(m_steps.front());
            m_steps.erase(m_steps.begin());
            step();
            m_display.wake();
        });
    }
    bool sawEvent(Kind kind, AccessibleId node, std::optional<AccessibleState> state = {}, bool on = true)
    {
        return std::any_of(m_client.events.begin(), m_client.events.end(), [&](const AccessibleEvent& e) {
            return e.kind == kind && e.node == node && (!state || (e.state == *state && e.on == on));
        });
    }

    CachingClient m_client;
    std::vector<std::function<void()>> m_steps;
};

TEST_F(AccessibilityTest, TheMainWindowIsAFrameWithItsMenuBarMenusAndItemsNamedByTheirText)
{
    const AccessibleNode& app = tree().application();
    EXPECT_EQ(app.role, AccessibleRole::Application);
    ASSERT_EQ(app.children.size(), 1u);
    AccessibleId frame = app.children[0];
    EXPECT_EQ(node(frame).role, AccessibleRole::Frame);
    EXPECT_EQ(node(frame).name, u"Brantor");
    for (AccessibleState s : {AccessibleState::Active, AccessibleState::Showing, AccessibleState::Visible,
             AccessibleState::Enabled, AccessibleState::Sensitive, AccessibleState::Focusable,
             AccessibleState::Focused, AccessibleState::Resizable})
        EXPECT_TRUE(has(frame, s)) << static_cast<int>(s);
    EXPECT_FALSE(has(frame, AccessibleState::Modal));
    EXPECT_EQ(tree().focused(), frame);

    ASSERT_EQ(node(frame).children.size(), 1u);
    AccessibleId bar = node(frame).children[0];
    EXPECT_EQ(node(bar).role, AccessibleRole::MenuBar);
    std::vector<std::u16string> titles;
    for (AccessibleId t : node(bar).children) {
        EXPECT_EQ(node(t).role, AccessibleRole::Menu);
        EXPECT_TRUE(has(t, AccessibleState::Showing));
        titles.push_back(node(t).name);
    }
    EXPECT_EQ(titles, (std::vector<std::u16string> {u"Файл", u"Справка"}));

    struct Item {
        std::u16string name;
        bool sensitive;
    };
    std::vector<Item> expected {{u"Новая игра", true}, {u"Закончить игру", false}, {u"Выход", true}};
    AccessibleId file = node(bar).children[0];
    ASSERT_EQ(node(file).children.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        AccessibleId item = node(file).children[i];
        EXPECT_EQ(node(item).role, AccessibleRole::MenuItem);
        EXPECT_EQ(node(item).name, expected[i].name);
        EXPECT_EQ(has(item, AccessibleState::Sensitive), expected[i].sensitive)
            << display::toUtf8(expected[i].name);
        EXPECT_EQ(has(item, AccessibleState::Enabled), expected[i].sensitive);
        // Closed, its popup shows nothing; the items are there all the same.
        EXPECT_FALSE(has(item, AccessibleState::Showing));
        EXPECT_TRUE(has(item, AccessibleState::Visible));
        EXPECT_EQ(node(item).actionCount, 1);
    }
}

TEST_F(AccessibilityTest, AMenuOpenedWithThePointerShowsItsItemsAndFocusesTheSelectedOne)
{
    AccessibleId file = find(AccessibleRole::Menu, u"Файл");
    AccessibleId newGame = find(AccessibleRole::MenuItem, u"Новая игра");
    RECT title = test::menuTitleRect(mainHandle(), 0);
    std::vector<bool> showing;
    std::vector<AccessibleId> focus;
    m_display.setStarvationHandler([&] {
        if (focus.size() == 2)
            return;
        showing.push_back(has(newGame, AccessibleState::Showing));
        focus.push_back(tree().focused());
        EXPECT_EQ(m_client.staleness(), "");
        display::Point at = onScreen(
            title.left + 20, test::menu::kBarHeight + test::menu::itemY({test::menu::kItemHeight}, 0));
        if (focus.size() == 1)
            m_display.pointerMove(at); // onto the first item
        else
            m_display.keyDown(VK_ESCAPE), m_display.keyDown(VK_ESCAPE);
    });
    m_display.pointerDown(onScreen(title.left + 5, 5));
    m_display.pointerUp(onScreen(title.left + 5, 5));
    user::pumpMessages();
    ASSERT_EQ(showing, (std::vector<bool> {true, true}));
    EXPECT_NE(focus[0], newGame);
    EXPECT_EQ(focus[1], newGame);
    EXPECT_TRUE(sawEvent(Kind::StateChanged, newGame, AccessibleState::Showing, true));
    EXPECT_TRUE(sawEvent(Kind::Focus, newGame));
    // Closed again: nothing of it shows, and the focus is back on the window.
    EXPECT_FALSE(has(newGame, AccessibleState::Showing));
    EXPECT_EQ(tree().focused(), find(AccessibleRole::Frame, u"Brantor"));
    EXPECT_TRUE(has(file, AccessibleState::Showing));
    EXPECT_EQ(m_client.staleness(), "");
}

// Each Down in an open menu selects the next item; the menu says its selection changed after the
// items' own states and before the focus moves, so that a screen reader can read the item from it.
TEST_F(AccessibilityTest, AMenuWalkedWithTheKeysSaysItsSelectionChangedBeforeTheFocusMoves)
{
    AccessibleId file = find(AccessibleRole::Menu, u"Файл");
    RECT title = test::menuTitleRect(mainHandle(), 0);
    std::vector<AccessibleId> walked;
    auto down = [&] {
        m_client.events.clear();
        m_display.keyDown(VK_DOWN);
        m_display.keyUp(VK_DOWN);
    };
    auto check = [&] {
        AccessibleId selected = tree().focused();
        walked.push_back(selected);
        ASSERT_EQ(node(selected).parent, file);
        const std::vector<AccessibleEvent>& events = m_client.events;
        auto at = [&](auto wanted) {
            return std::find_if(events.begin(), events.end(), wanted) - events.begin();
        };
        auto selectedOn = at([&](const AccessibleEvent& e) {
            return e.kind == Kind::StateChanged && e.node == selected && e.state == AccessibleState::Selected
                && e.on;
        });
        auto selection = at([&](const AccessibleEvent& e) { return e.kind == Kind::SelectionChanged; });
        auto focus
            = at([&](const AccessibleEvent& e) { return e.kind == Kind::Focus && e.node == selected; });
        auto size = static_cast<std::ptrdiff_t>(events.size());
        ASSERT_LT(focus, size) << "no focus event";
        ASSERT_LT(selection, size) << "no selection event";
        EXPECT_EQ(events[static_cast<std::size_t>(selection)].node, file);
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                      [](const AccessibleEvent& e) { return e.kind == Kind::SelectionChanged; }),
            1);
        EXPECT_LT(selectedOn, selection);
        EXPECT_LT(selection, focus);
    };
    whileWaiting({
        down,
        [&] { check(), down(); },
        [&] { check(), m_display.keyDown(VK_ESCAPE), m_display.keyDown(VK_ESCAPE); },
    });
    m_display.pointerDown(onScreen(title.left + 5, 5));
    m_display.pointerUp(onScreen(title.left + 5, 5));
    user::pumpMessages();
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(walked[0], node(file).children[0]);
    EXPECT_NE(walked[1], walked[0]);
    EXPECT_EQ(m_client.staleness(), "");
}

// A key box's context menu is not under the menu bar: it is an object of its own beside the windows
// while it is open, its items as the box made them, and a client chooses one as the mouse does.
TEST_F(AccessibilityTest, AKeyBoxsContextMenuIsAPopupMenuOfItsOwnWhoseItemsAClientChooses)
{
    click(find(AccessibleRole::MenuItem, u"Новая игра"));
    AccessibleId frame = find(AccessibleRole::Frame, u"Brantor");
    AccessibleId box = a11y::accessibleIdOf(control(IDC_LEFT_KEY));
    AccessibleId popup = 0;
    std::vector<AccessibleId> items;
    whileWaiting({
        [&] {
            const std::vector<AccessibleId>& top = tree().application().children;
            ASSERT_EQ(top.size(), 2u);
            EXPECT_EQ(top[0], frame);
            popup = top[1];
            EXPECT_EQ(node(popup).role, AccessibleRole::PopupMenu);
            EXPECT_TRUE(has(popup, AccessibleState::Showing));
            EXPECT_TRUE(sawEvent(Kind::ChildAdded, a11y::kAccessibleApplication));
            // "A" with the caret before it, nothing selected, nothing to paste.
            struct Item {
                std::u16string name;
                AccessibleRole role;
                bool sensitive;
            };
            const Item expected[] = {{u"Отменить", AccessibleRole::MenuItem, false},
                {u"", AccessibleRole::Separator, true}, {u"Вырезать", AccessibleRole::MenuItem, false},
                {u"Копировать", AccessibleRole::MenuItem, false},
                {u"Вставить", AccessibleRole::MenuItem, false}, {u"Удалить", AccessibleRole::MenuItem, false},
                {u"", AccessibleRole::Separator, true}, {u"Выделить все", AccessibleRole::MenuItem, true}};
            items = node(popup).children;
            ASSERT_EQ(items.size(), std::size(expected));
            for (std::size_t i = 0; i < items.size(); ++i) {
                EXPECT_EQ(node(items[i]).name, expected[i].name) << i;
                EXPECT_EQ(node(items[i]).role, expected[i].role) << i;
                EXPECT_EQ(has(items[i], AccessibleState::Sensitive), expected[i].sensitive) << i;
                EXPECT_TRUE(has(items[i], AccessibleState::Showing)) << i;
                EXPECT_FALSE(gdi::isEmpty(node(items[i]).bounds)) << i;
            }
            // Nothing is selected yet: the focus is still the box's.
            EXPECT_EQ(tree().focused(), box);
            m_display.keyDown(VK_DOWN);
            m_display.keyUp(VK_DOWN);
        },
        [&] {
            AccessibleId selected = tree().focused();
            EXPECT_EQ(node(selected).parent, popup);
            EXPECT_TRUE(has(selected, AccessibleState::Selected));
            EXPECT_TRUE(sawEvent(Kind::Focus, selected));
            EXPECT_TRUE(sawEvent(Kind::SelectionChanged, popup));
            // A grayed item refuses; the sensitive one is chosen.
            EXPECT_FALSE(a11y::doAccessibleAction(items[2], 0));
            EXPECT_TRUE(a11y::doAccessibleAction(items[7], 0));
        },
    });
    POINT p = centreOf(IDC_LEFT_KEY);
    POINT origin = test::clientOriginOnSurface(mainHandle());
    display::Point at = onScreen(origin.x + p.x, origin.y + p.y);
    m_display.pointerDown(at, display::MouseButton::Right);
    m_display.pointerUp(at, display::MouseButton::Right);
    user::pumpMessages();
    EXPECT_TRUE(m_steps.empty());
    // "Выделить все" ran, and the menu went with its items.
    EXPECT_EQ(SendMessageW(control(IDC_LEFT_KEY), EM_GETSEL, 0, 0), MAKELPARAM(0, 1));
    EXPECT_EQ(node(box).selectionEnd, 1u);
    EXPECT_EQ(tree().application().children, std::vector<AccessibleId> {frame});
    EXPECT_TRUE(sawEvent(Kind::WindowDestroyed, popup));
    EXPECT_FALSE(tree().find(items[7]));
    EXPECT_EQ(tree().focused(), box);
    EXPECT_EQ(m_client.staleness(), "");
}

// A key box clicked takes the focus and selects its key as it does: the focus is told first, so that a
// screen reader reads the box, then the caret and the selection in it.
TEST_F(AccessibilityTest, AKeyBoxClickedIsToldFocusedBeforeItsCaretAndSelection)
{
    click(find(AccessibleRole::MenuItem, u"Новая игра"));
    AccessibleId box = a11y::accessibleIdOf(control(IDC_LEFT_KEY));
    m_client.events.clear();
    POINT p = centreOf(IDC_LEFT_KEY);
    POINT origin = test::clientOriginOnSurface(mainHandle());
    display::Point at = onScreen(origin.x + p.x, origin.y + p.y);
    m_display.pointerDown(at);
    m_display.pointerUp(at);
    user::pumpMessages();
    ASSERT_EQ(tree().focused(), box);
    auto first = [&](Kind kind) {
        auto it = std::find_if(m_client.events.begin(), m_client.events.end(),
            [&](const AccessibleEvent& e) { return e.kind == kind && e.node == box; });
        return it - m_client.events.begin();
    };
    auto focus = first(Kind::Focus);
    ASSERT_LT(focus, static_cast<std::ptrdiff_t>(m_client.events.size()));
    EXPECT_LT(focus, first(Kind::CaretMoved));
    EXPECT_LT(focus, first(Kind::TextSelectionChanged));
    EXPECT_LT(first(Kind::TextSelectionChanged), static_cast<std::ptrdiff_t>(m_client.events.size()));
    EXPECT_EQ(m_client.staleness(), "");
}

// A direction button's press is the game's own and does not reach the platform's button, so the key box
// keeps the focus and a reader hears of no change; a quick second click is the button's own press,
// which takes the focus, and the reader hears that the button has it.
TEST_F(AccessibilityTest, APanelButtonTakesTheFocusOnlyFromAPressOfItsOwn)
{
    chooseMenu(0, 0);
    AccessibleId box = a11y::accessibleIdOf(control(IDC_DOWN_KEY));
    AccessibleId left = a11y::accessibleIdOf(control(IDC_LEFT_BUTTON));
    clickControl(IDC_DOWN_KEY);
    ASSERT_EQ(tree().focused(), box);
    EXPECT_TRUE(sawEvent(Kind::Focus, box));

    m_display.advance(1000);
    m_client.events.clear();
    clickControl(IDC_LEFT_BUTTON);
    press('D', 0, u"d");
    EXPECT_EQ(textOfControl(IDC_DOWN_KEY), u"D") << "the key box kept the keys";
    EXPECT_EQ(tree().focused(), box);
    EXPECT_FALSE(sawEvent(Kind::Focus, left));
    EXPECT_TRUE(has(box, AccessibleState::Focused));

    clickControl(IDC_LEFT_BUTTON); // within the double-click time
    EXPECT_EQ(GetFocus(), control(IDC_LEFT_BUTTON));
    EXPECT_EQ(tree().focused(), left);
    EXPECT_TRUE(sawEvent(Kind::Focus, left));
    EXPECT_TRUE(has(left, AccessibleState::Focused));
    EXPECT_FALSE(has(box, AccessibleState::Focused));
    press('F', 0, u"f");
    EXPECT_EQ(textOfControl(IDC_DOWN_KEY), u"D") << "the keys go to the button, which takes none";
    EXPECT_EQ(m_client.staleness(), "");
}

TEST_F(AccessibilityTest, AWholeGamePlayedThroughTheActionsAlone)
{
    AccessibleId frame = find(AccessibleRole::Frame, u"Brantor");
    AccessibleId newGame = find(AccessibleRole::MenuItem, u"Новая игра");
    AccessibleId endGame = find(AccessibleRole::MenuItem, u"Закончить игру");
    // Posted: nothing happens inside the request.
    ASSERT_TRUE(a11y::doAccessibleAction(newGame, 0));
    EXPECT_EQ(mainWnd()->m_leftKeyEdit, nullptr);
    user::pumpMessages();
    EXPECT_EQ(m_client.staleness(), "");
    ASSERT_NE(mainWnd()->m_leftKeyEdit, nullptr);
    EXPECT_FALSE(has(newGame, AccessibleState::Sensitive));
    EXPECT_TRUE(sawEvent(Kind::StateChanged, newGame, AccessibleState::Sensitive, false));

    // The panel: five default push buttons named by their text, four single-line entries.
    std::vector<std::u16string> buttons;
    for (AccessibleId c : node(frame).children) {
        if (node(c).role == AccessibleRole::PushButton) {
            buttons.push_back(node(c).name);
            EXPECT_TRUE(has(c, AccessibleState::Default));
            EXPECT_TRUE(has(c, AccessibleState::Focusable));
            EXPECT_TRUE(sawEvent(Kind::ChildAdded, frame));
        }
    }
    EXPECT_EQ(
        buttons, (std::vector<std::u16string> {u"Влево", u"Вниз", u"Вправо", u"Вверх", u"Начать игру"}));
    std::vector<AccessibleId> boxes = entries();
    ASSERT_EQ(boxes.size(), 4u);
    std::vector<std::u16string> keys;
    for (AccessibleId box : boxes) {
        keys.push_back(node(box).text);
        for (AccessibleState s :
            {AccessibleState::Editable, AccessibleState::SingleLine, AccessibleState::Showing})
            EXPECT_TRUE(has(box, s));
    }
    // Made left, down, right, up: A, S, D, W.
    EXPECT_EQ(keys, (std::vector<std::u16string> {u"A", u"S", u"D", u"W"}));
    // Each box is labelled by its direction's button, made just before it, so that it reads as the
    // direction and its key.
    const std::u16string directions[] = {u"Влево", u"Вниз", u"Вправо", u"Вверх"};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        AccessibleId button = find(AccessibleRole::PushButton, directions[i]);
        EXPECT_EQ(node(boxes[i]).labelledBy, button) << display::toUtf8(directions[i]);
        EXPECT_EQ(node(button).labelFor, std::vector<AccessibleId> {boxes[i]})
            << display::toUtf8(directions[i]);
    }
    EXPECT_TRUE(node(find(AccessibleRole::PushButton, u"Начать игру")).labelFor.empty());

    // A grayed item refuses; so does one whose command would not run.
    EXPECT_FALSE(a11y::doAccessibleAction(endGame, 0));
    EXPECT_FALSE(a11y::doAccessibleAction(newGame, 0));

    // J for left, as a client sets the box's text and presses the direction's button. The edit is made
    // before the answer, and the tree knows it then.
    ASSERT_TRUE(a11y::setAccessibleText(boxes[0], u"J"));
    EXPECT_EQ(node(boxes[0]).text, u"J");
    EXPECT_EQ(mainWnd()->m_leftKeyEdit->GetWindowTextLength(), 1);
    user::pumpMessages();
    EXPECT_EQ(m_client.staleness(), "");
    EXPECT_TRUE(sawEvent(Kind::TextRemoved, boxes[0]));
    EXPECT_TRUE(sawEvent(Kind::TextInserted, boxes[0]));
    click(find(AccessibleRole::PushButton, u"Влево"));
    EXPECT_EQ(mainWnd()->m_keys[0], CString(_T("J")));

    AccessibleId start = find(AccessibleRole::PushButton, u"Начать игру");
    click(start);
    EXPECT_EQ(mainWnd()->m_gameRunning, 1);
    EXPECT_TRUE(sawEvent(Kind::StateChanged, endGame, AccessibleState::Sensitive, true));
    EXPECT_TRUE(has(endGame, AccessibleState::Sensitive));
    // The nine controls are still there, but nothing of them shows.
    for (AccessibleId c : node(frame).children) {
        if (node(c).role == AccessibleRole::MenuBar)
            continue;
        EXPECT_FALSE(has(c, AccessibleState::Showing)) << display::toUtf8(node(c).name);
        EXPECT_FALSE(has(c, AccessibleState::Visible));
        EXPECT_TRUE(sawEvent(Kind::StateChanged, c, AccessibleState::Showing, false));
    }
    // A hidden control takes nothing any more.
    EXPECT_FALSE(a11y::doAccessibleAction(start, 0));
    EXPECT_FALSE(a11y::setAccessibleText(boxes[0], u"K"));

    CPoint before = mainWnd()->m_tank->m_position;
    press('J');
    EXPECT_EQ(mainWnd()->m_tank->m_position, CPoint(before.x - 10, before.y));
    EXPECT_EQ(m_client.staleness(), "");

    click(endGame);
    EXPECT_EQ(mainWnd()->m_gameRunning, 0);
    EXPECT_TRUE(has(newGame, AccessibleState::Sensitive));
    EXPECT_FALSE(has(endGame, AccessibleState::Sensitive));
}

TEST_F(AccessibilityTest, TheAboutDialogAndTheMessageBoxesAreModalTopLevelsPressedByTheirButtons)
{
    AccessibleId frame = find(AccessibleRole::Frame, u"Brantor");
    AccessibleId dialog = 0;
    AccessibleId answer = 0;
    whileWaiting({
        [&] {
            dialog = find(AccessibleRole::Dialog, u"Dialog");
            ASSERT_NE(dialog, 0u);
            // A child of the application, not of its owner.
            EXPECT_EQ(node(dialog).parent, a11y::kAccessibleApplication);
            EXPECT_TRUE(has(dialog, AccessibleState::Modal));
            EXPECT_TRUE(has(dialog, AccessibleState::Active));
            EXPECT_FALSE(has(frame, AccessibleState::Active));
            EXPECT_FALSE(has(frame, AccessibleState::Sensitive));
            EXPECT_TRUE(sawEvent(Kind::WindowCreated, dialog));
            EXPECT_TRUE(sawEvent(Kind::WindowActivated, dialog));
            AccessibleId ok = find(AccessibleRole::PushButton, u"ОК", dialog);
            ASSERT_NE(ok, 0u);
            EXPECT_TRUE(has(ok, AccessibleState::Default));
            EXPECT_EQ(tree().focused(), ok);
            EXPECT_NE(findUnder(dialog, AccessibleRole::Label), 0u);
            // The owner is disabled: its menu takes nothing while the dialog is up.
            EXPECT_FALSE(a11y::doAccessibleAction(find(AccessibleRole::MenuItem, u"О проекте"), 0));
            EXPECT_TRUE(a11y::doAccessibleAction(ok, 0));
        },
        [&] {
            EXPECT_FALSE(tree().find(dialog));
            answer = find(AccessibleRole::Alert, u"Пользователь выбрал:");
            ASSERT_NE(answer, 0u);
            EXPECT_TRUE(has(answer, AccessibleState::Modal));
            EXPECT_NE(find(AccessibleRole::Label, u"Ok", answer), 0u);
            EXPECT_TRUE(a11y::doAccessibleAction(find(AccessibleRole::PushButton, u"ОК", answer), 0));
        },
    });
    click(find(AccessibleRole::MenuItem, u"О проекте"));
    EXPECT_TRUE(m_steps.empty());
    EXPECT_TRUE(sawEvent(Kind::WindowDestroyed, dialog));
    EXPECT_TRUE(sawEvent(Kind::ChildRemoved, a11y::kAccessibleApplication));
    EXPECT_FALSE(tree().find(answer));
    EXPECT_TRUE(has(frame, AccessibleState::Active));
    EXPECT_TRUE(has(frame, AccessibleState::Sensitive));
    EXPECT_EQ(tree().application().children, std::vector<AccessibleId> {frame});

    whileWaiting({[&] {
        AccessibleId farewell = find(AccessibleRole::Alert, u"Благодарим за игру!");
        ASSERT_NE(farewell, 0u);
        EXPECT_NE(find(AccessibleRole::Label, u"Всего хорошего!", farewell), 0u);
        EXPECT_TRUE(a11y::doAccessibleAction(find(AccessibleRole::PushButton, u"ОК", farewell), 0));
    }});
    click(find(AccessibleRole::MenuItem, u"Выход"));
    EXPECT_TRUE(m_steps.empty());
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    // The loop ended with the quit message; what is published next says the window went.
    a11y::publishAccessibleChanges();
    EXPECT_TRUE(tree().application().children.empty());
    EXPECT_TRUE(sawEvent(Kind::WindowDestroyed, frame));
    EXPECT_EQ(m_client.staleness(), "");
}

TEST_F(AccessibilityTest, RequestsForWhatCannotTakeThemAreRefusedAndChangeNothing)
{
    click(find(AccessibleRole::MenuItem, u"Новая игра"));
    std::vector<AccessibleId> boxes = entries();
    ASSERT_EQ(boxes.size(), 4u);
    AccessibleId frame = find(AccessibleRole::Frame, u"Brantor");
    AccessibleId label = find(AccessibleRole::MenuBar, u"");
    std::u16string overLimit(40000, u'x');
    struct Case {
        const char* what;
        std::function<bool()> request;
    } cases[] = {
        {"an id nothing has", [] { return a11y::doAccessibleAction(0x7777, 0); }},
        {"the application", [] { return a11y::doAccessibleAction(a11y::kAccessibleApplication, 0); }},
        {"an action past the last",
            [&] { return a11y::doAccessibleAction(find(AccessibleRole::PushButton, u"Влево"), 1); }},
        {"a negative action",
            [&] { return a11y::doAccessibleAction(find(AccessibleRole::PushButton, u"Влево"), -1); }},
        {"an action on the frame", [&] { return a11y::doAccessibleAction(frame, 0); }},
        {"an action on the menu bar", [&] { return a11y::doAccessibleAction(label, 0); }},
        {"text for a button",
            [&] { return a11y::setAccessibleText(find(AccessibleRole::PushButton, u"Влево"), u"X"); }},
        {"text past the box's limit", [&] { return a11y::setAccessibleText(boxes[1], overLimit); }},
        {"text with a null", [&] { return a11y::setAccessibleText(boxes[1], std::u16string(u"a\0b", 3)); }},
        {"focus for a menu item",
            [&] { return a11y::focusAccessible(find(AccessibleRole::MenuItem, u"Выход")); }},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.request()) << c.what;
    user::pumpMessages();
    EXPECT_EQ(node(boxes[1]).text, u"S");
    EXPECT_EQ(mainWnd()->m_gameRunning, 0);

    // A request for a window that went before it ran does nothing.
    ASSERT_TRUE(a11y::setAccessibleText(boxes[2], u"Q"));
    ASSERT_TRUE(a11y::doAccessibleAction(find(AccessibleRole::PushButton, u"Вправо"), 0));
    HWND right = mainWnd()->m_rightButton->m_hWnd;
    mainWnd()->m_rightKeyEdit->DestroyWindow();
    ::DestroyWindow(right);
    user::pumpMessages();
    EXPECT_EQ(mainWnd()->m_keys[2], CString(_T("D")));
    EXPECT_FALSE(tree().find(boxes[2]));
    EXPECT_EQ(m_client.staleness(), "");
}

// An action may open a modal loop, so it waits for its turn; no more than a bounded number wait, and
// each is checked again when it runs: a click on a button that a box has since come over does nothing.
TEST_F(AccessibilityTest, ActionsWaitInABoundedQueueAndAreCheckedAgainWhenTheyRun)
{
    click(find(AccessibleRole::MenuItem, u"Новая игра"));
    AccessibleId left = find(AccessibleRole::PushButton, u"Влево");
    int accepted = 0;
    for (int i = 0; i < 300; ++i)
        accepted += a11y::doAccessibleAction(left, 0) ? 1 : 0;
    EXPECT_EQ(accepted, 256);
    user::pumpMessages();
    EXPECT_TRUE(a11y::doAccessibleAction(left, 0)) << "once the program has caught up, it takes more";
    user::pumpMessages();

    // Asked for while the button could take it, run after its window was disabled, as a modal box
    // disables its owner.
    std::vector<AccessibleId> boxes = entries();
    ASSERT_TRUE(a11y::setAccessibleText(boxes[0], u"J"));
    ASSERT_TRUE(a11y::doAccessibleAction(left, 0));
    mainWnd()->EnableWindow(FALSE);
    user::pumpMessages();
    EXPECT_EQ(mainWnd()->m_keys[0], CString(_T("A"))) << "the click waited and found the window disabled";
    mainWnd()->EnableWindow(TRUE);
    ASSERT_TRUE(a11y::doAccessibleAction(left, 0));
    mainWnd()->m_leftButton->ShowWindow(SW_HIDE);
    user::pumpMessages();
    EXPECT_EQ(mainWnd()->m_keys[0], CString(_T("A"))) << "the click waited and found the button hidden";
    mainWnd()->m_leftButton->ShowWindow(SW_SHOW);
    click(left);
    EXPECT_EQ(mainWnd()->m_keys[0], CString(_T("J")));
}

// An edit answers with what it did: an insertion wider than the box lets in is not made, and a read
// right after any edit finds the text the edit left.
TEST_F(AccessibilityTest, EditsAnswerWithWhatTheyDid)
{
    click(find(AccessibleRole::MenuItem, u"Новая игра"));
    std::vector<AccessibleId> boxes = entries();
    a11y::AccessibleTextEdit wide;
    wide.kind = a11y::AccessibleTextEdit::Kind::Replace;
    wide.start = 0;
    wide.end = 0;
    wide.text = u"WWWWWWWWWWWWWWWWWWWW"; // under the box's limit, wider than the box
    EXPECT_FALSE(a11y::editAccessibleText(boxes[0], wide));
    EXPECT_EQ(node(boxes[0]).text, u"A");
    EXPECT_EQ(mainWnd()->m_leftKeyEdit->GetWindowTextLength(), 1);

    a11y::AccessibleTextEdit insert;
    insert.kind = a11y::AccessibleTextEdit::Kind::Replace;
    insert.text = u"K";
    a11y::AccessibleTextEdit erase;
    erase.kind = a11y::AccessibleTextEdit::Kind::Delete;
    erase.start = 0;
    erase.end = 1;
    int stale = 0;
    for (int round = 0; round < 1000; ++round) {
        ASSERT_TRUE(a11y::editAccessibleText(boxes[0], insert)) << round;
        stale += node(boxes[0]).text == u"KA" ? 0 : 1;
        ASSERT_TRUE(a11y::editAccessibleText(boxes[0], erase)) << round;
        stale += node(boxes[0]).text == u"A" ? 0 : 1;
    }
    EXPECT_EQ(stale, 0);
    user::pumpMessages();
    EXPECT_EQ(m_client.staleness(), "");
}

} // namespace
