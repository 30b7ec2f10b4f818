#!/usr/bin/env python3
"""Refreshes the translation catalogues from the sources and the translation memory.

Run after adding or changing user-visible texts:
    scripts/i18n-update.py            (uses _build/, or $VORPIX_BUILD_DIR)
    scripts/i18n-update.py --no-lupdate   (only refill the catalogues from the memory)
    scripts/i18n-update.py --check        (only check the memory; exit 1 on a fault)

It runs lupdate through the build's update_translations target, then writes every
English message from the memory, so the memory is the one place a translation lives:

i18n/glossary.tsv, one line per text, tab-separated:
    Chinese source <TAB> English                   (in every context)
    Chinese source <TAB> English <TAB> context     (only in that context; wins there)
    Chinese source <TAB> English <TAB> context <TAB> disambiguation
                                                   (only for tr(text, "disambiguation"))
"\\n" and "\\t" stand for a line break and a tab of the message. A plural message
(tr(text, nullptr, n) with %n) gives its two English forms, singular first,
separated by "|": "%n 个钉图<TAB>%n pin|%n pins".

i18n/untranslated.tsv, one line per text that has no English entry and shows in
Chinese in every language:
    context <TAB> Chinese source

Memory lines that are not translations (a design note, a raw key, a placeholder
prefix, a lost %1, Chinese left in the English) are refused and listed, and the
message stays unfinished, so the catalogue test names it. The Chinese catalogue
is the source language: it keeps only the plural messages, whose one form is the
Chinese text itself.
"""
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.environ.get("VORPIX_BUILD_DIR", os.path.join(root, "_build"))
en_path = os.path.join(root, "i18n", "vorpix_en_US.ts")
zh_path = os.path.join(root, "i18n", "vorpix_zh_CN.ts")
memory_path = os.path.join(root, "i18n", "glossary.tsv")
untranslated_path = os.path.join(root, "i18n", "untranslated.tsv")

# What a translation must not be. The same rules hold in the catalogue test.
DESIGN_NOTE = re.compile(r"\bvariant\b|accessible name|pointing[- ]hand|a click shows|"
                         r"not translated|untranslated|translation entry", re.I)
PREFIX = re.compile(r"^\s*(in\s+)?english\s*:", re.I)
DOTTED_KEY = re.compile(r"^[a-z][a-z0-9_]*(\.[a-z0-9_]+)+$")
FILE_NAME = re.compile(r"\.(png|jpe?g|gif|webp|mp4|json|toml|ini|txt|md|db|zip|log)$")
HAN = re.compile(r"[\u3400-\u9fff]")
PLACEHOLDER = re.compile(r"%(\d+|n)")
LONE_AMPERSAND = re.compile(r"(?<!&)&(?!&)")
CURLY = re.compile("[\u2018\u2019\u201c\u201d]")


def unescape(text):
    return text.replace("\\n", "\n").replace("\\t", "\t")


def plural_forms(english):
    """The English forms of a plural message: split at "|"; "\\|" is a "|" of the text."""
    return [form.replace("\\|", "|") for form in re.split(r"(?<!\\)\|", english)]


def placeholders(text):
    return sorted(set(PLACEHOLDER.findall(text)) - {"n"})


def fault(source, english):
    """Why `english` cannot be the translation of `source`, or None."""
    if not english.strip():
        return "empty"
    if PREFIX.search(english):
        return 'starts with "English:"'
    if DESIGN_NOTE.search(english):
        return "a design note, not a translation"
    if DOTTED_KEY.match(english) and english not in source and not FILE_NAME.search(english):
        return "a raw key"
    if HAN.search(english):
        return "Chinese left in the English"
    if LONE_AMPERSAND.search(english) and "&" not in source and "\n" not in english:
        return 'a lone "&" underlines the next letter on buttons and menus: write "and"'
    if CURLY.search(english):
        return 'typographic quotes: the interface\'s CJK font draws them as wide as a Chinese character; use " and \''
    if "(s)" in english:
        return 'a "(s)" plural: make the message a %n plural'
    for form in plural_forms(english) if "%n" in source else [english]:
        if placeholders(form) != placeholders(source):
            return "its %1, %2 … differ from the source's"
    return None


def load_tsv(path, columns, faults):
    rows = []
    if not os.path.exists(path):
        return rows
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line.strip():
                continue
            fields = line.split("\t")
            if len(fields) not in columns:
                counts = " or ".join(str(c) for c in columns)
                faults.append(f"{os.path.basename(path)}:{number}: {len(fields)} field(s), expected {counts} "
                              f"separated by tabs: {line!r}")
                continue
            rows.append((number, [unescape(x) for x in fields]))
    return rows


def load_memory():
    general, by_context, faults = {}, {}, []
    first_line = {}
    for number, fields in load_tsv(memory_path, (2, 3, 4), faults):
        source, english = fields[0], fields[1]
        why = fault(source, english)
        if why:
            faults.append(f"glossary.tsv:{number}: {source!r} → {english!r}: {why}")
            continue
        key = (source,) + tuple(fields[2:])
        table = by_context if len(fields) >= 3 else general
        lookup = (fields[2], source, fields[3] if len(fields) == 4 else "") if len(fields) >= 3 else source
        if lookup in table:
            # Two branches may translate the same new text; the first line is used.
            if table[lookup] != english:
                print(f"note: glossary.tsv:{number}: {source!r} is also on line {first_line[key]}; "
                      f"that line's {table[lookup]!r} is used, not {english!r}")
            continue
        table[lookup] = english
        first_line[key] = number
    return general, by_context, faults


def fill_english(general, by_context, untranslated):
    tree = ET.parse(en_path)
    missing = []
    for context in tree.getroot().iter("context"):
        name = context.findtext("name")
        for message in list(context.findall("message")):
            source = message.findtext("source") or ""
            if (name, source) in untranslated:
                context.remove(message)
                continue
            translation = message.find("translation")
            comment = message.findtext("comment") or ""
            english = by_context.get((name, source, comment), by_context.get((name, source, "")))
            if english is None:
                english = general.get(source)
            forms = translation.findall("numerusform")
            plural = message.get("numerus") == "yes"
            texts = plural_forms(english) if english is not None and plural else [english]
            if english is None or (plural and len(texts) != max(len(forms), 2)):
                why = ("no entry: add a line to i18n/glossary.tsv" if english is None else
                       'a plural needs its two English forms, singular first, in the memory: '
                       '"%n pin|%n pins"')
                missing.append(f"  {name}: {source!r}: {why}")
                translation.set("type", "unfinished")
                continue
            if plural:
                for form, text in zip(forms, texts):
                    form.text = text
            else:
                translation.text = english
            translation.attrib.pop("type", None)
    for context in list(tree.getroot().findall("context")):
        if not context.findall("message"):
            tree.getroot().remove(context)
    write(tree, en_path)
    return missing


def keep_plurals_in_chinese():
    tree = ET.parse(zh_path)
    for context in list(tree.getroot().findall("context")):
        for message in list(context.findall("message")):
            if message.get("numerus") != "yes":
                context.remove(message)
                continue
            translation = message.find("translation")
            forms = translation.findall("numerusform") or [ET.SubElement(translation, "numerusform")]
            for form in forms:
                form.text = message.findtext("source")
            translation.attrib.pop("type", None)
        if not context.findall("message"):
            tree.getroot().remove(context)
    write(tree, zh_path)


def lconvert():
    for candidate in (shutil.which("lconvert"), "/usr/lib/qt6/bin/lconvert"):
        if candidate and os.path.exists(candidate):
            return candidate
    return None


def write(tree, path):
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        f.write(ET.tostring(tree.getroot(), encoding="unicode"))
        f.write("\n")
    # Qt's own writer lays the file out as lupdate does, so a refresh changes only
    # the messages that changed.
    tool = lconvert()
    if tool:
        subprocess.run([tool, "-i", path, "-o", path], check=True)


def main():
    general, by_context, faults = load_memory()
    untranslated = {(f[0], f[1]) for _, f in load_tsv(untranslated_path, (2,), faults)}
    for line in faults:
        print(line)
    if "--check" in sys.argv:
        sys.exit(1 if faults else 0)
    if "--no-lupdate" not in sys.argv:
        if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
            sys.exit(f"no configured build in {build}: configure one, or set VORPIX_BUILD_DIR to it")
        subprocess.run(["cmake", "--build", build, "--target", "update_translations"], check=True)
    missing = fill_english(general, by_context, untranslated)
    keep_plurals_in_chinese()
    print(f"{len(faults)} memory line(s) refused; {len(missing)} English message(s) unfinished")
    for line in missing:
        print(line)
    if faults or missing:
        print("Mend the lines above in i18n/glossary.tsv (or list a text that stays Chinese in "
              "i18n/untranslated.tsv), then run this again.")
    sys.exit(1 if faults or missing else 0)


if __name__ == "__main__":
    main()
