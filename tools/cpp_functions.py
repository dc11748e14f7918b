"""Finds the function bodies of a C++ source file, for the checks in tools/.

    for f in functions_of(path): f.name, f.line, f.end_line, f.lines

A function is a body in braces that follows a parameter list at namespace or
class scope: free functions, members defined in or out of their class,
constructors (past their initializer list), operators, test macros
(TEST(Suite, Name) { ... }) and a lambda given to a variable at namespace
scope. Everything inside a body, lambdas and local classes included, counts
as part of that function. A function runs from the line of its name to the
line of its closing brace.

The text is read after comments, string and character literals are blanked
(newlines kept, so offsets still map to lines) and preprocessor lines are
removed, with only the first branch of an #if ... #else ... #endif kept so
that braces stay balanced. Braces inside an initializer (= { ... }, x_{0},
enum bodies) are passed over whole.
"""
import bisect
import os
import re
import sys

IDENT = re.compile(r"[A-Za-z_]\w*")
ACCESS_LABEL = re.compile(r"\b(?:public|private|protected|signals|slots|Q_SIGNALS|Q_SLOTS)\s*:(?!:)")
ATTRIBUTE = re.compile(r"\[\[.*?\]\]", re.S)
OPERATOR = re.compile(r"\boperator\b\s*(?:\(\s*\)|\[\s*\]|new\b\s*(?:\[\s*\])?|delete\b\s*(?:\[\s*\])?|"
                      r"\"\s*\"\s*\w+|[^\s\w(]+|[\w:<>,*&\s]+?(?=\())")


class Function:
    def __init__(self, path, name, line, end_line, start, end):
        self.path = path
        self.name = name
        self.line = line
        self.end_line = end_line
        self.start = start  # offset of the name
        self.end = end  # offset of the closing brace
        self.lines = end_line - line + 1

    @property
    def short_name(self):
        """The name without its class or namespace (Utf8MarcRecordClass::Foo -> Foo)."""
        if "(" in self.name and not self.name.startswith("operator") and "::operator" not in self.name:
            return self.name  # a test macro: TEST(Suite, Name)
        return re.split(r"::(?=[^:]*$)", self.name)[-1] if "::" in self.name.split("<")[0] else self.name

    def __repr__(self):
        return f"{self.path}:{self.line} {self.name} ({self.lines} lines)"


TOKEN = re.compile(r"""//[^\n]*|/\*.*?(?:\*/|\Z)|(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(|"(?:\\.|[^"\\\n])*"?"""
                   r"""|'(?:\\.|[^'\\\n])*'?|^[ \t]*#(?:\\\n|[^\n])*""", re.S | re.M)
BLANK = str.maketrans({c: " " for c in map(chr, range(256)) if c != "\n"})


def blank(s):
    """Spaces in place of every character but a newline."""
    return s.translate(BLANK) if s.isascii() else re.sub(r"[^\n]", " ", s)


def blank_code(text):
    """The text with comments, literals and preprocessor lines blanked."""
    out = []
    skipping = []  # one entry per open #if: True while a later branch is passed over
    pos, n = 0, len(text)
    while pos < n:
        m = TOKEN.search(text, pos)
        end_gap = m.start() if m else n
        gap = text[pos:end_gap]
        out.append(blank(gap) if any(skipping) else gap)
        if not m:
            break
        tok = m.group(0)
        start = m.start()
        if tok.startswith("'") and digit_separator(text, start):
            out.append(" " if any(skipping) else "'")
            pos = start + 1
            continue
        if m.group(1) is not None:
            if start > 0 and (text[start - 1].isalnum() or text[start - 1] == "_"):
                out.append(blank(tok[:1]) if any(skipping) else tok[:1])
                pos = start + 1
                continue
            close = ")" + m.group(1) + '"'
            k = text.find(close, m.end())
            k = n if k < 0 else k + len(close)
            out.append(blank(text[start:k]) if any(skipping) else '"' + blank(text[start + 1:k - 1]) + '"')
            pos = k
            continue
        if tok.lstrip(" \t").startswith("#"):
            word = re.match(r"[ \t]*#\s*(\w*)", tok).group(1)
            if word in ("if", "ifdef", "ifndef"):
                skipping.append(False)
            elif word in ("elif", "else") and skipping:
                skipping[-1] = True
            elif word == "endif" and skipping:
                skipping.pop()
            out.append(blank(tok))
        elif tok[0] in "\"'" and not any(skipping):
            out.append(tok[0] + blank(tok[1:-1]) + tok[-1] if len(tok) > 1 else tok)
        else:
            out.append(blank(tok))
        pos = m.end()
    return "".join(out)


def digit_separator(text, i):
    """True when the quote at i separates digits (1'000'000), not a character literal."""
    j = i - 1
    while j >= 0 and (text[j].isalnum() or text[j] in "_.'"):
        j -= 1
    word = text[j + 1:i]
    return bool(word) and word[0].isdigit()


def matching(code, i, open_c, close_c):
    """The offset of the bracket that closes the one at i (or the end)."""
    depth = 0
    n = len(code)
    while i < n:
        c = code[i]
        if c == open_c:
            depth += 1
        elif c == close_c:
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return n - 1


def strip_templates(head):
    """The head without leading template <...> prefixes."""
    while True:
        m = re.match(r"\s*template\s*<", head)
        if not m:
            return head
        depth, k = 0, m.end() - 1
        while k < len(head):
            if head[k] == "<":
                depth += 1
            elif head[k] == ">":
                depth -= 1
                if depth == 0:
                    break
            elif head[k] == "(":
                k = matching(head, k, "(", ")")
            k += 1
        head = head[k + 1:]


def strip_macro_lines(head):
    """The head without macro invocations before it (a macro that defines
    functions, used without a semicolon: NAME(args) followed by a name)."""
    while True:
        m = re.match(r"\s*[A-Z][A-Z0-9_]{2,}\s*\(", head)
        if not m:
            return head
        close = matching(head, m.end() - 1, "(", ")")
        rest = head[close + 1:]
        if not re.match(r"\s*[A-Za-z_]", rest):
            return head
        head = " " * (close + 1) + rest


def top_level(head):
    """The head with the inside of every (...) group blanked."""
    if "(" not in head:
        return head
    out = []
    depth, last = 0, 0
    for m in re.finditer(r"[()]", head):
        k = m.start()
        if head[k] == "(":
            if depth == 0:
                out.append(head[last:k + 1])
                last = k + 1
            depth += 1
        elif depth > 0:
            depth -= 1
            if depth == 0:
                out.append(" " * (k - last) + ")")
                last = k + 1
    out.append(head[last:] if depth == 0 else " " * (len(head) - last))
    return "".join(out)


def classify(head):
    """What a brace after this head opens: ("scope"), ("opaque"), ("init") for
    a braced member initializer, or ("function", name, offset of the name)."""
    cut = 0
    for m in ACCESS_LABEL.finditer(head):
        cut = m.end()
    body = head[cut:]
    body = ATTRIBUTE.sub(lambda m: " " * len(m.group(0)), body)
    body = strip_macro_lines(body)
    stripped = strip_templates(body)
    offset = cut + len(body) - len(stripped)
    s = stripped.strip()
    if not s:
        return ("opaque",)
    if re.match(r"(?:inline\s+)?namespace\b", s) or re.fullmatch(r'extern\s*"[^"]*"', s):
        return ("scope",)
    if re.match(r"(?:typedef\s+)?enum\b", s):
        return ("opaque",)
    if re.match(r"(?:typedef\s+)?(?:class|struct|union)\b", s) and "(" not in s.split(":")[0]:
        return ("scope",)
    # Operator names hide their symbols from the tests below.
    masked = OPERATOR.sub(lambda m: "operator" + "_" * (len(m.group(0)) - 8), stripped)
    flat = top_level(masked)
    eq = re.search(r"(?<![=!<>+\-*/%&|^])=(?!=)", flat)
    paren = flat.find("(")
    if eq and (paren < 0 or eq.start() < paren):
        # A variable's initializer; a lambda given to a variable is a function.
        after = flat[eq.end():].lstrip()
        if after.startswith("["):
            m = re.search(r"(~?\w+)\s*$", flat[:eq.start()])
            if m:
                return ("function", m.group(1), offset + m.start(1))
        return ("opaque",)
    if paren < 0:
        return ("opaque",)
    close = matching(masked, paren, "(", ")")
    rest = masked[close + 1:]
    if re.search(r"(?<!:):(?!:)", rest) and re.search(r"[\w>]\s*$", rest):
        return ("init",)
    found = function_name(stripped, masked, paren)
    if found is None:
        return ("opaque",)
    return ("function", found[0], offset + found[1])


def function_name(stripped, masked, paren):
    before = masked[:paren]
    m = re.search(r"((?:~?\w+\s*(?:<[^;{}()]*>)?\s*::\s*)*(?:operator_*|~?\w+))\s*$", before)
    if not m:
        return None
    start = m.start(1)
    name = stripped[start:paren].strip()
    name = re.sub(r"\s+", " ", name)
    word = re.sub(r"\s", "", name)
    if re.fullmatch(r"[A-Z][A-Z0-9_]{2,}", word) and not stripped[:start].strip():
        # A macro that defines a function: TEST(Suite, Name), BENCHMARK_F(...).
        close = matching(stripped, paren, "(", ")")
        args = re.sub(r"\s+", " ", stripped[paren + 1:close]).strip()
        name = f"{word}({args})"
    elif word in ("if", "for", "while", "switch", "catch", "return", "sizeof", "decltype"):
        return None
    return name, start


def bracket_pairs(code):
    """The offset of the closing bracket of each ( and {, by the opening one's offset."""
    pairs, stack = {}, []
    for m in re.finditer(r"[(){}]", code):
        c = m.group(0)
        if c in "({":
            stack.append(m.start())
        elif stack:
            pairs[stack.pop()] = m.start()
    return pairs


def functions_of(path, text=None):
    if text is None:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    code = blank_code(text)
    line_of = LineIndex(code)
    pairs = bracket_pairs(code)
    found = []

    def scan(i, end):
        head_start = i
        while i < end:
            c = code[i]
            if c == ";":
                head_start = i + 1
            elif c == "(":
                i = pairs.get(i, len(code) - 1)
            elif c == "}":
                return
            elif c == "{":
                close = pairs.get(i, len(code) - 1)
                kind = classify(code[head_start:i])
                if kind[0] == "scope":
                    scan(i + 1, close)
                    head_start = close + 1
                elif kind[0] == "function":
                    name_at = head_start + kind[2]
                    found.append(Function(path, kind[1], line_of(name_at), line_of(close), name_at, close))
                    head_start = close + 1
                # "opaque" and "init": the braces belong to what the head goes on to be.
                i = close
            i += 1

    scan(0, len(code))
    return found


class LineIndex:
    def __init__(self, code):
        self.starts = [0] + [m.end() for m in re.finditer("\n", code)]

    def __call__(self, offset):
        return bisect.bisect_right(self.starts, offset)


SOURCE_EXT = (".cpp", ".h", ".inc", ".cc", ".hpp")


def source_files(root):
    """Every C++ source below root, sorted."""
    found = []
    for here, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.endswith(SOURCE_EXT):
                found.append(os.path.join(here, name))
    return found


def folders_to_check(src, named):
    """The folders named (relative to src), or every folder of src; exits
    with a message when a named one is not there."""
    folders = named or sorted(
        d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)) and not d.startswith("."))
    for folder in folders:
        if not os.path.isdir(os.path.join(src, folder)):
            sys.exit(f"no folder {os.path.join(src, folder)}")
    return folders


def sources_of(src, folders):
    """(path, path from src) of every C++ source of the folders."""
    for folder in folders:
        for path in source_files(os.path.join(src, folder)):
            yield path, os.path.relpath(path, src)
