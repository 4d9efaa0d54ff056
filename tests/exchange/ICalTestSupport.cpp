/*
 * Hands a document to the system's Python as a second reader and returns what it prints. The
 * iCalendar check supplies a script to the general runner, which puts script and text into a
 * temporary directory and starts the interpreter through a pipe. Failures come back as text too,
 * so callers compare the string.
 */
#include "exchange/ICalTestSupport.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace icaltest {

std::string ReadWithSystemPython(const std::string& script, const std::string& fileName, const std::string& text,
                                 const char* package)
{
#ifdef QRVN_PYTHON3
    // Lives until the function returns, so both files exist while the script runs.
    testsupport::TempDir dir;
    const std::string path = dir.File(fileName);
    testsupport::WriteFileBytes(path, text);
    testsupport::WriteFileBytes(dir.File("check.py"), script);
    // Error output joins the pipe, so a Python traceback becomes part of the result.
    const std::string command = std::string(QRVN_PYTHON3) + " " + dir.File("check.py") + " " + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::string();
    std::string output;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), int(buffer.size()), pipe))
        output += buffer.data();
    const int status = pclose(pipe);
    // Exit code 3 is the agreement with the scripts for a module that cannot be imported.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        return std::string(package) + " is not installed (scripts/setup installs it)";
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
#else
    (void)script, (void)fileName, (void)text, (void)package;
    return "python3 was not found when the tests were configured";
#endif
}

std::string ReadWithPythonICalendar(const std::string& text)
{
    const std::string script =
        "import sys\n"
        "try:\n"
        "    import icalendar\n"
        "except ImportError:\n"
        "    sys.exit(3)\n"
        "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
        "names = [c.name for c in cal.walk()]\n"
        "for c in cal.walk():\n"
        "    for key in ('DTSTART', 'DTEND', 'DUE', 'RECURRENCE-ID', 'EXDATE', 'RRULE', 'COMPLETED', 'TRIGGER'):\n"
        "        v = c.get(key)\n"
        "        if v is not None:\n"
        "            (v if isinstance(v, list) else [v])[0].to_ical()\n"
        "print('ok ' + ' '.join(names))\n";
    return ReadWithSystemPython(script, "doc.ics", text, "python3-icalendar");
}

} // namespace icaltest
