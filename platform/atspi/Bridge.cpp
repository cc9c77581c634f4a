#include "Bridge.h"

#include "BusWaiter.h"
#include "Dispatcher.h"
#include "Events.h"
#include "KeystrokeRelay.h"
#include "SdBusMessage.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
#include <unistd.h>
#include <vector>

namespace atspi {

namespace {

constexpr char kRegistryName[] = "org.a11y.atspi.Registry";
constexpr char kRegistryPath[] = "/org/a11y/atspi/registry";
constexpr char kRegistryInterface[] = "org.a11y.atspi.Registry";
constexpr char kLauncherName[] = "org.a11y.Bus";

// Who owns a name, as the bus tells every connection that asks to hear it.
constexpr char kNameOwnerChanged[]
    = "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
      "interface='org.freedesktop.DBus',member='NameOwnerChanged'";

constexpr char16_t kWindowClass[] = u"BrantorAccessibilityBridge";
// Posted to the bridge's window by its thread when a bus has something.
constexpr UINT kServeMessage = WM_USER + 1;
// The bus work that did not fit in a turn goes on when the loop has taken input and painted.
constexpr UINT_PTR kServeTimer = 1;
// The bus's share of one turn of the message loop: a flood of calls waits, the player's keys do not.
constexpr auto kTurn = std::chrono::milliseconds(4);
// A screen reader asks its next question within this time of the last answer: longer is a pause.
constexpr auto kPause = std::chrono::milliseconds(2);
// The releases of a screen reader's own keys wait on this timer: at least as long as a person holds a
// key they tap, then for a pause in the reader's questions, and no longer than kLongestHold.
constexpr UINT_PTR kReleaseTimer = 2;
constexpr auto kShortestHold = std::chrono::milliseconds(100);
constexpr auto kLongestHold = std::chrono::milliseconds(500);
// No object of the program has a longer path: a longer one is refused before it is looked up.
constexpr std::size_t kLongestPath = 256;

class Bridge;
Bridge* g_bridge = nullptr; // the one whose keyboard hook runs

class Bridge final : public a11y::AccessibilityListener {
public:
    Bridge() = default;

    ~Bridge() override
    {
        if (m_hook)
            UnhookWindowsHookEx(m_hook);
        if (g_bridge == this)
            g_bridge = nullptr;
        m_waiter.reset(); // the thread ends before the buses it waits on, and before the window
        dropAccessibilityBus();
        dropSessionBus();
        if (m_window)
            DestroyWindow(m_window);
    }

    // Asks the session bus for the accessibility bus's address, and to be told when its launcher
    // changes, without waiting for the answers. Where there is no session bus, nothing more is done: no
    // thread, no descriptor, no hook.
    bool start()
    {
        if (sd_bus_open_user(&m_session) < 0)
            return false;
        if (!makeWindow()) {
            dropSessionBus();
            return false;
        }
        HWND window = m_window;
        m_waiter = std::make_unique<BusWaiter>([window] { PostMessageW(window, kServeMessage, 0, 0); });
        if (!m_waiter->running()) {
            dropSessionBus();
            return false;
        }
        std::string launcher = std::string(kNameOwnerChanged) + ",arg0='" + kLauncherName + "'";
        if (sd_bus_add_match_async(
                m_session, nullptr, launcher.c_str(), &Bridge::onLauncherChanged, nullptr, this)
                < 0
            || !askForAddress(true)) {
            dropSessionBus();
            return false;
        }
        g_bridge = this;
        m_hook = SetWindowsHookExW(WH_KEYBOARD_LL, &Bridge::keyboardHook, GetModuleHandleW(nullptr), 0);
        arm();
        return true;
    }

    void accessibleEvents(std::span<const a11y::AccessibleEvent> events) override
    {
        if (!m_bus || m_dispatcher.busName().empty())
            return;
        send(events);
        arm(); // what could not be written at once waits for the descriptor
    }

    // What waits on both buses and the clients' own connections, as much as the turn allows, then the
    // wait again. A turn is the bus work done with no pause between: once it is used up, the rest goes
    // on after the loop's input and painting (the serve timer), since a call that comes at once would
    // otherwise be served before them again and again. What changed since the last publish goes out
    // first, so that no answer runs ahead of the events before it.
    void woken()
    {
        auto start = std::chrono::steady_clock::now();
        if (start - m_lastServed > kTurn)
            m_served = {}; // the loop has had its time meanwhile
        a11y::publishAccessibleChanges();
        auto until = start + (kTurn - m_served);
        bool more = serve(m_session, true, until);
        more = serve(m_bus, false, until) || more;
        if (m_sessionDone)
            dropSessionBus();
        acceptPeers();
        more = servePeers(until) || more;
        m_lastServed = std::chrono::steady_clock::now();
        m_served += m_lastServed - start;
        if ((more || m_served >= kTurn) && m_window && SetTimer(m_window, kServeTimer, 0, nullptr)) {
            m_paced = true;
            return;
        }
        // All that waited is answered: the next question of a screen reader may be waited for a moment.
        // That wait ends at the first pause, or once a key or a button waits, and it is not counted in
        // the turn, which would otherwise hold each burst of questions back by a timer's period.
        lingerForCalls();
        m_lastServed = std::chrono::steady_clock::now();
        arm();
    }

private:
    // A message-only window of its own: the bridge's thread posts to it, and its turn in the message
    // loop serves the buses, never inside another window's handling.
    bool makeWindow()
    {
        WNDCLASSW wc {};
        wc.lpfnWndProc = &Bridge::windowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kWindowClass;
        RegisterClassW(&wc); // the window system keeps it until it shuts down
        m_window = CreateWindowExW(
            0, kWindowClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (m_window)
            SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return m_window != nullptr;
    }

    static LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Bridge*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_TIMER && wParam == kReleaseTimer) {
            if (self)
                self->sendReleasesAtPause();
            else
                KillTimer(hwnd, kReleaseTimer);
            return 0;
        }
        if (message == WM_TIMER && wParam == kServeTimer) {
            KillTimer(hwnd, kServeTimer);
            if (self) {
                self->m_paced = false;
                self->m_served = {}; // timers come when input and painting are done
                self->woken();
            }
            return 0;
        }
        if (message != kServeMessage)
            return DefWindowProcW(hwnd, message, wParam, lParam);
        if (self && !self->m_paced)
            self->woken();
        return 0;
    }

    // True when the bus has more than the turn had time for.
    bool serve(sd_bus* bus, bool session, std::chrono::steady_clock::time_point until)
    {
        while (bus) {
            int r = sd_bus_process(bus, nullptr);
            if (r < 0) {
                // The bus went away, or broke its protocol: the program goes on without it.
                if (session) {
                    m_sessionDone = true;
                } else {
                    dropAccessibilityBus();
                    askForAddress(false); // the launcher may have a new bus
                }
                return false;
            }
            if (r == 0)
                return false;
            if (std::chrono::steady_clock::now() >= until)
                return true;
            bus = session ? m_session : m_bus;
        }
        return false;
    }

    void arm()
    {
        if (m_paced || !m_waiter)
            return; // the timer serves the buses next
        std::vector<pollfd> fds;
        std::uint64_t deadline = UINT64_MAX;
        std::vector<sd_bus*> buses {m_session, m_bus};
        buses.insert(buses.end(), m_peers.begin(), m_peers.end());
        for (sd_bus* bus : buses) {
            if (!bus)
                continue;
            int fd = sd_bus_get_fd(bus);
            int events = sd_bus_get_events(bus);
            std::uint64_t until = UINT64_MAX;
            if (fd < 0 || events < 0)
                continue;
            fds.push_back({fd, static_cast<short>(events), 0});
            if (sd_bus_get_timeout(bus, &until) >= 0)
                deadline = std::min(deadline, until);
        }
        if (m_listener >= 0)
            fds.push_back({m_listener, POLLIN, 0});
        if (fds.empty()) {
            m_waiter->disarm();
            return;
        }
        int timeoutMs = -1;
        if (deadline != UINT64_MAX) {
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::uint64_t nowUs = static_cast<std::uint64_t>(now.tv_sec) * 1000000
                + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
            timeoutMs = deadline <= nowUs
                ? 0
                : static_cast<int>(std::min<std::uint64_t>((deadline - nowUs + 999) / 1000, INT32_MAX));
        }
        m_waiter->arm(std::move(fds), timeoutMs);
    }

    void dropSessionBus()
    {
        m_session = sd_bus_close_unref(m_session);
        m_sessionDone = false;
    }

    void dropAccessibilityBus()
    {
        closePeers();
        m_bus = sd_bus_close_unref(m_bus);
        m_address.clear();
        m_dispatcher.setBusName({});
        m_dispatcher.cache().drop();
        registryGone();
    }

    // Clients may call the program over a connection of their own, as toolkits offer it: each call
    // then goes straight to the program and back, not through the bus's daemon twice, and a screen
    // reader's many questions at each event are answered in about half the time. The socket lies in a
    // folder of the user's runtime folder that only the user may enter; without one, there is none.
    void listenForPeers()
    {
        closePeers();
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return;
        std::string folder = std::string(runtime) + "/brantor-atspi-XXXXXX";
        if (!mkdtemp(folder.data()))
            return;
        m_peerFolder = folder;
        std::string path = folder + "/socket";
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) {
            closePeers();
            return;
        }
        path.copy(address.sun_path, path.size());
        m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || listen(m_listener, 16) != 0) {
            closePeers();
            return;
        }
        m_dispatcher.setPeerAddress("unix:path=" + path);
    }

    void acceptPeers()
    {
        while (m_listener >= 0) {
            int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                return;
            sd_bus* peer = nullptr;
            sd_id128_t id;
            if (m_peers.size() >= kMostPeers || sd_bus_new(&peer) < 0) {
                close(fd);
                continue;
            }
            if (sd_id128_randomize(&id) < 0 || sd_bus_set_fd(peer, fd, fd) < 0
                || sd_bus_set_server(peer, 1, id) < 0 || sd_bus_set_trusted(peer, 1) < 0
                || sd_bus_add_fallback(peer, nullptr, "/org/a11y/atspi", &Bridge::onCall, this) < 0
                || sd_bus_start(peer) < 0) {
                sd_bus_close_unref(peer); // closes the descriptor it was given
                continue;
            }
            m_peers.push_back(peer);
        }
    }

    // True when the clients' own connections have more than the turn had time for.
    bool servePeers(std::chrono::steady_clock::time_point until)
    {
        bool more = false;
        for (auto it = m_peers.begin(); it != m_peers.end();) {
            if (servePeer(*it, until, more)) {
                ++it;
            } else {
                sd_bus_close_unref(*it);
                it = m_peers.erase(it);
            }
        }
        return more;
    }

    // A screen reader asks its questions one at a time, each a fraction of a millisecond after the
    // last answer; woken through the message loop for each, the program would spend as long again on
    // every wake as on the answer. So after a call has been answered, the next is waited for here a
    // little while, on the buses themselves, and answered at once: at most a few milliseconds in all,
    // well inside a frame, and only while calls keep coming.
    void lingerForCalls()
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4);
        // A key or a click ends it too: the player comes before the next question.
        while (m_calls > 0 && std::chrono::steady_clock::now() < until && !GetInputState()) {
            m_calls = 0;
            std::vector<pollfd> fds;
            std::vector<sd_bus*> buses {m_bus};
            buses.insert(buses.end(), m_peers.begin(), m_peers.end());
            for (sd_bus* bus : buses) {
                int fd = bus ? sd_bus_get_fd(bus) : -1;
                int events = bus ? sd_bus_get_events(bus) : -1;
                if (fd >= 0 && events >= 0)
                    fds.push_back({fd, static_cast<short>(events), 0});
            }
            if (fds.empty() || poll(fds.data(), fds.size(), static_cast<int>(kPause.count())) <= 0)
                return;
            a11y::publishAccessibleChanges();
            bool more = serve(m_bus, false, until);
            if (servePeers(until) || more)
                return; // the next wake takes the rest, after the loop's input
        }
    }

    // False once the peer has gone; more set when it has more than the turn had time for.
    static bool servePeer(sd_bus* peer, std::chrono::steady_clock::time_point until, bool& more)
    {
        for (;;) {
            int r = sd_bus_process(peer, nullptr);
            if (r < 0)
                return false;
            if (r == 0)
                return true;
            if (std::chrono::steady_clock::now() >= until) {
                more = true;
                return true;
            }
        }
    }

    void closePeers()
    {
        for (sd_bus* peer : m_peers)
            sd_bus_close_unref(peer);
        m_peers.clear();
        if (m_listener >= 0)
            close(m_listener);
        m_listener = -1;
        m_dispatcher.setPeerAddress({});
        if (!m_peerFolder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_peerFolder, ignored);
            m_peerFolder.clear();
        }
    }

    static Bridge& of(void* userdata) { return *static_cast<Bridge*>(userdata); }

    // Asks the launcher where the accessibility bus is; at start it may start the launcher, as toolkits
    // do, later it only asks one that runs.
    bool askForAddress(bool mayStartLauncher)
    {
        sd_bus_message* m = nullptr;
        int r = m_session ? sd_bus_message_new_method_call(
                    m_session, &m, kLauncherName, "/org/a11y/bus", "org.a11y.Bus", "GetAddress")
                          : -1;
        if (r >= 0)
            r = sd_bus_message_set_auto_start(m, mayStartLauncher ? 1 : 0);
        if (r >= 0)
            r = sd_bus_call_async(m_session, nullptr, m, &Bridge::onAddress, this, 0);
        sd_bus_message_unref(m);
        return r >= 0;
    }

    // A launcher came (or went) on the session bus: a new one has a new accessibility bus.
    static int onLauncherChanged(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        const char* name = nullptr;
        const char* before = nullptr;
        const char* after = nullptr;
        if (sd_bus_message_read(m, "sss", &name, &before, &after) >= 0 && after && *after)
            of(userdata).askForAddress(false);
        return 0;
    }

    // The session bus's answer: the accessibility bus's address, where the program connects, unless it
    // is there already.
    static int onAddress(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        Bridge& self = of(userdata);
        const char* address = nullptr;
        if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "s", &address) < 0
            || !address || !*address || (self.m_bus && self.m_address == address))
            return 0;
        self.dropAccessibilityBus();
        sd_bus* bus = nullptr;
        if (sd_bus_new(&bus) < 0)
            return 0;
        std::string ownerChanges = kNameOwnerChanged;
        // Every caller is served alike, so sd-bus need not ask the bus who each one is.
        if (sd_bus_set_address(bus, address) < 0 || sd_bus_set_bus_client(bus, 1) < 0
            || sd_bus_set_trusted(bus, 1) < 0
            || sd_bus_add_filter(bus, nullptr, &Bridge::onIncoming, &self) < 0
            || sd_bus_add_fallback(bus, nullptr, "/org/a11y/atspi", &Bridge::onCall, &self) < 0
            || sd_bus_start(bus) < 0
            || sd_bus_match_signal_async(bus, nullptr, nullptr, kRegistryPath, kRegistryInterface,
                   "EventListenerRegistered", &Bridge::onListenerRegistered, nullptr, &self)
                < 0
            || sd_bus_match_signal_async(bus, nullptr, nullptr, kRegistryPath, kRegistryInterface,
                   "EventListenerDeregistered", &Bridge::onListenerDeregistered, nullptr, &self)
                < 0
            || sd_bus_match_signal_async(bus, nullptr, nullptr, kControllerPath, kListenerInterface,
                   "KeystrokeListenerRegistered", &Bridge::onKeystrokeListenerRegistered, nullptr, &self)
                < 0
            || sd_bus_match_signal_async(bus, nullptr, nullptr, kControllerPath, kListenerInterface,
                   "KeystrokeListenerDeregistered", &Bridge::onKeystrokeListenerDeregistered, nullptr, &self)
                < 0
            || sd_bus_add_match_async(
                   bus, nullptr, ownerChanges.c_str(), &Bridge::onOwnerChanged, &Bridge::onConnected, &self)
                < 0) {
            sd_bus_close_unref(bus);
            return 0;
        }
        self.m_bus = bus;
        self.m_address = address;
        self.m_filter.listenForAll();
        return 0;
    }

    // The matches are in place and the program has its name on the accessibility bus: it embeds itself
    // in the registry's desktop, starting the registry if it is not running.
    static int onConnected(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        Bridge& self = of(userdata);
        const char* name = nullptr;
        if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_get_unique_name(self.m_bus, &name) < 0
            || !name)
            return 0;
        self.m_dispatcher.setBusName(name);
        self.listenForPeers();
        self.embed();
        return 0;
    }

    // What a registry needs of the program, and what it says of its listeners, once for each registry.
    void embed()
    {
        const std::string& name = m_dispatcher.busName();
        if (!m_bus || name.empty())
            return;
        m_filter.listenForAll();
        m_keys.forget();
        m_embedding = true;
        m_embeddingWith = m_registryOwner;
        sd_bus_call_method_async(m_bus, nullptr, kRegistryName, kRegistryPath, kRegistryInterface,
            "GetRegisteredEvents", &Bridge::onRegisteredEvents, this, "");
        sd_bus_call_method_async(m_bus, nullptr, kRegistryName, kControllerPath, kControllerInterface,
            "GetKeystrokeListeners", &Bridge::onKeystrokeListeners, this, "");
        sd_bus_call_method_async(m_bus, nullptr, kRegistryName, "/org/a11y/atspi/accessible/root",
            "org.a11y.atspi.Socket", "Embed", &Bridge::onEmbedded, this, "(so)", name.c_str(), kRootPath);
    }

    // On the desktop now: a screen reader hears of the active window and the focus, as when the window
    // is activated later.
    static int onEmbedded(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        Bridge& self = of(userdata);
        self.m_embedding = false;
        if (sd_bus_message_is_method_error(reply, nullptr)) {
            // The registry it went to is gone; a new one has come meanwhile.
            if (!self.m_registryOwner.empty() && self.m_registryOwner != self.m_embeddingWith)
                self.embed();
            return 0;
        }
        if (const char* sender = sd_bus_message_get_sender(reply))
            self.m_registryOwner = sender;
        self.announce();
        return 0;
    }

    void announce()
    {
        a11y::publishAccessibleChanges();
        const a11y::AccessibleTree& tree = a11y::accessibleTree();
        std::vector<a11y::AccessibleEvent> events;
        auto event = [&](a11y::AccessibleEvent::Kind kind, a11y::AccessibleId id,
                         a11y::AccessibleState state = a11y::AccessibleState::Count) {
            a11y::AccessibleEvent e;
            e.kind = kind;
            e.node = id;
            e.state = state;
            e.on = true;
            events.push_back(e);
        };
        using Kind = a11y::AccessibleEvent::Kind;
        for (a11y::AccessibleId id : tree.application().children) {
            const a11y::AccessibleNode* node = tree.find(id);
            if (node && node->states.has(a11y::AccessibleState::Active)) {
                event(Kind::StateChanged, id, a11y::AccessibleState::Active);
                event(Kind::WindowActivated, id);
            }
        }
        if (tree.find(tree.focused())) {
            event(Kind::StateChanged, tree.focused(), a11y::AccessibleState::Focused);
            event(Kind::Focus, tree.focused());
        }
        send(events);
        arm();
    }

    void send(std::span<const a11y::AccessibleEvent> events)
    {
        std::vector<Signal> signals = signalsFor(events, m_dispatcher, m_filter);
        // Then what keeps the clients' caches right, whatever they listen for.
        std::vector<Signal> cache
            = m_dispatcher.cache().update(a11y::accessibleTree(), m_dispatcher.busName());
        signals.insert(
            signals.end(), std::make_move_iterator(cache.begin()), std::make_move_iterator(cache.end()));
        for (const Signal& s : signals) {
            sd_bus_message* m = nullptr;
            if (sd_bus_message_new_signal(m_bus, &m, s.path.c_str(), s.interface.c_str(), s.member.c_str())
                    >= 0
                && appendValues(m, s.values) >= 0)
                sd_bus_send(m_bus, m, nullptr);
            sd_bus_message_unref(m);
        }
    }

    void registryGone()
    {
        m_registryOwner.clear();
        m_keys.forget();
    }

    // A name changed hands on the accessibility bus: the registry's (a new registry has no desktop with
    // the program on it yet), or a keystroke listener's connection that went.
    static int onOwnerChanged(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        Bridge& self = of(userdata);
        const char* name = nullptr;
        const char* before = nullptr;
        const char* after = nullptr;
        if (sd_bus_message_read(m, "sss", &name, &before, &after) < 0 || !name || !after)
            return 0;
        if (std::string_view(name) != kRegistryName) {
            if (!*after)
                self.m_keys.nameGone(name);
            return 0;
        }
        if (!*after) {
            self.registryGone();
        } else if (self.m_registryOwner != after) {
            self.m_registryOwner = after;
            // An embedding under way reaches the new registry, or fails and is sent again.
            if (!self.m_embedding)
                self.embed();
        }
        return 0;
    }

    static int onRegisteredEvents(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        Bridge& self = of(userdata);
        if (sd_bus_message_is_method_error(reply, nullptr)
            || sd_bus_message_enter_container(reply, 'a', "(ss)") < 0)
            return 0;
        std::vector<std::pair<std::string, std::string>> registrations;
        const char* listener = nullptr;
        const char* event = nullptr;
        while (sd_bus_message_read(reply, "(ss)", &listener, &event) > 0)
            registrations.emplace_back(listener, event);
        self.m_filter.replace(std::move(registrations));
        return 0;
    }

    static int onListenerRegistered(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        const char* listener = nullptr;
        const char* event = nullptr;
        if (sd_bus_message_read(m, "ss", &listener, &event) >= 0)
            of(userdata).m_filter.add(listener, event);
        return 0;
    }

    static int onListenerDeregistered(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        const char* listener = nullptr;
        const char* event = nullptr;
        if (sd_bus_message_read(m, "ss", &listener, &event) >= 0)
            of(userdata).m_filter.remove(listener, event);
        return 0;
    }

    static int onKeystrokeListeners(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        Bridge& self = of(userdata);
        self.m_keys.replace(self.m_bus, reply);
        return 0;
    }

    static int onKeystrokeListenerRegistered(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        of(userdata).m_keys.registered(m);
        return 0;
    }

    static int onKeystrokeListenerDeregistered(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        of(userdata).m_keys.deregistered(m);
        return 0;
    }

    // Every key from the keyboard, before the program acts on it: a key a screen reader consumes is
    // its own.
    static LRESULT keyboardHook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION && g_bridge
            && g_bridge->keyConsumed(wParam, *reinterpret_cast<KBDLLHOOKSTRUCT*>(lParam)))
            return 1;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    bool keyConsumed(WPARAM message, const KBDLLHOOKSTRUCT& key)
    {
        if (!m_bus || m_registryOwner.empty() || !m_keys.anyoneListens())
            return false;
        bool held = m_keys.holdsReleases();
        KeystrokeRelay::Outcome outcome = m_keys.relay(m_bus, message, key, m_peers);
        if (outcome == KeystrokeRelay::Outcome::BusLost) {
            dropAccessibilityBus();
            askForAddress(false);
        }
        if (!held && m_keys.holdsReleases()) {
            m_holdingSince = std::chrono::steady_clock::now();
            if (!m_window || !SetTimer(m_window, kReleaseTimer, 0, nullptr))
                m_keys.sendHeld(m_bus);
        }
        arm(); // what came while the key waited is served next
        return outcome == KeystrokeRelay::Outcome::Consumed;
    }

    // The releases of a screen reader's own keys go once it has had time to begin its command and has
    // paused in its questions, or once they have waited long enough for a reader that does not pause.
    // The next key takes them sooner (KeystrokeRelay).
    void sendReleasesAtPause()
    {
        auto now = std::chrono::steady_clock::now();
        bool due = now - m_holdingSince >= kLongestHold
            || (now - m_holdingSince >= kShortestHold && now - m_lastCall >= kPause);
        if (m_keys.holdsReleases() && !due)
            return; // the timer goes on
        if (m_window)
            KillTimer(m_window, kReleaseTimer);
        m_keys.sendHeld(m_bus);
    }

    // Before anything else sees a call: one for a path no object of the program can have is refused at
    // once, before sd-bus looks its prefixes up one by one.
    static int onIncoming(sd_bus_message* m, void*, sd_bus_error*)
    {
        const char* path = sd_bus_message_get_path(m);
        if (!sd_bus_message_is_method_call(m, nullptr, nullptr) || !path
            || std::char_traits<char>::length(path) <= kLongestPath)
            return 0;
        sd_bus_reply_method_errorf(m, kInvalidArgs, "the object path is longer than %zu bytes", kLongestPath);
        return 1;
    }

    // A call to one of the program's objects.
    static int onCall(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        Bridge& self = of(userdata);
        if (!sd_bus_message_is_method_call(m, nullptr, nullptr))
            return 0;
        ++self.m_calls;
        self.m_lastCall = std::chrono::steady_clock::now();
        std::string why;
        std::optional<Call> call = readCall(m, &why);
        Reply reply = call ? self.m_dispatcher.handle(*call) : Reply {kInvalidArgs, why, {}};
        if (!reply.error.empty())
            return sd_bus_reply_method_errorf(m, reply.error.c_str(), "%s", reply.message.c_str());
        sd_bus_message* out = nullptr;
        int r = sd_bus_message_new_method_return(m, &out);
        if (r >= 0)
            r = appendValues(out, reply.values);
        if (r >= 0)
            r = sd_bus_send(nullptr, out, nullptr);
        sd_bus_message_unref(out);
        return r < 0
            ? sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.Failed", "the answer cannot be sent")
            : 1;
    }

    HWND m_window = nullptr;
    HHOOK m_hook = nullptr;
    std::unique_ptr<BusWaiter> m_waiter;
    bool m_paced = false; // the serve timer is set: the bus waits for its turn
    std::chrono::steady_clock::duration m_served {}; // bus work of the turn so far
    std::chrono::steady_clock::time_point m_lastServed; // when the bus work last paused
    sd_bus* m_session = nullptr;
    bool m_sessionDone = false;
    sd_bus* m_bus = nullptr;
    std::string m_address;
    std::string m_registryOwner; // the registry's connection, once known
    bool m_embedding = false;
    std::string m_embeddingWith; // the registry as it was known when the embedding was sent
    // Clients' own connections: the socket they connect to, its folder, and one bus for each.
    static constexpr std::size_t kMostPeers = 16;
    int m_listener = -1;
    std::string m_peerFolder;
    std::vector<sd_bus*> m_peers;
    int m_calls = 0; // answered since the last look
    std::chrono::steady_clock::time_point m_lastCall; // when the last call came
    std::chrono::steady_clock::time_point m_holdingSince; // when the first of the releases held came
    Dispatcher m_dispatcher;
    EventFilter m_filter;
    KeystrokeRelay m_keys;
};

} // namespace

std::unique_ptr<a11y::AccessibilityListener> makeBridge()
{
    auto bridge = std::make_unique<Bridge>();
    if (!bridge->start())
        return nullptr;
    return bridge;
}

} // namespace atspi
