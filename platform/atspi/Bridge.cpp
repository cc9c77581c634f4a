#include "Bridge.h"

#include "BusWaiter.h"
#include "Dispatcher.h"
#include "Events.h"
#include "SdBusMessage.h"

#include <ctime>
#include <systemd/sd-bus.h>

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
        for (const Signal& s : signalsFor(events, m_dispatcher, m_filter)) {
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
        for (sd_bus* bus : {m_session, m_bus}) {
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
        m_bus = sd_bus_close_unref(m_bus);
        m_dispatcher.setBusName({});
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
