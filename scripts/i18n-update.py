#!/usr/bin/env python3
"""Refreshes the translation catalogues from the sources and fills the English one
from the translation memory (i18n/glossary.tsv: Chinese source text, tab, English).

Run after adding or changing user-visible texts:
    scripts/i18n-update.py            (uses _build/, or $VORPIX_BUILD_DIR)
It runs lupdate through the build's update_translations target, then fills every
unfinished English message whose source text the memory knows. Messages it cannot
fill stay unfinished and are listed, so they can be added to the memory.
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.environ.get("VORPIX_BUILD_DIR", os.path.join(root, "_build"))
ts_path = os.path.join(root, "i18n", "vorpix_en_US.ts")
memory_path = os.path.join(root, "i18n", "glossary.tsv")


def load_memory():
    memory = {}
    with open(memory_path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if "\t" in line:
                zh, en = line.split("\t", 1)
                # "\n" and "\t" in the memory stand for a line break and a tab of the message.
                def unescape(text):
                    return text.replace("\\n", "\n").replace("\\t", "\t")
                memory.setdefault(unescape(zh), unescape(en))
    return memory


def main():
    if "--no-lupdate" not in sys.argv:
        subprocess.run(["cmake", "--build", build, "--target", "update_translations"], check=True)
    memory = load_memory()
    tree = ET.parse(ts_path)
    filled, missing = 0, []
    for message in tree.getroot().iter("message"):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        if translation is None or translation.get("type") != "unfinished":
            continue
        english = memory.get(source)
        if english is None:
            missing.append(source)
            continue
        forms = translation.findall("numerusform")
        if message.get("numerus") == "yes" and forms:
            # A plural message: every form gets the memory's text (it uses %n).
            for form in forms:
                form.text = english
        else:
            translation.text = english
        del translation.attrib["type"]
        filled += 1
    tree.write(ts_path, encoding="utf-8", xml_declaration=True)
    print(f"filled {filled} message(s); {len(missing)} still unfinished")
    for source in missing:
        print("  unfinished:", source)


if __name__ == "__main__":
    main()
