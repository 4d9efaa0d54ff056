#!/usr/bin/env python3
"""The layer check on a small tree of its own: two libraries, "low" below "high", built for real, and
"online" (headers only) below "high" too. A clean tree passes; each break of the chain (an include or a
link upward, a drawing library linked below the drawing layer, a symbol exported by both, the online
library's private account codec included outside it, Firebird's header read by a header of db's face, a
result code of the program or a command id written as a number in ui/ outside its table, a header of db/
other than the transaction's included from ui/) fails the check with its own line."""
import json, os, subprocess, sys, tempfile

check = sys.argv[1]


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def library(folder, name, source, *link):
    path = os.path.join(folder, f'lib{name}.so')
    subprocess.run(['cc', '-shared', '-fPIC', '-o', path, '-x', 'c', '-'] + list(link), input=source, text=True,
                   check=True)
    return path


def run(tree, low_source, low_include, low_links=(), high_source='int High(void) { return 2; }\n',
        high_include='high/High.h', low_header='int Low(void);\n', db_files=None, view_source=None):
    src = os.path.join(tree, 'src')
    write(os.path.join(src, 'low', 'Low.h'), low_header)
    write(os.path.join(src, 'high', 'High.h'), '#include "low/Low.h"\nint High(void);\n')
    write(os.path.join(src, 'low', 'Low.c'), f'#include "{low_include}"\n')
    write(os.path.join(src, 'high', 'High.c'), f'#include "{high_include}"\n')
    write(os.path.join(src, 'online', 'GoogleAccountBlob.h'), 'int ReadAccount(void);\n')
    write(os.path.join(src, 'online', 'sub', 'Account.c'), '#include "online/GoogleAccountBlob.h"\n')
    write(os.path.join(tree, 'tests', 'online', 'AccountTest.c'), '#include "online/GoogleAccountBlob.h"\n')
    # The client layer's row descriptor reads Firebird's header as a private header of db may.
    write(os.path.join(src, 'db', 'DbRowDescriptor.h'), '#include <ibase.h>\n')
    for name, text in (db_files or {}).items():
        write(os.path.join(src, 'db', name), text)
    # A family table of the result codes writes its values as numbers.
    write(os.path.join(src, 'core', 'log', 'ResultCodesSync.inc'),
          'QRVN_RESULT(0x80040700, QRVN_E_SYNC_LIBRARY_MISSING, 59143, Plain, 59144, Plain)\n')
    # A window library with its command table; its source names the command and the code, includes the
    # transaction, and writes the system's own interface code (not the program's) as a number.
    write(os.path.join(src, 'ui', 'views', 'ViewCommands.inc'),
          'QRVN_COMMAND(35291, kDayView, u"Day\\nd", nullptr, u"view-paged", 0, false)\n')
    write(os.path.join(src, 'ui', 'views', 'View.cpp'), view_source or (
        '#include "db/CDbTransaction.h"\n'
        'UINT DayCommand() { return cmd::kDayView; } // 35291, as the table says\n'
        'HRESULT Gone() { return QRVN_E_ITEM_GONE; }  /* 0x800405C0 */\n'
        'HRESULT Format() { return 0x80040064; }\n'
        'const char* Text() { return "35291 0x800405C0"; }\n'))
    build = os.path.join(tree, 'build')
    os.makedirs(build, exist_ok=True)
    high = library(build, 'qrvn_high', high_source)
    low = library(build, 'qrvn_low', low_source, *low_links)
    layers = {
        'qrvn_low': {'folder': 'low', 'type': 'SHARED_LIBRARY', 'file': low, 'deps': [], 'header_deps': []},
        'qrvn_high': {'folder': 'high', 'type': 'SHARED_LIBRARY', 'file': high, 'deps': ['qrvn_low', 'qrvn_online'],
                      'header_deps': []},
        'qrvn_online': {'folder': 'online', 'type': 'SHARED_LIBRARY', 'file': os.path.join(build, 'unbuilt.so'),
                        'deps': [], 'header_deps': []},
        'qrvn_db': {'folder': 'db', 'type': 'SHARED_LIBRARY', 'file': os.path.join(build, 'unbuilt.so'),
                    'deps': [], 'header_deps': []},
        'qrvn_uiviews': {'folder': 'ui/views', 'type': 'SHARED_LIBRARY', 'file': os.path.join(build, 'unbuilt.so'),
                         'deps': ['qrvn_db'], 'header_deps': []},
        'qrvn_core': {'folder': 'core', 'type': 'SHARED_LIBRARY', 'file': os.path.join(build, 'unbuilt.so'),
                      'deps': [], 'header_deps': []},
    }
    write(os.path.join(build, 'layers.json'), json.dumps(layers))
    result = subprocess.run([check, build, '--source', tree], capture_output=True, text=True)
    return result.returncode, result.stdout


failures = []
cases = [
    # what the tree does wrong, low's source, low's include, low's links, high's source, the line expected
    # (and high's include where it is not its own header)
    ('nothing', 'int Low(void) { return 1; }\n', 'low/Low.h', (), None, None),
    ('an include upward', 'int Low(void) { return 1; }\n', 'high/High.h', (), None,
     'low/Low.c:1: qrvn_low includes "high/High.h" of qrvn_high, which it does not stand on'),
    ('a bare include', 'int Low(void) { return 1; }\n', 'Low.h', (), None, 'include "Low.h" is not folder-qualified'),
    ('a link upward', 'int Low(void) { return 1; }\n', 'low/Low.h', ('-Wl,--no-as-needed', '-L{build}', '-lqrvn_high'),
     None, 'qrvn_low links qrvn_high, which it does not stand on'),
    ('cairo below the drawing library', 'int Low(void) { return 1; }\n', 'low/Low.h',
     ('-Wl,--no-as-needed', '-lcairo'), None, 'qrvn_low links libcairo.so.2, but it stands below the drawing library'),
    ('one symbol exported twice', 'int Low(void) { return 1; }\nint FillSolid(void) { return 0; }\n', 'low/Low.h', (),
     'int High(void) { return 2; }\nint FillSolid(void) { return 0; }\n',
     'FillSolid is exported by qrvn_high and qrvn_low'),
    ('the clear account codec included outside src/online', 'int Low(void) { return 1; }\n', 'low/Low.h', (), None,
     'high/High.c:1: include "online/GoogleAccountBlob.h" is private to src/online', {'high_include': 'online/GoogleAccountBlob.h'}),
    ('one symbol defined twice but hidden in one', 'int Low(void) { return 1; }\n'
     '__attribute__((visibility("hidden"))) int FillSolid(void) { return 0; }\n', 'low/Low.h', (),
     'int High(void) { return 2; }\nint FillSolid(void) { return 0; }\n', None),
    ("Firebird's header in a face", 'int Low(void) { return 1; }\n', 'low/Low.h', (), None,
     "src/low/Low.h:1: a header outside engine and the private headers of db includes <ibase.h>",
     {'low_header': '#include <ibase.h>\nint Low(void);\n'}),
    ("Firebird's header in a header of db's face", 'int Low(void) { return 1; }\n', 'low/Low.h', (), None,
     "src/db/CDbDataBase.h:1: a header outside engine and the private headers of db includes <ibase.h>",
     {'db_files': {'CDbDataBase.h': '#include <ibase.h>\n'}}),
    ("cairo's header in a face", 'int Low(void) { return 1; }\n', 'low/Low.h', (), None,
     "src/low/Low.h:1: a header outside draw and backend includes <cairo.h>", {'low_header': '#include <cairo.h>\nint Low(void);\n'}),
    ('a result code of the program written as a number in ui/', 'int Low(void) { return 1; }\n', 'low/Low.h', (), None,
     'src/ui/views/View.cpp:2: result code 0x800405C0 written as a number',
     {'view_source': '#include "db/CDbTransaction.h"\nHRESULT Gone() { return HRESULT(0x800405C0); }\n'}),
    ('a result code of the program written as a number beside the code tables', 'int Low(void) { return 1; }\n',
     'low/Low.h', (), None, 'src/core/log/CodeNames.h:1: result code 0x80040700 written as a number',
     {'db_files': {'../core/log/CodeNames.h': 'constexpr HRESULT kMissing = 0x80040700;\n'}}),
    ('a command id written as a number in ui/', 'int Low(void) { return 1; }\n', 'low/Low.h', (), None,
     'src/ui/views/View.cpp:1: command id 35291 written as a number',
     {'view_source': 'void Day(CWnd* main) { main->SendMessage(WM_COMMAND, 35291); }\n'}),
    ("a statement header of db/ included from ui/", 'int Low(void) { return 1; }\n', 'low/Low.h', (), None,
     'src/ui/views/View.cpp:1: ui includes "db/CDbStatementCache.h"',
     {'view_source': '#include "db/CDbStatementCache.h"\n'}),
]
for what, low_source, include, links, high_source, expected, *extra in cases:
    with tempfile.TemporaryDirectory() as tree:
        build = os.path.join(tree, 'build')
        links = [link.format(build=build) for link in links]
        args = {'high_source': high_source} if high_source else {}
        if extra:
            args.update(extra[0])
        code, out = run(tree, low_source, include, links, **args)
        if expected is None and (code != 0 or out):
            failures.append(f'{what}: the check failed: {out}')
        elif expected is not None and (code == 0 or expected not in out):
            failures.append(f'{what}: expected "{expected}", got (exit {code}): {out}')
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
