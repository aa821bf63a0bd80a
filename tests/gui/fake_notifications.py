"""A stand-in for the desktop's notification service on the test's own session bus: it
takes the name org.freedesktop.Notifications, records each Notify call as one JSON line
in the file named on its command line (flushed before it answers), and, asked through
its own interface org.vendrake.TestControl (Invoke(u id, s action)), emits
ActionInvoked as the service, as a person's click on the notification would make a
real one do. It prints READY once it has the name, and ends with its bus.

Run with a python3 that has PyGObject (Debian's /usr/bin/python3)."""

import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
  <interface name="org.vendrake.TestControl">
    <method name="Invoke"><arg type="u" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>
"""


def main():
    record_path = sys.argv[1]
    loop = GLib.MainLoop()
    state = {"next_id": 0}
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.connect("closed", lambda *args: loop.quit())

    def on_call(connection, sender, path, interface, method, params, invocation):
        if method == "Notify":
            app, replaces, icon, summary, body, actions, hints, timeout = params.unpack()
            state["next_id"] += 1
            nid = replaces or state["next_id"]
            with open(record_path, "a") as record:
                record.write(json.dumps({"id": nid, "app": app, "replaces": replaces, "icon": icon,
                                         "summary": summary, "body": body, "actions": actions,
                                         "hints": {k: str(v) for k, v in hints.items()},
                                         "sender": sender}) + "\n")
            invocation.return_value(GLib.Variant("(u)", (nid,)))
        elif method == "Invoke":
            nid, action = params.unpack()
            connection.emit_signal(None, PATH, NAME, "ActionInvoked", GLib.Variant("(us)", (nid, action)))
            invocation.return_value(None)
        elif method == "CloseNotification":
            invocation.return_value(None)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("fake", "vendrake-tests", "1", "1.2")))

    info = Gio.DBusNodeInfo.new_for_xml(XML)
    for interface in info.interfaces:
        bus.register_object(PATH, interface, on_call, None, None)

    def acquired(*args):
        print("READY", flush=True)

    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, acquired, lambda *a: loop.quit())
    loop.run()


if __name__ == "__main__":
    main()
