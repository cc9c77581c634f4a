/*
 * Each client thread starts in the constructor and works on its own connection, while all of them
 * claim call numbers from one shared counter, so the calls sent across clients together never pass
 * the flood's number. Answers and failures are counted in shared atomics, which answered, failed
 * and done read from the test's thread. The destructor stops the clients and joins them, so the
 * object must outlive every reply callback, which holds a pointer to it.
 */
#pragma once

// A flood of calls to one object of a program on a bus, as several clients make it: each client has a
// connection and a thread of its own and keeps a number of calls in flight, sending the next as an
// answer comes, until the flood's calls are all answered.

#include <atomic>
#include <string>
#include <systemd/sd-bus.h>
#include <thread>
#include <vector>

namespace test {

class CallFlood {
public:
    struct Target {
        std::string address;
        std::string name;
        std::string path;
        std::string interface;
        std::string member;
    };

    CallFlood(Target target, int clients, int inFlight, int calls)
        : m_target(std::move(target))
        , m_inFlight(inFlight)
        , m_calls(calls)
    {
        for (int i = 0; i < clients; ++i)
            m_threads.emplace_back([this] { run(); });
    }
    ~CallFlood()
    {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
    }
    CallFlood(const CallFlood&) = delete;
    CallFlood& operator=(const CallFlood&) = delete;

    int answered() const { return m_answered; }
    int failed() const { return m_failed; }
    bool done() const
    {
        // All clients ended also counts as done, so a test waiting on a flood whose connections
        // failed stops waiting.
        return m_answered + m_failed >= m_calls || m_clientsEnded == static_cast<int>(m_threads.size());
    }

private:
    struct Client {
        CallFlood* flood = nullptr;
        sd_bus* bus = nullptr;
        int pending = 0;
    };

    static int onAnswer(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        auto* c = static_cast<Client*>(userdata);
        --c->pending;
        if (sd_bus_message_is_method_error(reply, nullptr))
            ++c->flood->m_failed;
        else
            ++c->flood->m_answered;
        return 0;
    }

    void run()
    {
        Client c {this, nullptr, 0};
        if (sd_bus_new(&c.bus) >= 0 && sd_bus_set_address(c.bus, m_target.address.c_str()) >= 0
            && sd_bus_set_bus_client(c.bus, 1) >= 0 && sd_bus_start(c.bus) >= 0) {
            while (!m_stop) {
                // The in-flight check comes first, so a full client claims no number; with calls
                // 10, the claim that gets 10 ends sending.
                while (c.pending < m_inFlight && m_sent.fetch_add(1) < m_calls) {
                    if (sd_bus_call_method_async(c.bus, nullptr, m_target.name.c_str(), m_target.path.c_str(),
                            m_target.interface.c_str(), m_target.member.c_str(), &CallFlood::onAnswer, &c, "")
                        < 0) {
                        // A call that could not be sent still counts, so answered plus failed can
                        // reach the flood's number.
                        ++m_failed;
                        continue;
                    }
                    ++c.pending;
                }
                // Nothing pending after sending means no numbers were left: the client ends.
                if (c.pending == 0)
                    break;
                int r = sd_bus_process(c.bus, nullptr);
                if (r < 0)
                    break;
                // Nothing was processed, so wait for input, at most 100 ms, before looking again.
                if (r == 0)
                    sd_bus_wait(c.bus, 100'000);
            }
        }
        sd_bus_flush_close_unref(c.bus);
        ++m_clientsEnded;
    }

    Target m_target;
    int m_inFlight;
    int m_calls;
    std::atomic<int> m_sent = 0;
    std::atomic<int> m_answered = 0;
    std::atomic<int> m_failed = 0;
    std::atomic<int> m_clientsEnded = 0;
    std::atomic<bool> m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace test
