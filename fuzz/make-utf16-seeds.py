#!/usr/bin/env python3
"""Writes the UTF-16 seeds of the XML corpora: every XML seed again in UTF-16 little and
big endian with a byte order mark, and for each XML reader an element of 300 attributes
whose values hold U+0122 (a low byte 0x22, a double quote to a scanner of bytes). Run
from the repository's top folder; the files are kept in the repository."""
import pathlib
import re

CORPUS = pathlib.Path("fuzz/corpus")
CRASHES = pathlib.Path("fuzz/crashes")
XML_TARGETS = ["fuzz_xml", "fuzz_item_import", "fuzz_contract_import", "fuzz_orders_transfer",
               "fuzz_confirmation_import", "fuzz_report_definition"]
DECLARATION = re.compile(rb'^<\?xml[^>]*?encoding="([^"]+)"')


def utf16(text, codec):
    text = re.sub(r'encoding="[^"]+"', 'encoding="UTF-16"', text, count=1)
    return "\ufeff".encode(codec) + text.encode(codec)


for target in XML_TARGETS:
    for seed in sorted((CORPUS / target).iterdir()):
        if ".utf16" in seed.name:
            continue
        raw = seed.read_bytes()
        found = DECLARATION.match(raw)
        try:
            text = raw.decode(found.group(1).decode() if found else "utf-8")
        except UnicodeDecodeError:
            continue  # a seed of bytes that are not its encoding has no twin in UTF-16
        for codec, tag in (("utf-16-le", "le"), ("utf-16-be", "be")):
            (CORPUS / target / f"{seed.stem}.utf16{tag}{seed.suffix}").write_bytes(utf16(text, codec))
    crowded = '<?xml version="1.0" encoding="UTF-16"?>\n<komunikat>\n<naglowek' + "".join(
        f' a{i}="\u0122"' for i in range(300)) + "/>\n</komunikat>\n"
    (CRASHES / target).mkdir(parents=True, exist_ok=True)
    for codec, tag in (("utf-16-le", "le"), ("utf-16-be", "be")):
        (CRASHES / target / f"crowded-element.utf16{tag}.xml").write_bytes(
            "\ufeff".encode(codec) + crowded.encode(codec))
