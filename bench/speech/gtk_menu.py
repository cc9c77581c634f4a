#!/usr/bin/python3
# A GTK 3 window of the game's shape, for the speech measurement to set the game beside: the same title,
# the same menu bar (Файл with Новая игра, a grayed Закончить игру and Выход; Справка with О проекте)
# over an empty area of the same size.
import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib  # noqa: E402

GLib.set_prgname("brantor-gtk")  # the window's class, before GTK starts
from gi.repository import Gtk  # noqa: E402

window = Gtk.Window(title="Brantor")
window.set_default_size(800, 620)
bar = Gtk.MenuBar()
for title, items in (("Файл", (("Новая игра", True), ("Закончить игру", False), ("Выход", True))),
                     ("Справка", (("О проекте", True),))):
    top = Gtk.MenuItem(label=title)
    popup = Gtk.Menu()
    for label, sensitive in items:
        item = Gtk.MenuItem(label=label)
        item.set_sensitive(sensitive)
        popup.append(item)
    top.set_submenu(popup)
    bar.append(top)
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
box.pack_start(bar, False, False, 0)
box.pack_start(Gtk.DrawingArea(), True, True, 0)
window.add(box)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
