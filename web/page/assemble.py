#!/usr/bin/env python3
"""Puts the page together: titrex.html with its style, its script, the
WebAssembly module (which holds the program, base64 inside its JavaScript)
and the user guide's pages, all in one file that needs nothing else."""
import argparse
import base64
import html
import pathlib
import re


def inline_script(text):
    # A script's text must not close the element it stands in.
    return text.replace("</script", "<\\/script").replace("<!--", "<\\!--")


def help_templates(folder):
    pages = []
    for page in sorted(folder.glob("*.html")):
        text = page.read_text(encoding="utf-8")
        body = re.search(r"<body[^>]*>(.*)</body>", text, re.S | re.I)
        content = body.group(1) if body else text

        def picture(match):
            source = folder / html.unescape(match.group(2))
            if not source.is_file():
                return match.group(0)
            data = base64.b64encode(source.read_bytes()).decode("ascii")
            kind = "image/png" if source.suffix.lower() == ".png" else "image/" + source.suffix[1:].lower()
            return f'{match.group(1)}"data:{kind};base64,{data}"'

        content = re.sub(r'(<img[^>]*?\bsrc=)"([^"]+)"', picture, content, flags=re.I)
        pages.append(f'<template id="help-page-{page.name}">{content}</template>')
    return "\n".join(pages)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", type=pathlib.Path, required=True)
    parser.add_argument("--module", type=pathlib.Path, required=True)
    parser.add_argument("--guide", type=pathlib.Path, required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--output", type=pathlib.Path, required=True)
    args = parser.parse_args()

    page = (args.page / "titrex.html").read_text(encoding="utf-8")
    parts = {
        "/*@STYLE@*/": (args.page / "titrex.css").read_text(encoding="utf-8"),
        "/*@MODULE@*/": inline_script(args.module.read_text(encoding="utf-8")),
        "/*@SCRIPT@*/": inline_script((args.page / "titrex.js").read_text(encoding="utf-8")),
        "<!--@HELP@-->": help_templates(args.guide),
    }
    for mark, text in parts.items():
        if page.count(mark) != 1:
            raise SystemExit(f"assemble.py: {mark} must stand once in titrex.html")
        page = page.replace(mark, text)
    page = page.replace("<title>Titrex</title>", f"<title>Titrex</title>\n<meta name=\"generator\" content=\"Titrex {args.version}\">")
    args.output.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
