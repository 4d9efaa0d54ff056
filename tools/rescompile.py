#!/usr/bin/env python3
"""Compiles a resource text file (dialog templates in dialog units, menus, accelerator tables and string
tables, in the resource-script form) into a C++ source that registers them by id when its library
loads. Ids and styles are written by name: the generated source includes the header the script names
with #include and leaves every name to the compiler, so an unknown name fails the build.

Usage: rescompile.py <input.rc> <output.cpp>"""
import re
import sys

TOKEN = re.compile(r'\s*(?:(//[^\n]*)|("(?:[^"]|"")*")|([A-Za-z_][A-Za-z0-9_]*)|(-?\d+|0[xX][0-9a-fA-F]+)|(\S))')

# Control keywords: class, default style, whether the first argument is a text.
CONTROLS = {
    'LTEXT': ('Static', 'SS_LEFT | WS_GROUP', True),
    'RTEXT': ('Static', 'SS_RIGHT | WS_GROUP', True),
    'CTEXT': ('Static', 'SS_CENTER | WS_GROUP', True),
    'EDITTEXT': ('Edit', 'ES_LEFT | WS_BORDER | WS_TABSTOP', False),
    'PUSHBUTTON': ('Button', 'BS_PUSHBUTTON | WS_TABSTOP', True),
    'DEFPUSHBUTTON': ('Button', 'BS_DEFPUSHBUTTON | WS_TABSTOP', True),
    'CHECKBOX': ('Button', 'BS_CHECKBOX | WS_TABSTOP', True),
    'AUTOCHECKBOX': ('Button', 'BS_AUTOCHECKBOX | WS_TABSTOP', True),
    'RADIOBUTTON': ('Button', 'BS_RADIOBUTTON', True),
    'AUTORADIOBUTTON': ('Button', 'BS_AUTORADIOBUTTON', True),
    'GROUPBOX': ('Button', 'BS_GROUPBOX', True),
}
MENU_OPTIONS = {'CHECKED': 'MF_CHECKED', 'GRAYED': 'MF_GRAYED', 'INACTIVE': 'MF_DISABLED', 'DEFAULT': 'MF_DEFAULT',
                'OWNERDRAW': 'MF_OWNERDRAW', 'RADIO': 'MFT_RADIOCHECK'}
ACCEL_OPTIONS = {'VIRTKEY': 'FVIRTKEY', 'ALT': 'FALT', 'CONTROL': 'FCONTROL', 'SHIFT': 'FSHIFT', 'NOINVERT': 'FNOINVERT'}


class Error(Exception):
    pass


class Lines:
    """The script as lines of tokens (a statement never spans lines)."""

    def __init__(self, text, path):
        self.path = path
        self.lines = []
        self.includes = []
        for number, line in enumerate(text.splitlines(), 1):
            stripped = line.strip()
            if stripped.startswith('#include'):
                self.includes.append(stripped)
                continue
            tokens = []
            pos = 0
            while pos < len(line):
                m = TOKEN.match(line, pos)
                if not m or m.end() == pos:
                    break
                pos = m.end()
                if m.group(1):
                    break
                kind = 'str' if m.group(2) else 'name' if m.group(3) else 'num' if m.group(4) else 'punct'
                tokens.append((kind, m.group(0).strip()))
            if tokens:
                self.lines.append((number, tokens))
        self.index = 0

    def next(self):
        if self.index >= len(self.lines):
            raise Error(f'{self.path}: unexpected end of file')
        line = self.lines[self.index]
        self.index += 1
        return line

    def done(self):
        return self.index >= len(self.lines)


def cxx_text(token):
    body = token[1:-1].replace('""', '\\"')
    return 'u"' + body + '"'


def split_args(tokens):
    """Comma-separated arguments; each a list of tokens."""
    args, current = [], []
    for kind, value in tokens:
        if kind == 'punct' and value == ',':
            args.append(current)
            current = []
        else:
            current.append((kind, value))
    args.append(current)
    return args


def expr(tokens):
    return ' '.join(v if k != 'str' else cxx_text(v) for k, v in tokens)


def style_expr(tokens, default='0'):
    """RC style: names joined by |, NOT name removes a bit."""
    add, remove = [default], []
    negate = False
    for kind, value in tokens:
        if kind == 'name' and value == 'NOT':
            negate = True
        elif kind == 'punct' and value == '|':
            continue
        else:
            (remove if negate else add).append(value)
            negate = False
    result = '(' + ' | '.join(add) + ')'
    if remove:
        result = f'({result} & ~({" | ".join(remove)}))'
    return f'DWORD({result})'


def block(lines):
    number, tokens = lines.next()
    if tokens[0][1] != 'BEGIN':
        raise Error(f'{lines.path}:{number}: BEGIN expected')
    body = []
    depth = 1
    while True:
        number, tokens = lines.next()
        word = tokens[0][1]
        if word == 'BEGIN':
            depth += 1
        elif word == 'END':
            depth -= 1
            if depth == 0:
                return body
        body.append((number, tokens, depth))


def dialog(name, header, lines, out, path):
    nums = [a for a in split_args(header) if a]
    if len(nums) < 4:
        raise Error(f'{path}: dialog {name} needs x, y, width and height')
    x, y, cx, cy = (expr(a) for a in nums[:4])
    style, exstyle, caption, font_points, font_face = 'DWORD(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU)', '0', 'u""', '0', 'nullptr'
    while True:
        number, tokens = lines.lines[lines.index]
        word = tokens[0][1]
        if word == 'BEGIN':
            break
        lines.next()
        rest = tokens[1:]
        if word == 'STYLE':
            style = style_expr(rest)
        elif word == 'EXSTYLE':
            exstyle = style_expr(rest)
        elif word == 'CAPTION':
            caption = cxx_text(rest[0][1])
        elif word == 'FONT':
            args = split_args(rest)
            font_points = expr(args[0])
            font_face = cxx_text(args[1][0][1])
        else:
            raise Error(f'{path}:{number}: unknown dialog statement {word}')
    items = []
    for number, tokens, _ in block(lines):
        word = tokens[0][1]
        args = split_args(tokens[1:])
        if word == 'CONTROL':
            # CONTROL "text", id, "class", style, x, y, cx, cy [, exstyle]
            if len(args) < 8:
                raise Error(f'{path}:{number}: CONTROL needs text, id, class, style, x, y, cx, cy')
            text, ident, cls = expr(args[0]), expr(args[1]), expr(args[2])
            st = style_expr(args[3], 'WS_CHILD | WS_VISIBLE')
            geo = [expr(a) for a in args[4:8]]
            ex = style_expr(args[8]) if len(args) > 8 else '0'
        elif word in CONTROLS:
            cls_name, default, has_text = CONTROLS[word]
            cls = f'u"{cls_name}"'
            if has_text:
                text, args = expr(args[0]), args[1:]
            else:
                text = 'u""'
            if len(args) < 5:
                raise Error(f'{path}:{number}: {word} needs an id, x, y, cx and cy')
            ident = expr(args[0])
            geo = [expr(a) for a in args[1:5]]
            st = style_expr(args[5], f'WS_CHILD | WS_VISIBLE | {default}') if len(args) > 5 else \
                f'DWORD(WS_CHILD | WS_VISIBLE | {default})'
            ex = style_expr(args[6]) if len(args) > 6 else ('DWORD(WS_EX_CLIENTEDGE)' if word == 'EDITTEXT' else '0')
        else:
            raise Error(f'{path}:{number}: unknown control {word}')
        items.append(f'    {{{cls}, {text}, UINT({ident}), {st}, {ex}, {", ".join(f"short({g})" for g in geo)}}},')
    var = f'kDialog_{name}'
    out.append(f'const resources::DialogItem {var}_items[] = {{\n' + '\n'.join(items) + '\n};')
    out.append(f'const resources::DialogResource {var} = {{UINT({name}), {style}, {exstyle}, short({x}), short({y}), '
               f'short({cx}), short({cy}), {caption}, {font_points}, {font_face}, {var}_items, {len(items)}}};')
    return f'resources::Register(&{var});'


def menu(name, lines, out, path):
    entries = []
    for number, tokens, depth in block(lines):
        word = tokens[0][1]
        level = depth - 1
        if word == 'POPUP':
            args = split_args(tokens[1:])
            flags = ['MF_POPUP'] + [MENU_OPTIONS[a[0][1]] for a in args[1:] if a]
            entries.append(f'    {{{level}, UINT({" | ".join(flags)}), 0, {cxx_text(args[0][0][1])}}},')
        elif word == 'MENUITEM':
            if tokens[1][1] == 'SEPARATOR':
                entries.append(f'    {{{level}, UINT(MF_SEPARATOR), 0, nullptr}},')
                continue
            args = split_args(tokens[1:])
            options = []
            for a in args[2:]:
                for kind, value in a:
                    if kind == 'name':
                        options.append(MENU_OPTIONS[value])
            flags = ' | '.join(['MF_STRING'] + options)
            entries.append(f'    {{{level}, UINT({flags}), UINT({expr(args[1])}), {cxx_text(args[0][0][1])}}},')
        elif word in ('BEGIN', 'END'):
            continue
        else:
            raise Error(f'{path}:{number}: unknown menu statement {word}')
    var = f'kMenu_{name}'
    out.append(f'const resources::MenuEntry {var}_entries[] = {{\n' + '\n'.join(entries) + '\n};')
    out.append(f'const resources::MenuResource {var} = {{UINT({name}), {var}_entries, {len(entries)}}};')
    return f'resources::Register(&{var});'


def accelerators(name, lines, out, path):
    entries = []
    for number, tokens, _ in block(lines):
        args = split_args(tokens)
        key_kind, key = args[0][0]
        if key_kind == 'str':
            key = "u'" + key[1:-1] + "'"
        options = [ACCEL_OPTIONS[a[0][1]] for a in args[2:] if a]
        fvirt = ' | '.join(options) if options else '0'
        entries.append(f'    {{BYTE({fvirt}), WORD({key}), WORD({expr(args[1])})}},')
    var = f'kAccelerators_{name}'
    out.append(f'const ACCEL {var}_entries[] = {{\n' + '\n'.join(entries) + '\n};')
    out.append(f'const resources::AcceleratorResource {var} = {{UINT({name}), {var}_entries, {len(entries)}}};')
    return f'resources::Register(&{var});'


def strings(lines, out, index):
    entries = []
    for number, tokens, _ in block(lines):
        args = split_args(tokens)
        if len(args) == 1:  # "ID "text"" without a comma
            args = [tokens[:-1], tokens[-1:]]
        entries.append(f'    {{UINT({expr(args[0])}), {cxx_text(args[1][0][1])}}},')
    var = f'kStrings_{index}'
    out.append(f'const stringtable::Entry {var}[] = {{\n' + '\n'.join(entries) + '\n};')
    return f'stringtable::AddTable({var}, {len(entries)});'


def compile_script(path):
    with open(path, encoding='utf-8') as f:
        lines = Lines(f.read(), path)
    out, registrations = [], []
    while not lines.done():
        number, tokens = lines.next()
        if tokens[0][1] == 'STRINGTABLE':
            registrations.append(strings(lines, out, len(registrations)))
            continue
        if len(tokens) < 2:
            raise Error(f'{path}:{number}: a resource needs a name and a kind')
        name, kind = tokens[0][1], tokens[1][1]
        if kind in ('DIALOG', 'DIALOGEX'):
            registrations.append(dialog(name, tokens[2:], lines, out, path))
        elif kind == 'MENU':
            registrations.append(menu(name, lines, out, path))
        elif kind == 'ACCELERATORS':
            registrations.append(accelerators(name, lines, out, path))
        else:
            raise Error(f'{path}:{number}: unknown resource kind {kind}')
    head = [f'// Generated by tools/rescompile.py from {path}; do not edit.',
            '#include "core/text/CStringTable.h"', '#include "framework/ControlMessages.h"',
            '#include "framework/MenuHandles.h"', '#include "framework/Resources.h"'] + lines.includes
    body = '\n'.join(out)
    reg = '\n'.join('        ' + r for r in registrations)
    return '\n'.join(head) + f'\n\nnamespace {{\n{body}\n\nstruct Registration {{\n    Registration()\n    {{\n{reg}\n    }}\n}} const g_registration;\n}} // namespace\n'


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        text = compile_script(sys.argv[1])
    except (Error, KeyError, IndexError) as e:
        print(f'rescompile: {sys.argv[1]}: {e}', file=sys.stderr)
        return 1
    with open(sys.argv[2], 'w', encoding='utf-8') as f:
        f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
