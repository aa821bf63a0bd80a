"""atspi_tree.py APPLICATION: prints the accessibility tree of the application of that
name as screen readers read it over AT-SPI, one JSON object a line: depth, role, name,
states and the place on the screen (x, y, width, height). The contents of web pages are
left out. Run with the session bus (DBUS_SESSION_BUS_ADDRESS) whose accessibility bus the
program is on."""

import json
import sys

import pyatspi

def walk(node, depth, out):
    role = node.getRoleName()
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) \
        if role != "application" else None
    out.append({"depth": depth, "role": role, "name": node.name,
                "states": sorted(pyatspi.stateToString(s) for s in node.getState().getStates()),
                "extents": [extents.x, extents.y, extents.width, extents.height] if extents else None})
    if role == "document web":
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def main(argv):
    out = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == argv[1]:
            walk(app, 0, out)
    for line in out:
        print(json.dumps(line))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
