#!/usr/bin/env python3
"""Draws the picture shapes of presentations with LibreOffice Impress, one PNG each.

Run with the python3 that has the UNO bridge (Debian: python3-uno), while soffice listens on
the pipe given:

    export_shapes.py PIPE OUT_DIR SIZES_TSV

SIZES_TSV holds one line per shape to export, tab-separated: presentation path, slide number
(from 1), shape name, the order of that shape among the slide's picture shapes (from 1),
width and height in pixels, and the PNG file to write under OUT_DIR. Each shape is found on its
slide by name and, when the name is missing or repeated, by its order among the slide's
graphic shapes (groups searched depth first; LibreOffice names the shapes of .ppt files its own
way). Lines it cannot do are reported on stderr with
the reason; it carries on with the rest.
"""

import os
import sys
import time
from collections import defaultdict

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    result = PropertyValue()
    result.Name = name
    result.Value = value
    return result


def connect(pipe, seconds=60):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.time() + seconds
    while True:
        try:
            return resolver.resolve(
                "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception:
            if time.time() > deadline:
                raise
            time.sleep(0.5)


GRAPHIC_TYPES = ("com.sun.star.drawing.GraphicObjectShape",
                 "com.sun.star.presentation.GraphicObjectShape")


def all_shapes(container):
    """The shapes of a slide or group other than groups, depth first."""
    found = []
    for i in range(container.getCount()):
        shape = container.getByIndex(i)
        if shape.getShapeType() == "com.sun.star.drawing.GroupShape":
            found.extend(all_shapes(shape))
        else:
            found.append(shape)
    return found


def find_shape(shapes, name, order):
    """The shape of that name (a picture with a geometry of its own is a custom shape here),
    else the graphic shape at that place in the slide's order."""
    named = [s for s in shapes if s.getName() == name]
    if len(named) == 1:
        return named[0]
    graphics = [s for s in shapes if s.getShapeType() in GRAPHIC_TYPES]
    if 1 <= order <= len(graphics):
        return graphics[order - 1]
    return None


def export(context, shape, path, width, height):
    exporter = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.drawing.GraphicExportFilter", context)
    exporter.setSourceDocument(shape)
    filter_data = uno.Any("[]com.sun.star.beans.PropertyValue",
                          (prop("PixelWidth", width), prop("PixelHeight", height)))
    exporter.filter((prop("URL", uno.systemPathToFileUrl(path)),
                     prop("MediaType", "image/png"),
                     prop("FilterData", filter_data)))


def main():
    pipe, out_dir, sizes = sys.argv[1:4]
    wanted = defaultdict(list)
    with open(sizes, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 7:
                wanted[fields[0]].append(fields[1:])
    context = connect(pipe)
    desktop = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.frame.Desktop", context)
    for deck, rows in wanted.items():
        try:
            document = desktop.loadComponentFromURL(
                uno.systemPathToFileUrl(os.path.abspath(deck)), "_blank", 0,
                (prop("Hidden", True), prop("ReadOnly", True)))
        except Exception as failure:
            print("%s: not opened: %s" % (deck, failure), file=sys.stderr)
            continue
        if document is None:
            print("%s: not opened" % deck, file=sys.stderr)
            continue
        try:
            pages = document.getDrawPages()
            for slide, name, order, width, height, png in rows:
                index = int(slide) - 1
                if index >= pages.getCount():
                    print("%s: slide %s missing" % (deck, slide), file=sys.stderr)
                    continue
                shape = find_shape(all_shapes(pages.getByIndex(index)), name, int(order))
                if shape is None:
                    print("%s: slide %s: no picture shape %r" % (deck, slide, name),
                          file=sys.stderr)
                    continue
                try:
                    export(context, shape, os.path.join(out_dir, png), int(width), int(height))
                except Exception as failure:
                    print("%s: slide %s: %r not exported: %s" % (deck, slide, name, failure),
                          file=sys.stderr)
        finally:
            document.close(True)


if __name__ == "__main__":
    main()
