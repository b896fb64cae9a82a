#!/usr/bin/env python3
"""Puts the include of framework/data/QivError.h, Translation.h and EventLog.h
in each source file that uses their names, and takes out the ones it does
not use. A file that uses a name without including its header (it used to come
through another header) gets the include after the last project include at its top.
Running it again after a merge is safe.

  QivError.h    EQivException EAbort RaiseError Abort
  Translation.h TranslationSource setTranslationSource translationSource
                InterfaceLanguage SetInterfaceLanguage Translate
                TranslatedFormat FormatText TranslatedMessageDlg
                TranslateForm TranslateControls TranslateControl
  EventLog.h    LogEvent TryLogEvent
  MessageHook.h (was reached through QivError.h) MessageKind MessageButton
                MessageButtons ShowMessage SetMessageHook ScopedMessageHook
                MessageRequest
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
HEADERS = {
    "framework/data/QivError.h": r"\b(EQivException|EAbort|RaiseError|Abort)\b",
    "framework/data/Translation.h": r"\b(TranslationSource|setTranslationSource|translationSource|InterfaceLanguage"
                                    r"|SetInterfaceLanguage|Translate|TranslatedFormat|FormatText|TranslatedMessageDlg"
                                    r"|TranslateForm|TranslateControls|TranslateControl)\b",
    "framework/data/EventLog.h": r"\b(LogEvent|TryLogEvent)\b",
}
MESSAGE_HOOK = "framework/data/MessageHook.h"
MESSAGE_HOOK_NAMES = r"\b(MessageKind|MessageButtons?|ShowMessage|SetMessageHook|ScopedMessageHook|MessageRequest)\b"
OWN = {"framework/data/QivError", "framework/data/Translation", "framework/data/EventLog"}
INCLUDE = re.compile(r'^#include "(framework/data/(QivError|Translation|EventLog)\.h)"\n', re.M)


def code_only(text):
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r'"(\\.|[^"\\\n])*"', '""', text)


def rewrite(path):
    rel = path.relative_to(ROOT).as_posix()
    if rel.rsplit(".", 1)[0] in OWN:
        return False
    text = path.read_text()
    code = code_only(INCLUDE.sub("", text))
    first = INCLUDE.search(text)
    if not first:
        uses = [h for h, names in HEADERS.items() if re.search(names, code)]
        if not uses:
            return False
        # After the last project include of the leading block (not after a
        # generated .moc included at the end).
        at = 0
        pos = 0
        for line in text.splitlines(keepends=True):
            stripped = line.strip()
            if stripped and not stripped.startswith(("#", "//", "/*", "*")):
                break
            pos += len(line)
            if stripped.startswith('#include "'):
                at = pos
        path.write_text(text[:at] + "".join(f'#include "{h}"\n' for h in uses) + text[at:])
        return True
    wanted = [h for h, names in HEADERS.items() if re.search(names, code)]
    if (re.search(MESSAGE_HOOK_NAMES, code) and "framework/data/Translation.h" not in wanted
            and f'#include "{MESSAGE_HOOK}"' not in text):
        wanted.append(MESSAGE_HOOK)
    lines = "".join(f'#include "{h}"\n' for h in sorted(wanted))
    new = text[:first.start()] + lines + INCLUDE.sub("", text[first.start():])
    if new != text:
        path.write_text(new)
        return True
    return False


def main():
    changed = 0
    # platform/ and database/ sit below the framework and have names of
    # their own that look alike (a provider's Abort, say).
    for folder in ("framework", "ledger", "shell", "app", "tests", "bench"):
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix in (".h", ".cpp") and rewrite(path):
                changed += 1
    print(f"{changed} files changed", file=sys.stderr)


if __name__ == "__main__":
    main()
