#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A record key is spelt in one place: BRWRecordKeys.h. Code reads a figure through a typed view or
# names its key from the catalogue, so a misspelt key does not compile. This check reads the texts
# the catalogue holds and fails, naming the file and the line, on a string literal in a key's place
# anywhere in the framework and the application (or in the folders given, relative to the top of
# the tree):
#   - a text of the catalogue spelt where a key stands (a look-up or store of a value tree, a key
#     of a dictionary, the first of a pair, an argument given to a parameter named "...key", an
#     entry of the list a range-for walks) or held for one (a constant, a `const char *`, an entry
#     of a constant list) or held for one in any other way (a variable of any kind, `auto`, a
#     return, either branch of ?:, an entry of a QStringList), or given to a helper whose parameter
#     reaches a key's place in its body, whatever the parameter is called;
#   - a text the catalogue lacks that is a catalogue key misspelt (a letter off, or two swapped)
#     where a key stands: a typo that would read nothing.
# Words a user reads (inside tr(), QT_TR_NOOP() and the like) and comments are not keys and pass,
# as does a text that only looks like a key on a line whose comment says so ("// not a record key:
# ...", with why; a comment of its own covers the statement below it).
#
#   record_keys.sh [FOLDER...]
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
exec python3 - "$top" "$@" <<'PY'
import os, re, sys

top, folders = sys.argv[1], sys.argv[2:]
catalogue = os.path.join(top, "Zymcore", "Zymcore", "calculations", "BRWRecordKeys.h")
# Both trees, whole, unless folders are named.
folders = folders or ["Zymcore/Zymcore", "Mac/Classes"]

# One name for each text: two names for one key would let code read a figure two ways again.
texts, status = {}, 0
with open(catalogue, encoding="utf-8") as source:
    for number, line in enumerate(source, 1):
        match = re.match(r'\s*inline\s+const\s+QString\s+(\w+)\s*=\s*QStringLiteral\("([^"\\]*)"\)', line)
        if not match:
            continue
        name, text = match.groups()
        if text in texts:
            print(f"{os.path.relpath(catalogue, top)}:{number}: \"{text}\" is named both {texts[text]} and {name}")
            status = 1
        else:
            texts[text] = name
if len(texts) < 10:
    print(f"{catalogue}: read only {len(texts)} key texts; has its form changed?", file=sys.stderr)
    sys.exit(2)

# Calls whose string arguments are words for the user (translated), not keys.
translated = {"tr", "qsTr", "translate", "localized", "Localized_String", "QT_TR_NOOP", "QT_TR_N_NOOP", "QT_TRANSLATE_NOOP", "QT_TRANSLATE_N_NOOP"}
identifier = re.compile(r"[A-Za-z_]\w*")


def literals(code):
    """Yields (line, text, inside a translated call, start, end, argument) for each plain string
    literal in the C++ source, skipping comments, character literals and raw strings; argument is
    (function, position) when the literal is an argument of a call, else None."""
    i, line, n = 0, 1, len(code)
    calls = []  # for each open parenthesis, the name it follows
    # For each open bracket of any kind: [kind, name it follows, commas met at its own depth].
    brackets = []
    last_name = None
    while i < n:
        c = code[i]
        if c == "\n":
            line += 1
            i += 1
        elif code.startswith("//", i):
            i = code.find("\n", i)
            i = n if i < 0 else i
        elif code.startswith("/*", i):
            end = code.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += code.count("\n", i, end)
            i = end
        elif c == '"' and re.search(r'(?:^|[^\w])(?:u8|u|U|L)?R$', code[max(0, i - 3):i]):
            delimiter = code[i + 1:code.find("(", i)]
            end = code.find(")" + delimiter + '"', i)
            end = n if end < 0 else end + len(delimiter) + 2
            line += code.count("\n", i, end)
            i = end
        elif c in "\"'":
            j, text = i + 1, []
            while j < n and code[j] != c:
                if code[j] == "\\":
                    text.append(code[j:j + 2])
                    j += 2
                else:
                    text.append(code[j])
                    j += 1
            if c == '"':
                argument = None
                # Through the wrappers QStringLiteral("X") and the like, to the call they are in.
                k = len(brackets) - 1
                while k >= 0 and brackets[k][0] == "(" and brackets[k][1] in wrapper_names:
                    k -= 1
                if k >= 0 and brackets[k][0] == "(" and brackets[k][1]:
                    argument = (brackets[k][1], brackets[k][2])
                yield line, "".join(text), any(name in translated for name in calls), i, j + 1, argument
            i = j + 1
            last_name = None
        elif c in "([{":
            if c == "(":
                calls.append(last_name)
            brackets.append([c, last_name, 0])
            last_name = None
            i += 1
        elif c in ")]}":
            if c == ")" and calls:
                calls.pop()
            if brackets:
                brackets.pop()
            i += 1
        elif c == ",":
            if brackets:
                brackets[-1][2] += 1
            last_name = None
            i += 1
        elif c == "#" and re.match(r"[ \t]*#[ \t]*include", code[code.rfind("\n", 0, i) + 1:i + 9]):
            # An #include's "file" is no literal.
            end = code.find("\n", i)
            i = n if end < 0 else end
        else:
            match = identifier.match(code, i) if (c.isalpha() or c == "_") else None
            if match:
                last_name = match.group(0)
                i = match.end()
            else:
                if not c.isspace():
                    last_name = None
                i += 1


# Where a literal stands as a key: record["X"], record.value("X") and the other look-ups and stores
# of a value tree, and the first of a pair in a list of pairs ({{"X", value}, ...}). The same texts elsewhere are a file format's
# own words (BeerXML's "NAME"), words shown to the user or fixed texts compared with what is stored.
key_calls = {"value", "set", "contains", "remove", "take", "insert", "find", "setValue", "setEntry", "setText",
             "text", "number", "flag", "textIs", "removeEntry", "valueForKey", "setValueForKey", "objectForKey",
             "setObject", "removeObjectForKey", "entry", "writeDouble", "storedNumber", "storedText", "dictionaryValue",
             "arrayValue", "stringValue", "boolValue", "doubleValue", "floatValue", "intValue", "object", "string",
             "integer", "hasStoredValue"}
wrapper_names = {"QStringLiteral", "QLatin1String", "QLatin1StringView", "QString", "QStringView", "QByteArrayLiteral", "QAnyStringView"}
wrappers = re.compile(r"(?:QStringLiteral|QLatin1String|QString|QStringView|QByteArrayLiteral)\s*\(\s*$")


# Where a literal is held for a key: a constant of its own (const QString name = QStringLiteral("X"),
# const char *name = "X", QLatin1String name("X")) or an entry of a std::pair.
holders = re.compile(r"(?:\b(?:const|constexpr|static)\b[^;{}()]*\b\w+\s*(?:\[\s*\])?\s*=|"
                     r"\b(?:QString|QLatin1String|QLatin1StringView|QStringView|QByteArray)\s+\w+\s*[({]|"
                     r"\bmake_pair\s*\(|\bpair\s*(?:<[^;]*>)?\s*[({]|\bpair\s*(?:<[^;]*>)?\s*\w+\s*(?:=\s*)?[({])$")


# The entry of a list a range-for walks: for (const char *key : {"X", "Y"}). The list before the
# literal holds only literals, wrappers and commas.
walked_list = re.compile(r"\bfor\s*\(\s*[^;(){}]*?[^:]:\s*\{(?:\s*(?:(?:QStringLiteral|QLatin1String|QString)\s*\(\s*)?"
                         r'(?:u8?|U|L)?"(?:\\.|[^"\\])*"\s*\)?\s*,)*\s*$')
# The entry of a constant list named for keys: const QStringList keys = {"X", "Y"}, static const
# char *volumeKeys[] = {...}. (A list of other words, a record's values or labels, is no key place.)
held_list = re.compile(r"(?:\b(?:const|constexpr|static)\b[^;{}()]*\b\w*[kK]eys?\w*\s*(?:\[\s*\w*\s*\])?\s*=\s*\{|"
                       r"\b(?:const|constexpr|static)\b[^;{}()=]*\b\w*[kK]eys?\w*\s*\{)"
                       r'(?:\s*(?:(?:QStringLiteral|QLatin1String|QString)\s*\(\s*)?(?:u8?|U|L)?"(?:\\.|[^"\\])*"\s*\)?\s*,)*\s*$')


def key_position(code, begin, end, argument=None, local=None):
    """Whether the literal stands where a key does ("key"), is held for one ("held"), or neither.
    A function declared in the file itself is known by that declaration (a local helper may share
    its name with another's)."""
    if argument:
        known = local if local is not None and argument[0] in local else key_parameters
        if argument[1] in known.get(argument[0], ()):
            return "key"
    wide = code[max(0, begin - 600):begin]
    wide = re.sub(r"(?:QStringLiteral|QLatin1String|QString|QStringView|QByteArrayLiteral)\s*\(\s*(?:u8?|U|L)?$", "", wide)
    if walked_list.search(wide):
        return "key"
    if held_list.search(wide):
        return "held"
    before = code[max(0, begin - 120):begin]
    # Inside QStringLiteral("X") and the like: look outside the wrapper, and past its ")" after.
    wrapped = wrappers.search(before)
    if wrapped:
        before = before[:wrapped.start()]
        end = code.find(")", end) + 1
    if re.search(r"(?:\bu8?|\bU|\bL)$", before):
        before = before[:-1] if not before.endswith("u8") else before[:-2]
    before = before.rstrip()
    after = code[end:end + 20].lstrip()
    if before.endswith("["):
        return "key"
    # The first of a pair inside a list of pairs: {{"X", value}, ...} or ..., {"X", value}.
    if before.endswith("{") and after.startswith(",") and before[:-1].rstrip().endswith(("{", ",")):
        return "key"
    call = re.search(r"(\w+)\s*\($", before)
    if call and call.group(1) in key_calls:
        return "key"
    if holders.search(before) and after.startswith((";", ",", ")", "}")):
        return "held"
    # Through ?: to the place the choice stands in: record[c ? "A" : "B"], k = c ? "A" : "B".
    if re.search(r"(?:\?|[^:]:)$", before) and not re.search(r"\bcase\b[^;]*:$", before):
        # Where `before` ends, outside any wrapper of the literal.
        start = expression_start(code, max(0, begin - 120) + len(before))
        if start is not None and start < begin and code[start:begin].strip():
            return key_position(code, start, end, None, local)
    scope = code[begin:block_end(code, begin)]
    # Held in a variable of any kind (QString k = "X", auto k = "X", k = "X", QString k("X"),
    # list << "X") that then reaches a key's place.
    held = (re.search(r"(?:^|[^\w.>])(\w+)\s*(?:\[\s*\])?\s*(?:[^=!<>+\-*/%&|^]=|<<)$", before)
            or re.search(r"\b(?:QString|QLatin1String|QLatin1StringView|QStringView|QByteArray|auto|char)\b[\s&*]*(?:const\s*)?[\s&*]*(\w+)\s*[({]$", before))
    if held and held.group(1) not in ("return", "const"):
        name = held.group(1)
        if flows_to_key(name, code if name.startswith("m_") else scope):
            return "key"
    # An entry of a list of texts (QStringList k { ... }, QStringList k = { ... }) whose entries
    # reach a key's place.
    listed = re.search(r"\bQStringList\b[^;(){}=]*?\b(\w+)\s*(?:=\s*)?\{[^;(){}]*$", code[max(0, begin - 600):begin])
    if listed and flows_to_key(listed.group(1), code if listed.group(1).startswith("m_")
                               else code[begin:block_end(code, block_end(code, begin) + 1)]):
        return "key"
    # Returned by a function whose result is used as a key (record[keyFor(x)]).
    if re.search(r"\breturn$", before):
        function = enclosing_function(code, begin)
        if function in keyed_functions:
            return "key"
    return None


def expression_start(code, begin):
    """Where the expression around a ?: branch at begin starts: after the nearest unmatched opening
    bracket, comma, semicolon, assignment or return before it; None when not found close by."""
    depth, i = 0, begin - 1
    while i >= max(0, begin - 600):
        c = code[i]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                return i + 1
            depth -= 1
        elif depth == 0 and c in ",;":
            return i + 1
        elif depth == 0 and c == "=" and code[i - 1] not in "=!<>" and code[i + 1] != "=":
            return i + 1
        elif depth == 0 and code.startswith("return", i - 5) and not re.match(r"\w", code[i + 1]):
            return i + 1
        i -= 1
    return None


def block_end(code, begin):
    """The end of the innermost block holding begin."""
    depth = 0
    for i in range(begin, len(code)):
        if code[i] == "{":
            depth += 1
        elif code[i] == "}":
            if depth == 0:
                return i
            depth -= 1
    return len(code)


def enclosing_function(code, begin):
    """The name of the function whose body holds begin (the nearest definition before it)."""
    found = None
    for match in re.finditer(r"\b([A-Za-z_]\w*)\s*\([^;{}]*\)\s*(?:const\b\s*)?(?:noexcept\b\s*)?(?:->\s*[\w:<> ]+)?\{", code[:begin]):
        if match.group(1) not in ("if", "for", "while", "switch", "catch") and block_end(code, match.end()) >= begin:
            found = match.group(1)
    return found


def flows_to_key(name, text):
    """Whether the variable or list named reaches a key's place in text: record[name],
    record.value(name.at(i)), or a range-for over it whose variable does."""
    word = re.escape(name)
    use = word + r"(?:\s*(?:\.|->)\s*(?:at|value|first|last|constFirst|constLast|front|back)\s*\([^()]*\)|\s*\[[^\]]*\])?"
    if reaches(use, text):
        return True
    for loop in re.finditer(r"\bfor\s*\([^;:()]*?(\w+)\s*:\s*" + word + r"\s*\)", text):
        if reaches(re.escape(loop.group(1)), text[loop.end():]):
            return True
    return False


def one_edit(a, b):
    """Whether b is a with one letter changed, added, dropped, or two neighbours swapped."""
    if a == b or abs(len(a) - len(b)) > 1:
        return False
    if len(a) == len(b):
        differ = [i for i in range(len(a)) if a[i] != b[i]]
        return len(differ) == 1 or (len(differ) == 2 and differ[1] == differ[0] + 1
                                    and a[differ[0]] == b[differ[1]] and a[differ[1]] == b[differ[0]])
    short, long = (a, b) if len(a) < len(b) else (b, a)
    return any(long[:i] + long[i + 1:] == short for i in range(len(long)))


# Keys by their first letter's case folded, so a store attribute ("amountInStock", the object
# store's own vocabulary) is not taken for a misspelt record key ("AmountInStock").
folded = {}
for text in texts:
    folded.setdefault(text[:1].lower() + text[1:], []).append(text)


def misspelt(text):
    """The catalogue key that text misspells, if any: one letter off (or two swapped). Texts under
    four letters are units, marks and words, not typos; a plural is a list's name ("Hops"), and the
    same letters in other cases another vocabulary's word ("mtThermalMass")."""
    if len(text) < 4 or not re.fullmatch(r"[A-Za-z][A-Za-z0-9 -]*", text):
        return None
    probe = text[:1].lower() + text[1:]
    if probe in folded:
        return None
    for key, names in folded.items():
        if len(key) < 4 or probe.lower() == key.lower() or probe == key + "s" or key == probe + "s":
            continue
        if one_edit(probe, key):
            return names[0]
    return None


# Functions with a parameter that takes a key (named "key", "toKey", "fromKey", ...), by name, with
# the positions of those parameters, read from every declaration in the trees: a literal given there
# is a key as much as one given to value() is. Parameters of a key's type only: a text, a view of
# one, or a `const char *`.
key_parameters = {}
declared_in = {}  # path: the functions declared there, each with its key parameters' positions
key_parameter = re.compile(r"(?:QString|QStringView|QLatin1String|QLatin1StringView|QAnyStringView|char)\b[\s&*]*(?:const\s*)?[\s&*]*\w*[kK]ey\s*(?:=.*)?$", re.S)
declaration = re.compile(r"\b([A-Za-z_]\w*)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)\s*(?:const\b\s*)?(?:override\b\s*|noexcept\b\s*)*[{;:]")


def parameters(text):
    """The parameters of a declaration's list, split at the commas outside <> and ()."""
    depth, part, parts = 0, "", []
    for c in text:
        if c in "<(":
            depth += 1
        elif c in ">)":
            depth -= 1
        if c == "," and depth == 0:
            parts.append(part)
            part = ""
        else:
            part += c
    parts.append(part)
    return [p.strip() for p in parts]


# A parameter of a key's type by any name, and the places its name can reach inside the body: a
# helper that looks its parameter up is a look-up itself, whatever it calls the parameter.
text_parameter = re.compile(r"(?:QString|QStringView|QLatin1String|QLatin1StringView|QAnyStringView|char)\b[\s&*]*(?:const\s*)?[\s&*]*(\w+)\s*$", re.S)


def body_after(code, brace):
    """The text of the block that opens at code[brace] ("{"), without its braces."""
    depth = 0
    for i in range(brace, len(code)):
        if code[i] == "{":
            depth += 1
        elif code[i] == "}":
            depth -= 1
            if depth == 0:
                return code[brace + 1:i]
    return code[brace + 1:]


def reaches_key_place(name, body):
    """Whether the parameter is looked up or stored under in the body."""
    return reaches(re.escape(name), body)


def reaches(use, body):
    """Whether the expression `use` (a pattern) stands in a key's place in body: record[use],
    record.value(use), the first argument of another key call, or a pair's first {use, ...}."""
    calls = "|".join(sorted(key_calls))
    return bool(re.search(r"\[\s*" + use + r"\s*\]", body)
                or re.search(r"\b(?:" + calls + r")\s*\(\s*" + use + r"\s*[,)]", body)
                or re.search(r"\{\s*" + use + r"\s*,", body))


def strip_comments(code):
    code = re.sub(r"//[^\n]*", "", code)
    return re.sub(r"/\*.*?\*/", "", code, flags=re.S)


sources = []
for folder in folders:
    start = os.path.join(top, folder)
    if not os.path.isdir(start):
        print(f"{folder}: no such folder", file=sys.stderr)
        sys.exit(2)
    for directory, subdirectories, names in os.walk(start):
        subdirectories.sort()
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                sources.append(os.path.join(directory, name))
for path in sources:
    with open(path, encoding="utf-8") as source:
        code = strip_comments(source.read())
    local = declared_in.setdefault(path, {})
    for match in declaration.finditer(code):
        name, listed = match.groups()
        if name in ("if", "for", "while", "switch", "return", "sizeof", "catch"):
            continue
        # A default text is a declaration's; a text passed on is a call's, and has no type before it.
        listed = re.sub(r'"(?:\\.|[^"\\])*"', '""', listed)
        listed = parameters(listed)
        # A declaration names its parameters with their types; a call passes bare values.
        if not all(" " in parameter.split("=")[0].strip() for parameter in listed if parameter):
            continue
        local.setdefault(name, set())
        body = body_after(code, match.end() - 1) if code[match.end() - 1] == "{" else ""
        for position, parameter in enumerate(listed):
            declared = parameter.split("=")[0].strip()
            if key_parameter.search(declared) or (body and text_parameter.search(declared)
                                                  and reaches_key_place(text_parameter.search(declared).group(1), body)):
                key_parameters.setdefault(name, set()).add(position)
                local[name].add(position)

# Functions whose result is used as a key somewhere (record[keyFor(x)], value(keyFor(x))): a text
# they return is a key.
keyed_functions = set()
for path in sources:
    with open(path, encoding="utf-8") as source:
        code = strip_comments(source.read())
    calls = "|".join(sorted(key_calls))
    for match in re.finditer(r"(?:\[|\b(?:" + calls + r")\s*\()\s*(?:\w+(?:::|\.|->))*(\w+)\s*\(", code):
        keyed_functions.add(match.group(1))
keyed_functions -= wrapper_names | {"tr", "localized", "Localized_String"}


def visible(path, code):
    """The functions declared in the file and in the headers it includes, with their key
    parameters' positions: what a call there reaches, before any namesake elsewhere."""
    seen = {}
    for header in [path] + [os.path.join(top, root, included)
                            for included in re.findall(r'^\s*#\s*include\s*"([^"]+)"', code, re.M)
                            for root in ("Zymcore/Zymcore", "Mac/Classes")]:
        for name, positions in declared_in.get(header, {}).items():
            seen.setdefault(name, set()).update(positions)
    return seen


for path in sources:
    if os.path.samefile(path, catalogue):
        continue
    with open(path, encoding="utf-8") as source:
        code = source.read()
    exempt = set()
    lines = code.split("\n")
    for number, line in enumerate(lines, 1):
        if not re.search(r"//.*\bnot a record key\b", line):
            continue
        exempt.add(number)
        # A comment of its own covers the statement below it, to its ";".
        if line.lstrip().startswith("//"):
            for below in range(number + 1, len(lines) + 1):
                exempt.add(below)
                if lines[below - 1].rstrip().endswith(";"):
                    break
    for number, text, words, begin, end, argument in literals(code):
        if words or number in exempt:
            continue
        place = key_position(code, begin, end, argument, visible(path, code))
        if place is None:
            continue
        where = f"{os.path.relpath(path, top)}:{number}"
        if text in texts:
            print(f"{where}: \"{text}\" is BRWRecordKeys::{texts[text]}")
            status = 1
        elif place == "key" and (meant := misspelt(text)):
            print(f"{where}: \"{text}\" is no key of the catalogue; BRWRecordKeys::{texts[meant]} is \"{meant}\"")
            status = 1
if status:
    print("a key above is spelt outside BRWRecordKeys.h or misspelt, or named twice in it", file=sys.stderr)
else:
    print(f"no key of the catalogue is spelt, nor misspelt, in {' '.join(folders)}")
sys.exit(status)
PY
