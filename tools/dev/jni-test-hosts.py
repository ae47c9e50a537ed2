#!/usr/bin/env python3
"""Writes desktop stand-ins of the Android host classes, for the JNI tests.

  jni-test-hosts.py OUTPUT_DIR JAVA_SOURCE...
  jni-test-hosts.py --check-keeps PROGUARD_RULES JAVA_SOURCE...

For each source (android/app/src/main/java/...), the stand-in has the same
package and class name and exactly the declarations the game reaches through
JNI: every method marked @CalledFromNative, with its signature, and every
native method. The bodies write each call down (calls() returns and clears
the record); an int method answers 1, 2, 3 ... in turn, a String method
"<name> answer", a boolean true. For a native method foo a public callFoo
with the same parameters calls it, so a test can call into the game as Java
would. The real classes need Android's library and cannot be loaded on a
desktop JVM; their declarations are the one source the game and the tests share.

With --check-keeps it writes nothing: it checks that the shrinker's rules keep
each of those classes by name and each of those methods by name and exact
signature, so that R8 cannot drop or rename what native code looks up. The
rules are the one list of kept members; this only compares it with the sources.
"""

import os
import re
import sys

PACKAGE = re.compile(r"^\s*package\s+([\w.]+)\s*;", re.M)
CLASS = re.compile(r"^public\s+(?:final\s+)?class\s+(\w+)", re.M)
MARKED = re.compile(
    r"@CalledFromNative\s+public\s+static\s+([\w.]+)\s+(\w+)\s*\(([^)]*)\)", re.M
)
NATIVE = re.compile(r"^\s*(?:\w+\s+)*?static\s+native\s+([\w.]+)\s+(\w+)\s*\(([^)]*)\)\s*;", re.M)
ANSWERS = {
    "void": None,
    "int": "++answers",
    "boolean": "true",
    "String": '"{name} answer"',
}


def parameters(text):
    params = []
    for part in filter(None, (p.strip() for p in text.split(","))):
        words = [w for w in part.split() if w != "final"]
        if len(words) != 2:
            raise SystemExit(f"cannot read the parameter '{part}'")
        params.append((words[0], words[1]))
    return params


def declaration(params):
    return ", ".join(f"{t} {n}" for t, n in params)


def recorded_call(name, params):
    pieces = [f'calls.append("{name}(")']
    for i, (_, n) in enumerate(params):
        if i:
            pieces.append('.append(",")')
        pieces.append(f".append({n})")
    pieces.append('.append(");")')
    return "".join(pieces) + ";"


def stand_in(source_path):
    with open(source_path) as f:
        source = f.read()
    package = PACKAGE.search(source).group(1)
    cls = CLASS.search(source).group(1)
    marked = MARKED.findall(source)
    natives = NATIVE.findall(source)
    if not marked and not natives:
        raise SystemExit(f"{source_path}: nothing is called from native code")
    out = [
        f"package {package};",
        "",
        f"// Written by tools/dev/jni-test-hosts.py from {os.path.basename(source_path)}.",
        f"public class {cls} {{",
        "    private static final StringBuilder calls = new StringBuilder();",
        "    private static int answers = 0;",
        "",
        "    public static String calls() {",
        "        String all = calls.toString();",
        "        calls.setLength(0);",
        "        return all;",
        "    }",
    ]
    for returned, name, params_text in marked:
        if returned not in ANSWERS:
            raise SystemExit(f"{source_path}: {name} returns {returned}, which no stand-in answers")
        params = parameters(params_text)
        out.append(f"    public static {returned} {name}({declaration(params)}) {{")
        out.append("        " + recorded_call(name, params))
        if ANSWERS[returned]:
            out.append(f"        return {ANSWERS[returned].format(name=name)};")
        out.append("    }")
    for returned, name, params_text in natives:
        params = parameters(params_text)
        caller = "call" + name[0].upper() + name[1:]
        out.append(f"    private static native {returned} {name}({declaration(params)});")
        out.append(f"    public static {returned} {caller}({declaration(params)}) {{")
        args = ", ".join(n for _, n in params)
        out.append(f"        {'' if returned == 'void' else 'return '}{name}({args});")
        out.append("    }")
    out.append("}")
    return package, cls, "\n".join(out) + "\n"


# ProGuard's rules name classes in full; the sources use java.lang's short names.
JAVA_LANG = {"String", "Object", "CharSequence"}
KEEP_BLOCK = re.compile(r"^-keep\s+class\s+([\w.$]+)\s*\{([^}]*)\}", re.M)
KEPT_MEMBER = re.compile(r"^\s*(?:[\w]+\s+)*?([\w.\[\]]+)\s+(\w+)\s*\(([^)]*)\)\s*;", re.M)


def full_type(name):
    return "java.lang." + name if name in JAVA_LANG else name


def kept_members(rules_text):
    kept = {}
    for cls, body in KEEP_BLOCK.findall(rules_text):
        members = kept.setdefault(cls, set())
        for returned, name, params in KEPT_MEMBER.findall(body):
            types = tuple(p.strip() for p in params.split(",") if p.strip())
            members.add((returned, name, types))
    return kept


def check_keeps(rules_path, sources):
    with open(rules_path) as f:
        kept = kept_members(f.read())
    missing = []
    for source_path in sources:
        with open(source_path) as f:
            source = f.read()
        reached = MARKED.findall(source) + NATIVE.findall(source)
        if not reached:
            continue
        cls = PACKAGE.search(source).group(1) + "." + CLASS.search(source).group(1)
        for returned, name, params_text in reached:
            wanted = (full_type(returned), name,
                      tuple(full_type(t) for t, _ in parameters(params_text)))
            if cls not in kept:
                missing.append(f"{cls} (the class, by name, and its {name})")
            elif wanted not in kept[cls]:
                missing.append(f"{cls}.{name}({', '.join(wanted[2])}) returning {wanted[0]}")
    for what in missing:
        print(f"{rules_path}: does not keep {what}", file=sys.stderr)
    return 1 if missing else 0


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "--check-keeps":
        return check_keeps(sys.argv[2], sys.argv[3:])
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    output = sys.argv[1]
    for source in sys.argv[2:]:
        package, cls, text = stand_in(source)
        folder = os.path.join(output, *package.split("."))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, cls + ".java"), "w") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
