#!/usr/bin/env python3
"""scripts/setup on an account where every package is there already: it checks and ends, building
nothing (no release benchmark library, which only scripts/bench needs) and asking the package manager
nothing. The package tools are stand-ins on PATH that say every package is installed and record any
call of apt-get or sudo."""
import os, subprocess, sys, tempfile

setup = sys.argv[1]

with tempfile.TemporaryDirectory() as folder:
    fakes = os.path.join(folder, 'bin')
    os.makedirs(fakes)
    calls = os.path.join(folder, 'calls')
    scripts = {
        # Every package installed, in the two forms the scripts ask for (status and source version).
        'dpkg-query': '#!/bin/sh\ncase "$*" in *Version*) echo 1.7.1-1 ;; *) echo "install ok installed" ;; esac\n',
        'apt-get': f'#!/bin/sh\necho "apt-get $*" >> {calls}\nexit 1\n',
        'sudo': f'#!/bin/sh\necho "sudo $*" >> {calls}\nexit 1\n',
    }
    for name, text in scripts.items():
        path = os.path.join(fakes, name)
        with open(path, 'w') as f:
            f.write(text)
        os.chmod(path, 0o755)
    cache = os.path.join(folder, 'cache')
    environment = dict(os.environ, PATH=fakes + os.pathsep + os.environ['PATH'], QRVN_CACHE_DIR=cache,
                       HOME=folder, XDG_CACHE_HOME=cache)
    run = subprocess.run([setup], env=environment, capture_output=True, text=True, timeout=120)
    failures = []
    if run.returncode != 0:
        failures.append(f'setup failed ({run.returncode}): {run.stderr}')
    if os.path.exists(calls):
        failures.append('setup asked the package manager: ' + open(calls).read())
    if os.path.exists(cache) and os.listdir(cache):
        failures.append('setup built into the cache: ' + ', '.join(os.listdir(cache)))
    if 'benchmark' in run.stdout + run.stderr:
        failures.append('setup went on to the benchmark library: ' + run.stdout + run.stderr)
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)
