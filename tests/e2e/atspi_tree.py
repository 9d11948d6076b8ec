#!/usr/bin/env python3
"""What a screen reader finds of one application: its windows and, under each, every
object that takes the focus, walked over the accessibility bus of the session this runs
in. Prints one line per object: window title, role, name, and the names of the labels
it is labelled by (split by " | "), fields split by tabs (the windows themselves with
the word "window" first). Objects inside a combo box are its
own parts and are left out.
Usage: atspi_tree.py APPLICATION"""
import sys

import pyatspi


def labels(node):
    found = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            found += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return " | ".join(found)


def walk(node, window, out):
    for child in node:
        if child is None:
            continue
        states = child.getState()
        if states.contains(pyatspi.STATE_FOCUSABLE):
            out.append((window, child.getRoleName(), child.name or "", labels(child)))
        if child.getRole() != pyatspi.ROLE_COMBO_BOX:
            walk(child, window, out)


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    lines = []
    for app in desktop:
        if app is None or app.name != sys.argv[1]:
            continue
        for window in app:
            if window is None or not window.getState().contains(pyatspi.STATE_SHOWING):
                continue
            lines.append(("window", window.getRoleName(), window.name or "", ""))
            walk(window, window.name or "", lines)
    for line in lines:
        print("\t".join(line))


if __name__ == "__main__":
    main()
