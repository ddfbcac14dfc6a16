#!/usr/bin/env python3
"""Prints, for each picture shape of a .pptx, the media part it shows and the shape's size in
pixels at 96 dpi, tab-separated: ppt/media/image1.jpeg<TAB>400<TAB>300. The libvips pipeline of
bench/compare-peers scales each picture to this size; it is read before anything is timed."""
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

P = "{http://schemas.openxmlformats.org/presentationml/2006/main}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"
EMU_PER_PIXEL = 9525
RASTER = (".jpeg", ".jpg", ".png", ".gif", ".bmp", ".tif", ".tiff")


def slide_number(name):
    return int(re.search(r"(\d+)\.xml$", name).group(1))


def main(path):
    with zipfile.ZipFile(path) as package:
        names = set(package.namelist())
        slides = sorted((n for n in names if re.fullmatch(r"ppt/slides/slide\d+\.xml", n)),
                        key=slide_number)
        for slide in slides:
            rels_name = "ppt/slides/_rels/" + slide.rsplit("/", 1)[1] + ".rels"
            targets = {}
            if rels_name in names:
                for rel in ET.fromstring(package.read(rels_name)).iter(REL + "Relationship"):
                    target = rel.get("Target", "")
                    if target.startswith("../"):
                        target = "ppt/" + target[3:]
                    targets[rel.get("Id")] = target
            for pic in ET.fromstring(package.read(slide)).iter(P + "pic"):
                blip = pic.find(".//" + A + "blip")
                ext = pic.find("./" + P + "spPr/" + A + "xfrm/" + A + "ext")
                if blip is None or ext is None:
                    continue
                target = targets.get(blip.get(R + "embed"), "")
                if target not in names or not target.lower().endswith(RASTER):
                    continue
                width = max(1, round(int(ext.get("cx", "0")) / EMU_PER_PIXEL))
                height = max(1, round(int(ext.get("cy", "0")) / EMU_PER_PIXEL))
                print(f"{target}\t{width}\t{height}")


if __name__ == "__main__":
    main(sys.argv[1])
