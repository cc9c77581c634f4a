#pragma once

// A desktop's accessibility buses with a stand-in for their services, for the bridge's tests and
// benchmarks: a session bus with the bus launcher's name (org.a11y.Bus, which tells the address of the
// accessibility bus), and an accessibility bus with the registry's (org.a11y.atspi.Registry: its
// desktop's Embed, the registered events, the device event controller with its keystroke listeners).
// Both buses are real dbus-daemons of the test's own; the services answer from a thread of their own, as
// other processes would. The registry can be restarted, and the accessibility bus replaced by a new one.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace test {

// A dbus-daemon of the test's own, in a folder of its own, until the object goes.
class PrivateBus {
public:
    explicit PrivateBus(const std::string& folder)
    {
        std::filesystem::create_directories(folder);
        m_socket = folder + "/bus";
        std::filesystem::remove(m_socket);
        m_address = "unix:path=" + m_socket;
        std::string addressArg = "--address=" + m_address;
        std::string log = folder + "/daemon.log";
        const char* argv[]
            = {"dbus-daemon", "--session", "--nofork", "--nopidfile", addressArg.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 2, 1);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The socket is there once bound, and takes connections once the daemon listens.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_pid > 0 && !m_listening && std::chrono::steady_clock::now() < until) {
            m_listening = takesConnections();
            if (!m_listening)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~PrivateBus() { stop(); }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool running() const { return m_pid > 0 && m_listening; }
    const std::string& address() const { return m_address; }

    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        std::error_code ignored;
        std::filesystem::remove(m_socket, ignored);
    }

private:
    bool takesConnections() const
    {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_socket.c_str());
        bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            close(fd);
        return ok;
    }

    pid_t m_pid = -1;
    bool m_listening = false;
    std::string m_socket;
    std::string m_address;
};

// A key as the registry's device event controller was told of it.
struct ToldKey {
    std::uint32_t type = 0;
    std::int32_t keysym = 0;
    std::int16_t keycode = 0;
    std::int16_t modifiers = 0;
    std::int32_t timestamp = 0;
    std::string text;
    bool isText = false;
};

// A signal of the program, as a client hears it.
struct HeardSignal {
    std::string sender;
    std::string path;
    std::string interface;
    std::string member;
    std::string detail;
};

class FakeDesktop {
public:
    FakeDesktop()
    {
        char folder[] = "/tmp/brantor-fake-desktop-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_folder = folder;
        m_session = std::make_unique<PrivateBus>(m_folder + "/session");
        m_accessibility = std::make_unique<PrivateBus>(m_folder + "/a11y-0");
        if (!m_session->running() || !m_accessibility->running())
            return;
        m_thread = std::thread([this] { run(); });
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_ready.load(); });
    }

    ~FakeDesktop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        m_accessibility.reset();
        m_session.reset();
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    bool running() const { return m_ready; }
    // The session bus, as DBUS_SESSION_BUS_ADDRESS names it, and the accessibility bus of now.
    std::string sessionAddress() const { return m_session ? m_session->address() : ""; }
    std::string accessibilityAddress()
    {
        std::lock_guard lock(m_mutex);
        return m_accessibilityAddress;
    }

    // What the registry answers NotifyListenersSync: whether the key is consumed, or none for no answer
    // at all (the call then waits for its caller's timeout).
    void setAnswer(std::function<std::optional<bool>(const ToldKey&)> answer)
    {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
    }
    // The events the registry says clients listen for (GetRegisteredEvents); "" for none.
    void setRegisteredEvents(std::vector<std::string> events)
    {
        std::lock_guard lock(m_mutex);
        m_registeredEvents = std::move(events);
    }

    // A keystroke listener on the accessibility bus, with a connection of its own, as a screen reader's
    // is: registered as the registry tells it (its list, and the signal); it listens until it leaves the
    // bus, which the registry does not notice. Returns its connection's name.
    std::string addKeystrokeListener(bool announce = true)
    {
        return command([this, announce] {
            sd_bus* listener = nullptr;
            if (!connect(m_accessibilityAddress, &listener))
                return std::string();
            const char* name = nullptr;
            sd_bus_get_unique_name(listener, &name);
            std::string unique = name ? name : "";
            m_listeners.push_back({listener, unique});
            if (announce)
                emitListener(unique, "KeystrokeListenerRegistered");
            return unique;
        });
    }
    // The listener deregisters, as one that stops listening does.
    void removeKeystrokeListener(const std::string& name)
    {
        command([this, name] {
            std::erase_if(m_listeners, [&](const Listener& l) {
                if (l.name != name)
                    return false;
                m_departed.push_back(l.bus); // still on the bus, only no longer listening
                return true;
            });
            emitListener(name, "KeystrokeListenerDeregistered");
            return 0;
        });
    }
    // The listener's connection goes, without a word to the registry.
    void dropKeystrokeListener(const std::string& name)
    {
        command([this, name] {
            for (Listener& l : m_listeners) {
                if (l.name == name && l.bus)
                    l.bus = sd_bus_flush_close_unref(l.bus);
            }
            return 0;
        });
    }

    // The registry goes and a new one takes its name, with no application on its desktop.
    void restartRegistry()
    {
        command([this] {
            closeRegistry();
            std::lock_guard lock(m_mutex);
            m_embedded.clear();
            return openRegistry() ? 1 : 0;
        });
    }
    // The accessibility bus goes; a new launcher comes on the session bus with a new one, and the
    // registry there.
    void replaceAccessibilityBus()
    {
        command([this] {
            closeRegistry();
            m_launcher = sd_bus_flush_close_unref(m_launcher);
            for (Listener& l : m_listeners)
                l.bus = sd_bus_close_unref(l.bus);
            m_listeners.clear();
            m_accessibility.reset();
            m_accessibility
                = std::make_unique<PrivateBus>(m_folder + "/a11y-" + std::to_string(++m_generation));
            {
                std::lock_guard lock(m_mutex);
                m_accessibilityAddress = m_accessibility->address();
                m_embedded.clear();
            }
            return openRegistry() && openLauncher() ? 1 : 0;
        });
    }

    std::vector<std::string> embedded()
    {
        std::lock_guard lock(m_mutex);
        return m_embedded;
    }
    std::vector<ToldKey> keys()
    {
        std::lock_guard lock(m_mutex);
        return m_keys;
    }
    std::vector<HeardSignal> signals()
    {
        std::lock_guard lock(m_mutex);
        return m_signals;
    }
    void clearHeard()
    {
        std::lock_guard lock(m_mutex);
        m_keys.clear();
        m_signals.clear();
    }

    // A client's connection to a bus, once the bus has said hello.
    static bool connect(const std::string& address, sd_bus** out)
    {
        sd_bus* bus = nullptr;
        if (sd_bus_new(&bus) < 0)
            return false;
        if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0
            || sd_bus_start(bus) < 0) {
            sd_bus_close_unref(bus);
            return false;
        }
        const char* name = nullptr;
        if (sd_bus_get_unique_name(bus, &name) < 0) { // waits for the bus's hello
            sd_bus_close_unref(bus);
            return false;
        }
        *out = bus;
        return true;
    }

private:
    struct Listener {
        sd_bus* bus = nullptr;
        std::string name;
    };

    // Runs on the services' thread, and returns what it returned.
    template <typename F> auto command(F f) -> decltype(f())
    {
        using Result = decltype(f());
        std::optional<Result> result;
        std::unique_lock lock(m_mutex);
        m_commands.push_back([&] {
            Result r = f();
            std::lock_guard inner(m_mutex);
            result = std::move(r);
        });
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return result.has_value(); });
        return result.value_or(Result {});
    }

    void run()
    {
        {
            std::lock_guard lock(m_mutex);
            m_accessibilityAddress = m_accessibility->address();
        }
        bool ok = openRegistry() && openLauncher();
        {
            std::lock_guard lock(m_mutex);
            m_ready = ok;
        }
        m_changed.notify_all();
        while (!m_stop) {
            std::vector<std::function<void()>> commands;
            {
                std::lock_guard lock(m_mutex);
                commands.assign(m_commands.begin(), m_commands.end());
                m_commands.clear();
            }
            for (auto& c : commands)
                c();
            if (!commands.empty())
                m_changed.notify_all();
            bool busy = false;
            for (sd_bus* bus : {m_registry, m_launcher}) {
                while (bus && sd_bus_process(bus, nullptr) > 0)
                    busy = true;
            }
            for (Listener& l : m_listeners) {
                while (l.bus && sd_bus_process(l.bus, nullptr) > 0)
                    busy = true;
            }
            if (!busy && m_registry)
                sd_bus_wait(m_registry, 1000);
        }
        closeRegistry();
        m_launcher = sd_bus_flush_close_unref(m_launcher);
        for (Listener& l : m_listeners)
            l.bus = sd_bus_close_unref(l.bus);
        for (sd_bus*& bus : m_departed)
            bus = sd_bus_close_unref(bus);
    }

    // The names are queued for: the bus may not yet have seen the last owner's connection go.
    bool openLauncher()
    {
        if (!connect(m_session->address(), &m_launcher))
            return false;
        return sd_bus_add_object(m_launcher, nullptr, "/org/a11y/bus", &FakeDesktop::onLauncherCall, this)
            >= 0
            && sd_bus_request_name(m_launcher, "org.a11y.Bus", SD_BUS_NAME_QUEUE) >= 0;
    }

    bool openRegistry()
    {
        if (!connect(m_accessibility->address(), &m_registry))
            return false;
        return sd_bus_add_fallback(m_registry, nullptr, "/org/a11y/atspi", &FakeDesktop::onRegistryCall, this)
            >= 0
            && sd_bus_add_match(m_registry, nullptr, "type='signal',interface='org.a11y.atspi.Event.Window'",
                   &FakeDesktop::onSignal, this)
            >= 0
            && sd_bus_add_match(m_registry, nullptr, "type='signal',interface='org.a11y.atspi.Event.Focus'",
                   &FakeDesktop::onSignal, this)
            >= 0
            && sd_bus_add_match(m_registry, nullptr, "type='signal',interface='org.a11y.atspi.Event.Object'",
                   &FakeDesktop::onSignal, this)
            >= 0
            && sd_bus_request_name(m_registry, "org.a11y.atspi.Registry", SD_BUS_NAME_QUEUE) >= 0;
    }

    void closeRegistry() { m_registry = sd_bus_flush_close_unref(m_registry); }

    void emitListener(const std::string& name, const char* member)
    {
        sd_bus_message* m = nullptr;
        if (sd_bus_message_new_signal(m_registry, &m, "/org/a11y/atspi/registry/deviceeventcontroller",
                "org.a11y.atspi.DeviceEventListener", member)
                >= 0
            && appendListener(m, name) >= 0)
            sd_bus_send(m_registry, m, nullptr);
        sd_bus_message_unref(m);
    }

    // A listener as the registry describes one.
    static int appendListener(sd_bus_message* m, const std::string& name)
    {
        int r = sd_bus_message_open_container(m, 'r', "souua(iisi)u(bbb)");
        // Its connection and object, an id, the event types (presses and releases), no particular keys,
        // the modifiers, and its mode: synchronous, preemptive, not global.
        if (r >= 0)
            r = sd_bus_message_append(m, "souu", name.c_str(), "/org/a11y/atspi/listeners/0", 0u, 3u);
        if (r >= 0)
            r = sd_bus_message_append(m, "a(iisi)", 0);
        if (r >= 0)
            r = sd_bus_message_append(m, "u(bbb)", 0u, 1, 1, 0);
        if (r >= 0)
            r = sd_bus_message_close_container(m);
        return r;
    }

    static int onLauncherCall(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        auto& self = *static_cast<FakeDesktop*>(userdata);
        if (!sd_bus_message_is_method_call(m, "org.a11y.Bus", "GetAddress"))
            return 0;
        std::string address;
        {
            std::lock_guard lock(self.m_mutex);
            address = self.m_accessibilityAddress;
        }
        return sd_bus_reply_method_return(m, "s", address.c_str());
    }

    static int onRegistryCall(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        auto& self = *static_cast<FakeDesktop*>(userdata);
        std::string path = sd_bus_message_get_path(m) ? sd_bus_message_get_path(m) : "";
        if (sd_bus_message_is_method_call(m, "org.a11y.atspi.Socket", "Embed")) {
            const char* name = nullptr;
            const char* object = nullptr;
            if (sd_bus_message_read(m, "(so)", &name, &object) < 0)
                return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.InvalidArgs", "bad Embed");
            {
                std::lock_guard lock(self.m_mutex);
                self.m_embedded.push_back(name);
            }
            self.m_changed.notify_all();
            const char* unique = nullptr;
            sd_bus_get_unique_name(self.m_registry, &unique);
            return sd_bus_reply_method_return(m, "(so)", unique, "/org/a11y/atspi/accessible/root");
        }
        if (sd_bus_message_is_method_call(m, "org.a11y.atspi.Registry", "GetRegisteredEvents")) {
            sd_bus_message* reply = nullptr;
            sd_bus_message_new_method_return(m, &reply);
            sd_bus_message_open_container(reply, 'a', "(ss)");
            std::vector<std::string> events;
            {
                std::lock_guard lock(self.m_mutex);
                events = self.m_registeredEvents;
            }
            for (const std::string& e : events)
                sd_bus_message_append(reply, "(ss)", ":1.999", e.c_str());
            sd_bus_message_close_container(reply);
            int r = sd_bus_send(nullptr, reply, nullptr);
            sd_bus_message_unref(reply);
            return r;
        }
        if (sd_bus_message_is_method_call(
                m, "org.a11y.atspi.DeviceEventController", "GetKeystrokeListeners")) {
            sd_bus_message* reply = nullptr;
            sd_bus_message_new_method_return(m, &reply);
            sd_bus_message_open_container(reply, 'a', "(souua(iisi)u(bbb))");
            for (const Listener& l : self.m_listeners)
                appendListener(reply, l.name);
            sd_bus_message_close_container(reply);
            int r = sd_bus_send(nullptr, reply, nullptr);
            sd_bus_message_unref(reply);
            return r;
        }
        if (sd_bus_message_is_method_call(m, "org.a11y.atspi.DeviceEventController", "NotifyListenersSync")) {
            ToldKey k;
            int isText = 0;
            const char* text = nullptr;
            if (sd_bus_message_read(m, "(uinnisb)", &k.type, &k.keysym, &k.keycode, &k.modifiers,
                    &k.timestamp, &text, &isText)
                < 0)
                return sd_bus_reply_method_errorf(
                    m, "org.freedesktop.DBus.Error.InvalidArgs", "not a device event the registry reads");
            k.text = text ? text : "";
            k.isText = isText != 0;
            std::optional<bool> answer = false;
            {
                std::lock_guard lock(self.m_mutex);
                self.m_keys.push_back(k);
                if (self.m_answer)
                    answer = self.m_answer(k);
            }
            self.m_changed.notify_all();
            if (!answer)
                return 1; // no answer at all
            return sd_bus_reply_method_return(m, "b", *answer ? 1 : 0);
        }
        (void)path;
        return 0;
    }

    static int onSignal(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        auto& self = *static_cast<FakeDesktop*>(userdata);
        HeardSignal s;
        s.sender = sd_bus_message_get_sender(m) ? sd_bus_message_get_sender(m) : "";
        s.path = sd_bus_message_get_path(m) ? sd_bus_message_get_path(m) : "";
        s.interface = sd_bus_message_get_interface(m) ? sd_bus_message_get_interface(m) : "";
        s.member = sd_bus_message_get_member(m) ? sd_bus_message_get_member(m) : "";
        const char* detail = nullptr;
        if (sd_bus_message_read(m, "s", &detail) >= 0 && detail)
            s.detail = detail;
        {
            std::lock_guard lock(self.m_mutex);
            self.m_signals.push_back(std::move(s));
        }
        self.m_changed.notify_all();
        return 0;
    }

    std::string m_folder;
    std::unique_ptr<PrivateBus> m_session;
    std::unique_ptr<PrivateBus> m_accessibility;
    int m_generation = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_ready = false;
    std::deque<std::function<void()>> m_commands;
    // Touched by the services' thread only, after the start.
    sd_bus* m_registry = nullptr;
    sd_bus* m_launcher = nullptr;
    std::vector<Listener> m_listeners;
    std::vector<sd_bus*> m_departed; // listeners that deregistered and kept their connection
    // Shared, under the mutex.
    std::string m_accessibilityAddress;
    std::function<std::optional<bool>(const ToldKey&)> m_answer;
    std::vector<std::string> m_registeredEvents {"window:", "focus:", "object:"};
    std::vector<std::string> m_embedded;
    std::vector<ToldKey> m_keys;
    std::vector<HeardSignal> m_signals;
};

} // namespace test
