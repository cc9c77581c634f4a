#!/usr/bin/python3
# A whole game played through the accessibility bus alone, as a screen reader or an automation tool plays
# it: every widget is found by its role and name, pressed by its action, read through its text; the only
# other input is the bound keys, pressed on the keyboard. Beside it, a cache kept from the events alone
# (as Orca keeps one) is compared at each step with a fresh read over the bus.
#
# Usage: atspi_client.py <pid of the game>. Exits 0 when every step worked; says what failed otherwise.

import subprocess
import sys
import time

import dbus
import dbus.bus
import pyatspi
from gi.repository import GLib

GAME_PID = int(sys.argv[1])
STEP_LIMIT = 30.0  # seconds for anything to happen, on a machine busy with other work too


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def pump():
    """Lets pyatspi's main loop deliver the events that have come."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, predicate, limit=STEP_LIMIT):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        pump()
        value = predicate()
        if value:
            return value
        time.sleep(0.02)
    fail("timed out waiting for " + what)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == GAME_PID:
                return app
        except Exception:
            pass
    return None


def find(root, role, name):
    """The first object under root (depth first) with that role and name."""
    def walk(acc):
        try:
            if acc.getRole() == role and acc.name == name:
                return acc
            for child in acc:
                if child is None:
                    continue
                found = walk(child)
                if found:
                    return found
        except Exception:
            return None
        return None
    return walk(root)


def states(acc):
    return set(acc.getState().getStates())


def click(acc):
    action = acc.queryAction()
    if action.nActions < 1 or action.getName(0) != "click":
        fail("%s '%s' has no click action" % (acc.getRoleName(), acc.name))
    if not action.doAction(0):
        fail("%s '%s' refused its click" % (acc.getRoleName(), acc.name))


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, -1)


# The cache: what the events said, per object path, beside what a fresh read over the bus says.
class Cache:
    STATES = {"sensitive": pyatspi.STATE_SENSITIVE, "showing": pyatspi.STATE_SHOWING,
              "focused": pyatspi.STATE_FOCUSED, "enabled": pyatspi.STATE_ENABLED}

    def __init__(self, app):
        self.bus = dbus.bus.BusConnection(
            dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus"))
        self.name = app.app.bus_name
        self.held = {}  # path: {state name: bool}
        self.focus = None
        self.events = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed", "focus:")

    def watch(self, acc):
        """Reads an object once, as a caching client does when it first meets it."""
        path = acc.path
        if path not in self.held:
            self.held[path] = {name: self.fresh_state(path, number) for name, number in self.STATES.items()}
            if self.held[path]["focused"]:
                self.focus = path

    def on_event(self, event):
        # What an event says is in the event itself: an object it tells of may be gone by the time a
        # client asks it anything, as a box's button is once the box has closed, and the event counts
        # all the same. The program is known by its name on the bus, which takes no call to learn.
        if event.source is None or event.source.app is None or event.source.app.bus_name != self.name:
            return
        path = event.source.path
        try:
            name = event.source.name
        except GLib.GError:
            name = path
        self.events.append((event.type, name, event.detail1))
        if event.type.startswith("object:state-changed:"):
            state = event.type.split(":")[2]
            if path in self.held and state in self.held[path]:
                self.held[path][state] = bool(event.detail1)
            if state == "focused" and event.detail1:
                self.focus = path
            elif state == "focused" and self.focus == path:
                self.focus = None

    def fresh_state(self, path, number):
        words = self.bus.get_object(self.name, path, introspect=False).GetState(dbus_interface="org.a11y.atspi.Accessible")
        return bool(words[number // 32] & (1 << (number % 32)))

    def check(self, step):
        # The program sends the events of every change before it answers a call, and the bus passes
        # them on in that order: once the answer is here, the events are at pyatspi's door.
        self.bus.get_object(self.name, "/org/a11y/atspi/accessible/root", introspect=False).GetState(
            dbus_interface="org.a11y.atspi.Accessible")
        pump()
        for path, held in self.held.items():
            try:
                for name, number in self.STATES.items():
                    if held[name] != self.fresh_state(path, number):
                        fail("%s: the cache holds %s=%s for %s, a fresh read says otherwise; the events: %s"
                             % (step, name, held[name], path, self.events[-8:]))
            except dbus.exceptions.DBusException:
                pass  # gone: a destroyed window's objects answer nothing
        focused = [p for p, held in self.held.items() if self.safe_fresh(p, pyatspi.STATE_FOCUSED)]
        if self.focus not in focused and focused:
            fail("%s: the cache has the focus on %s, a fresh read on %s" % (step, self.focus, focused))

    def safe_fresh(self, path, number):
        try:
            return self.fresh_state(path, number)
        except dbus.exceptions.DBusException:
            return False


def tank_box():
    """Where the tank is on the screen: the bounds of its amber and olive pixels."""
    ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    parts = ppm.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4] if len(parts) > 4 else b""
    xs, ys = [], []
    for y in range(0, height, 2):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        for x in range(0, width, 2):
            r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            if (r, g, b) in ((224, 160, 0), (96, 96, 0)):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def main():
    app = wait_for("the program on the accessibility bus", application)
    if app.name != "brantor":
        fail("the application is named '%s'" % app.name)
    frame = wait_for("the frame Brantor", lambda: find(app, pyatspi.ROLE_FRAME, "Brantor"))
    cache = Cache(app)
    sensitive = {}

    def on_state(event):
        if event.type == "object:state-changed:sensitive" and event.source is not None:
            sensitive[event.source.name] = event.detail1
    pyatspi.Registry.registerEventListener(on_state, "object:state-changed:sensitive")

    file_menu = find(frame, pyatspi.ROLE_MENU, "Файл")
    new_game = find(frame, pyatspi.ROLE_MENU_ITEM, "Новая игра")
    end_game = find(frame, pyatspi.ROLE_MENU_ITEM, "Закончить игру")
    if not file_menu or not new_game or not end_game:
        fail("the menu Файл and its items are not all there")
    for acc in (frame, new_game, end_game, find(frame, pyatspi.ROLE_MENU_ITEM, "Выход")):
        cache.watch(acc)
    if pyatspi.STATE_SENSITIVE in states(end_game):
        fail("Закончить игру is sensitive before a game")
    cache.check("at the start")

    # Файл, then Новая игра, each by its action.
    click(file_menu)
    wait_for("the Файл popup to show", lambda: pyatspi.STATE_SHOWING in states(new_game))
    cache.check("Файл open")
    click(new_game)
    boxes = wait_for("the four key boxes", lambda: [c for c in frame if c.getRole() == pyatspi.ROLE_ENTRY][:4]
                     if len([c for c in frame if c.getRole() == pyatspi.ROLE_ENTRY]) == 4 else None)
    for c in frame:
        cache.watch(c)
    keys = [text_of(b) for b in boxes]
    if keys != ["A", "S", "D", "W"]:
        fail("the key boxes read %s" % keys)
    cache.check("the setup panel")

    # J for left: the box's text set over the bus, then Влево pressed by its action.
    if not boxes[0].queryEditableText().setTextContents("J"):
        fail("the left key box refused its text")
    wait_for("the left key box to read J", lambda: text_of(boxes[0]) == "J")
    # An edit of a range, as the keyboard makes it: K put before the S of the down key box, then the S
    # deleted. The binding stays S until Вниз is pressed.
    down = boxes[1].queryEditableText()
    if not down.insertText(0, "K", 1):
        fail("the down key box refused an insertion")
    wait_for("the down key box to read KS", lambda: text_of(boxes[1]) == "KS")
    if not down.deleteText(1, 2):
        fail("the down key box refused a deletion")
    wait_for("the down key box to read K", lambda: text_of(boxes[1]) == "K")
    click(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Влево"))
    start = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Начать игру")
    if pyatspi.STATE_IS_DEFAULT not in states(start):
        fail("Начать игру is not a default button")
    click(start)
    # Told by an event, not found by asking again and again.
    wait_for("the event that makes Закончить игру sensitive", lambda: sensitive.get("Закончить игру") == 1)
    for c in frame:
        if c.getRole() != pyatspi.ROLE_MENU_BAR and pyatspi.STATE_SHOWING in states(c):
            fail("%s '%s' still shows after the game started" % (c.getRoleName(), c.name))
    cache.check("the game started")

    # The bound keys, pressed on the keyboard: J moves the tank left, D right. The first press of each
    # turns the tank too; the second moves the same picture ten pixels.
    def press_twice(key, dx):
        before = wait_for("the tank on the screen", tank_box)
        subprocess.run(["xdotool", "key", key], check=True)
        turned = wait_for("the tank to move on " + key, lambda: (lambda b: b if b and b != before else None)(tank_box()))
        subprocess.run(["xdotool", "key", key], check=True)
        shifted = (turned[0] + dx, turned[1], turned[2] + dx, turned[3])
        wait_for("the tank to move ten pixels on " + key, lambda: tank_box() == shifted)
    press_twice("j", -10)
    press_twice("d", 10)
    cache.check("after the moves")

    # О проекте: the dialog, its ОК by action, the answer and its text, closed.
    click(find(frame, pyatspi.ROLE_MENU_ITEM, "О проекте"))
    dialog = wait_for("the dialog Dialog", lambda: find(app, pyatspi.ROLE_DIALOG, "Dialog"))
    if pyatspi.STATE_MODAL not in states(dialog):
        fail("the About dialog is not modal")
    cache.check("the About dialog")
    click(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "ОК"))
    answer = wait_for("the alert Пользователь выбрал:", lambda: find(app, pyatspi.ROLE_ALERT, "Пользователь выбрал:"))
    label = find(answer, pyatspi.ROLE_LABEL, "Ok")
    if not label or text_of(label) != "Ok":
        fail("the answer does not say Ok")
    cache.check("the answer")
    click(find(answer, pyatspi.ROLE_PUSH_BUTTON, "ОК"))
    wait_for("the answer to go", lambda: find(app, pyatspi.ROLE_ALERT, "Пользователь выбрал:") is None)
    cache.check("the answer closed")

    # Выход: the farewell alert and its button.
    click(find(frame, pyatspi.ROLE_MENU_ITEM, "Выход"))
    farewell = wait_for("the alert Благодарим за игру!", lambda: find(app, pyatspi.ROLE_ALERT, "Благодарим за игру!"))
    if not find(farewell, pyatspi.ROLE_LABEL, "Всего хорошего!"):
        fail("the farewell does not say Всего хорошего!")
    click(find(farewell, pyatspi.ROLE_PUSH_BUTTON, "ОК"))
    print("played through")


main()
