#include "Bridge.h"

#include "BusWaiter.h"
#include "Dispatcher.h"
#include "Events.h"
#include "SdBusMessage.h"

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

constexpr char16_t kWindowClass[] = u"BrantorAccessibilityBridge";
// Posted to the bridge's window by its thread when a bus has something.
constexpr UINT kServeMessage = WM_USER + 1;

class Bridge final : public a11y::AccessibilityListener {
public:
    Bridge() = default;

    ~Bridge() override
    {
        m_waiter.reset(); // the thread ends before the buses it waits on, and before the window
        dropAccessibilityBus();
        dropSessionBus();
        if (m_window)
            DestroyWindow(m_window);
    }

    // Asks the session bus for the accessibility bus's address, without waiting for the answer. Where
    // there is no session bus, nothing more is done: no thread, no descriptor.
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
        if (sd_bus_call_method_async(m_session, nullptr, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                "GetAddress", &Bridge::onAddress, this, "")
            < 0) {
            dropSessionBus();
            return false;
        }
        arm();
        return true;
    }

    void accessibleEvents(std::span<const a11y::AccessibleEvent> events) override
    {
        if (!m_bus || m_dispatcher.busName().empty())
            return;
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
        arm(); // what could not be written at once waits for the descriptor
    }

    // Everything waiting on both buses, then the wait again. What changed since the last publish goes
    // out first, so that no answer runs ahead of the events before it.
    void woken()
    {
        a11y::publishAccessibleChanges();
        serve(m_session, true);
        serve(m_bus, false);
        if (m_sessionDone)
            dropSessionBus();
        acceptPeers();
        servePeers();
        lingerForCalls();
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
        if (message != kServeMessage)
            return DefWindowProcW(hwnd, message, wParam, lParam);
        if (auto* self = reinterpret_cast<Bridge*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            self->woken();
        return 0;
    }

    void serve(sd_bus* bus, bool session)
    {
        while (bus) {
            int r = sd_bus_process(bus, nullptr);
            if (r < 0) {
                // The bus went away, or broke its protocol: the program goes on without it.
                if (session)
                    m_sessionDone = true;
                else
                    dropAccessibilityBus();
                return;
            }
            if (r == 0)
                return;
            bus = session ? m_session : m_bus;
        }
    }

    void arm()
    {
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
        m_dispatcher.setBusName({});
        m_dispatcher.cache().drop();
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

    void servePeers()
    {
        for (auto it = m_peers.begin(); it != m_peers.end();) {
            if (servePeer(*it)) {
                ++it;
            } else {
                sd_bus_close_unref(*it);
                it = m_peers.erase(it);
            }
        }
    }

    // A screen reader asks its questions one at a time, each a fraction of a millisecond after the
    // last answer; woken through the message loop for each, the program would spend as long again on
    // every wake as on the answer. So after a call has been answered, the next is waited for here a
    // little while, on the buses themselves, and answered at once: at most a few milliseconds in all,
    // well inside a frame, and only while calls keep coming.
    void lingerForCalls()
    {
        constexpr int kIdleMs = 2; // longer than a screen reader's pause between two questions
        constexpr std::uint64_t kMostUs = 4000;
        std::uint64_t start = nowUs();
        while (m_calls > 0 && nowUs() - start < kMostUs) {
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
            if (fds.empty() || poll(fds.data(), fds.size(), kIdleMs) <= 0)
                return;
            a11y::publishAccessibleChanges();
            serve(m_bus, false);
            servePeers();
        }
    }

    static std::uint64_t nowUs()
    {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<std::uint64_t>(now.tv_sec) * 1000000
            + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
    }

    // False once the peer has gone.
    static bool servePeer(sd_bus* peer)
    {
        for (;;) {
            int r = sd_bus_process(peer, nullptr);
            if (r < 0)
                return false;
            if (r == 0)
                return true;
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

    // The session bus's answer: the accessibility bus's address, where the program connects.
    static int onAddress(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        Bridge& self = of(userdata);
        self.m_sessionDone = true; // it is not needed any more
        const char* address = nullptr;
        if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "s", &address) < 0
            || !address || !*address)
            return 0;
        sd_bus* bus = nullptr;
        if (sd_bus_new(&bus) < 0)
            return 0;
        // Every caller is served alike, so sd-bus need not ask the bus who each one is.
        if (sd_bus_set_address(bus, address) < 0 || sd_bus_set_bus_client(bus, 1) < 0
            || sd_bus_set_trusted(bus, 1) < 0
            || sd_bus_add_fallback(bus, nullptr, "/org/a11y/atspi", &Bridge::onCall, &self) < 0
            || sd_bus_start(bus) < 0
            || sd_bus_match_signal_async(bus, nullptr, nullptr, kRegistryPath, kRegistryInterface,
                   "EventListenerRegistered", &Bridge::onListenerRegistered, &Bridge::onConnected, &self)
                < 0
            || sd_bus_match_signal_async(bus, nullptr, nullptr, kRegistryPath, kRegistryInterface,
                   "EventListenerDeregistered", &Bridge::onListenerDeregistered, nullptr, &self)
                < 0) {
            sd_bus_close_unref(bus);
            return 0;
        }
        self.m_bus = bus;
        self.m_filter.listenForAll();
        return 0;
    }

    // The first answer on the accessibility bus: the program has its name there and embeds itself.
    static int onConnected(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        Bridge& self = of(userdata);
        const char* name = nullptr;
        if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_get_unique_name(self.m_bus, &name) < 0
            || !name)
            return 0;
        self.m_dispatcher.setBusName(name);
        self.listenForPeers();
        sd_bus_call_method_async(self.m_bus, nullptr, kRegistryName, kRegistryPath, kRegistryInterface,
            "GetRegisteredEvents", &Bridge::onRegisteredEvents, &self, "");
        sd_bus_call_method_async(self.m_bus, nullptr, kRegistryName, "/org/a11y/atspi/accessible/root",
            "org.a11y.atspi.Socket", "Embed", nullptr, &self, "(so)", name, kRootPath);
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

    // A call to one of the program's objects.
    static int onCall(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        Bridge& self = of(userdata);
        if (!sd_bus_message_is_method_call(m, nullptr, nullptr))
            return 0;
        ++self.m_calls;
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
    std::unique_ptr<BusWaiter> m_waiter;
    sd_bus* m_session = nullptr;
    bool m_sessionDone = false;
    sd_bus* m_bus = nullptr;
    // Clients' own connections: the socket they connect to, its folder, and one bus for each.
    static constexpr std::size_t kMostPeers = 16;
    int m_listener = -1;
    std::string m_peerFolder;
    std::vector<sd_bus*> m_peers;
    int m_calls = 0; // answered since the last look
    Dispatcher m_dispatcher;
    EventFilter m_filter;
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
