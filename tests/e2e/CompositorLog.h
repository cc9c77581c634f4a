#pragma once

// What a Wayland compositor told its clients, read from its own log of the protocol (Weston's "proto"
// log scope): which client's window has the pointer and where on it, which has the keyboard, the
// windows' titles, and which surfaces their clients have destroyed. Input from X reaches a Wayland client
// only through these events, so a test that waits for them knows where its next click or key press goes.

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace e2e {

class CompositorLog {
public:
    // A client's surface, as the log names both ("0x55d0c0a1b2c0", "wl_surface@29").
    struct Surface {
        std::string client;
        std::string id;
        bool operator==(const Surface&) const = default;
    };
    struct Pointer {
        Surface surface;
        double x = 0, y = 0; // on the surface
    };

    explicit CompositorLog(std::string path)
        : m_path(std::move(path))
    { }

    // Takes in the lines written since the last look.
    void update()
    {
        std::ifstream in(m_path, std::ios::binary);
        if (!in)
            return;
        in.seekg(m_read);
        std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        m_read += static_cast<std::streamoff>(chunk.size());
        m_partial += chunk;
        std::size_t start = 0;
        for (std::size_t end; (end = m_partial.find('\n', start)) != std::string::npos; start = end + 1)
            take(m_partial.substr(start, end - start));
        m_partial.erase(0, start);
    }

    // The surface of the last top-level window given this title.
    std::optional<Surface> windowTitled(const std::string& title) const
    {
        auto it = m_titled.find(title);
        return it == m_titled.end() ? std::nullopt : std::optional<Surface>(it->second);
    }
    const std::optional<Pointer>& pointer() const { return m_pointer; }
    // Whether the desktop shell has said that the desktop is up: its background, and its panel if it
    // has one.
    bool desktopReady() const { return m_desktopReady; }
    const std::optional<Surface>& keyboard() const { return m_keyboard; }
    // Whether the client has destroyed this surface: its window is gone from the screen.
    bool destroyed(const Surface& surface) const
    {
        return m_destroyed.count(surface.client + " " + surface.id) > 0;
    }

    // Who has the pointer and the keyboard, in words, for a failure to say.
    std::string focus() const
    {
        std::string out = "the pointer ";
        out += m_pointer ? "on " + nameOf(m_pointer->surface) + " at " + std::to_string(m_pointer->x) + ","
                + std::to_string(m_pointer->y)
                         : std::string("on no client's surface");
        out += ", the keyboard ";
        out += m_keyboard ? "on " + nameOf(*m_keyboard) : std::string("with no client");
        return out;
    }

private:
    std::string nameOf(const Surface& s) const
    {
        for (const auto& [title, surface] : m_titled)
            if (surface == s)
                return "the window \"" + title + "\"";
        return s.id + " of client " + s.client;
    }

    // The argument after the given number of commas, trimmed: "6, wl_surface@34, 537.0" at 1 is
    // "wl_surface@34".
    static std::string argument(const std::string& args, int index)
    {
        std::size_t start = 0;
        for (int i = 0; i < index; ++i) {
            start = args.find(',', start);
            if (start == std::string::npos)
                return {};
            ++start;
        }
        std::size_t end = args.find(',', start);
        std::string a = args.substr(start, end == std::string::npos ? std::string::npos : end - start);
        a.erase(0, a.find_first_not_of(' '));
        if (a.rfind("new id ", 0) == 0)
            a.erase(0, 7);
        return a;
    }

    // "[time][proto] client 0x55d0c0a1b2c0 ev wl_pointer@20.enter(6, wl_surface@34, 537.000000, 266.000000)"
    void take(const std::string& line)
    {
        static const std::string marker = "][proto] client ";
        std::size_t at = line.find(marker);
        if (at == std::string::npos)
            return;
        at += marker.size();
        std::size_t space = line.find(' ', at);
        std::size_t open = line.find('(', space);
        std::size_t close = line.rfind(')');
        if (space == std::string::npos || open == std::string::npos || close == std::string::npos
            || close < open)
            return;
        std::string client = line.substr(at, space - at);
        std::string kind = line.substr(space + 1, 2); // rq: the client asked, ev: the compositor told it
        std::size_t dot = line.rfind('.', open);
        if (dot == std::string::npos || dot < space + 4)
            return;
        std::string object = line.substr(space + 4, dot - space - 4);
        std::string interface = object.substr(0, object.find('@'));
        std::string method = line.substr(dot + 1, open - dot - 1);
        std::string args = line.substr(open + 1, close - open - 1);
        if (kind == "rq") {
            if (method == "desktop_ready")
                m_desktopReady = true;
            else if (interface == "wl_surface" && method == "destroy")
                m_destroyed.insert(client + " " + object);
            else if (method == "create_surface") // a destroyed surface's number may be given again
                m_destroyed.erase(client + " " + argument(args, 0));
            else if (method == "get_xdg_surface")
                m_xdgSurfaces[client + " " + argument(args, 0)] = argument(args, 1);
            else if (interface == "xdg_surface" && method == "get_toplevel")
                m_toplevels[client + " " + argument(args, 0)] = m_xdgSurfaces[client + " " + object];
            else if (interface == "xdg_toplevel" && method == "set_title") {
                std::size_t first = args.find('"');
                std::size_t last = args.rfind('"');
                if (first != std::string::npos && last > first)
                    m_titled[args.substr(first + 1, last - first - 1)]
                        = Surface {client, m_toplevels[client + " " + object]};
            }
            return;
        }
        if (interface == "wl_pointer") {
            if (method == "enter")
                m_pointer = Pointer {
                    {client, argument(args, 1)}, std::stod(argument(args, 2)), std::stod(argument(args, 3))};
            else if (method == "motion" && m_pointer && m_pointer->surface.client == client) {
                m_pointer->x = std::stod(argument(args, 1));
                m_pointer->y = std::stod(argument(args, 2));
            } else if (method == "leave" && m_pointer
                && m_pointer->surface == Surface {client, argument(args, 1)})
                m_pointer.reset();
        } else if (interface == "wl_keyboard") {
            if (method == "enter")
                m_keyboard = Surface {client, argument(args, 1)};
            else if (method == "leave" && m_keyboard == Surface {client, argument(args, 1)})
                m_keyboard.reset();
        }
    }

    std::string m_path;
    std::streamoff m_read = 0;
    std::string m_partial;
    std::map<std::string, std::string> m_xdgSurfaces; // "client xdg_surface@N": its wl_surface
    std::map<std::string, std::string> m_toplevels; // "client xdg_toplevel@N": its wl_surface
    std::map<std::string, Surface> m_titled;
    std::set<std::string> m_destroyed; // "client wl_surface@N"
    std::optional<Pointer> m_pointer;
    std::optional<Surface> m_keyboard;
    bool m_desktopReady = false;
};

} // namespace e2e
