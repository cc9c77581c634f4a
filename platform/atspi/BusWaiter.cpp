/*
 * Runs one background thread that polls the descriptors last handed to arm, together with an
 * eventfd that arm, disarm and the destructor write to so the poll starts over with fresh
 * settings. When an armed wait ends, because a descriptor is ready or the timeout passed, the
 * thread clears m_armed and calls the wake callback once. It then waits only on the eventfd until
 * arm is called again.
 */
#include "BusWaiter.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace atspi {

BusWaiter::BusWaiter(std::function<void()> wake)
    : m_wake(std::move(wake))
{
    // Without the eventfd no thread starts, so running() reports false and interrupt writes
    // nothing.
    m_interrupt = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_interrupt >= 0)
        m_thread = std::thread([this] { run(); });
}

BusWaiter::~BusWaiter()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is set under the lock before the write, so the woken thread sees m_stop on its
        // next pass and returns before join.
        m_stop = true;
    }
    interrupt();
    if (m_thread.joinable())
        m_thread.join();
    if (m_interrupt >= 0)
        close(m_interrupt);
}

void BusWaiter::interrupt()
{
    std::uint64_t one = 1;
    if (m_interrupt >= 0) {
        [[maybe_unused]] ssize_t n = write(m_interrupt, &one, sizeof one);
    }
}

void BusWaiter::arm(std::vector<pollfd> fds, int timeoutMs)
{
    {
        std::lock_guard lock(m_mutex);
        m_fds = std::move(fds);
        m_timeoutMs = timeoutMs;
        m_armed = true;
    }
    // An eventfd sums its writes, so several arms before the thread reads collapse into one
    // restart that picks up the latest set.
    interrupt();
}

void BusWaiter::disarm()
{
    {
        std::lock_guard lock(m_mutex);
        m_armed = false;
        m_fds.clear();
    }
    interrupt();
}

void BusWaiter::run()
{
    for (;;) {
        std::vector<pollfd> fds;
        int timeout = -1;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            if (m_armed) {
                fds = m_fds;
                timeout = m_timeoutMs;
            }
        }
        fds.push_back({m_interrupt, POLLIN, 0});
        // Disarmed, only the eventfd is in the set, and the timeout is dropped for -1 so a stale
        // deadline cannot cause a wake-up.
        int n = poll(fds.data(), fds.size(), fds.size() == 1 ? -1 : timeout);
        if (n < 0 && errno == EINTR)
            continue;
        // An interrupt wins over ready bus descriptors: the counter is drained and the state
        // re-read, and a still-ready descriptor shows again on the next poll.
        if (fds.back().revents & POLLIN) {
            std::uint64_t count;
            [[maybe_unused]] ssize_t r = read(m_interrupt, &count, sizeof count);
            continue; // asked anew
        }
        {
            std::lock_guard lock(m_mutex);
            // A disarm that raced with poll returning is honoured here, and no wake is sent.
            if (!m_armed)
                continue;
            m_armed = false; // until the user-interface thread has served the bus and asks again
        }
        m_wake();
    }
}

} // namespace atspi
