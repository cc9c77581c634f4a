#pragma once

// The one thread of the bridge: it waits on the bus's descriptors for what the user-interface thread
// asked, wakes that thread once when they are ready (or the deadline passes), and waits for the next
// request. It never reads or writes the bus itself. Disarmed, it sleeps: no wake-ups at all.

#include <functional>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

namespace atspi {

class BusWaiter {
public:
    explicit BusWaiter(std::function<void()> wake);
    ~BusWaiter();
    BusWaiter(const BusWaiter&) = delete;
    BusWaiter& operator=(const BusWaiter&) = delete;

    bool running() const { return m_thread.joinable(); }
    // Waits for these descriptors, or timeoutMs (-1: no limit), in place of what it waited for before.
    void arm(std::vector<pollfd> fds, int timeoutMs);
    void disarm();

private:
    void run();
    void interrupt();

    std::function<void()> m_wake;
    std::mutex m_mutex;
    std::vector<pollfd> m_fds;
    int m_timeoutMs = -1;
    bool m_armed = false;
    bool m_stop = false;
    int m_interrupt = -1; // an eventfd that ends the thread's poll
    std::thread m_thread;
};

} // namespace atspi
