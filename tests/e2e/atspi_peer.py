#!/usr/bin/python3
# A client that calls the program over a connection of its own, as libatspi does when a program offers
# one (GetApplicationBusAddress): the program answers there as it does on the bus, and its socket lies
# where only the user may reach it.
#   atspi_peer.py <pid of the program>
import os
import stat
import sys
import time

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
PROPERTIES = "org.freedesktop.DBus.Properties"


def fail(message):
    print(message)
    sys.exit(1)


pid = int(sys.argv[1])
session = dbus.SessionBus()
a11y = dbus.bus.BusConnection(
    session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus"))
daemon = a11y.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")


def registered():
    registry = a11y.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    for name, path in registry.GetChildren(dbus_interface=ACCESSIBLE):
        if daemon.GetConnectionUnixProcessID(name, dbus_interface="org.freedesktop.DBus") == pid:
            return str(name), str(path)
    return None


deadline = time.monotonic() + 30
found = registered()
while not found and time.monotonic() < deadline:
    time.sleep(0.05)
    found = registered()
if not found:
    fail("the program is not on the desktop's list")
name, root = found

address = str(a11y.get_object(name, root).GetApplicationBusAddress(dbus_interface="org.a11y.atspi.Application"))
if not address.startswith("unix:path="):
    fail("the program offers no connection of its own: %r" % address)
socket = address[len("unix:path="):]
folder = os.stat(os.path.dirname(socket))
if folder.st_uid != os.getuid() or stat.S_IMODE(folder.st_mode) & 0o077:
    fail("the socket's folder is open to others: %o" % stat.S_IMODE(folder.st_mode))
runtime = os.environ.get("XDG_RUNTIME_DIR", "")
if not runtime or os.path.dirname(os.path.dirname(socket)) != runtime:
    fail("the socket %s is not in the runtime folder %s" % (socket, runtime))

peer = dbus.connection.Connection(address)


def both(path, interface, member, *args):
    on_bus = a11y.get_object(name, path, introspect=False).get_dbus_method(member, interface)(*args)
    own = peer.get_object(None, path, introspect=False).get_dbus_method(member, interface)(*args)
    if on_bus != own:
        fail("%s %s.%s answers %r over its own connection, %r on the bus" % (path, interface, member, own, on_bus))
    return own


children = both(root, ACCESSIBLE, "GetChildren")
if not children:
    fail("the application has no children")
for path in [root] + [str(p) for _, p in children]:
    for member in ("GetRole", "GetState", "GetChildren", "GetInterfaces"):
        both(path, ACCESSIBLE, member)
    both(path, PROPERTIES, "Get", ACCESSIBLE, "Name")
print("answered alike")
