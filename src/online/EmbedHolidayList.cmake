# Writes a C++ source that holds the shipped holiday-calendar list as a string literal:
# cmake -DINPUT=<file.json> -DOUTPUT=<file.cpp> -P EmbedHolidayList.cmake.
if(NOT INPUT OR NOT OUTPUT)
    message(FATAL_ERROR "EmbedHolidayList.cmake needs INPUT and OUTPUT")
endif()
file(READ "${INPUT}" _text)
set(_delimiter "QRVNJSON")
string(FIND "${_text}" ")${_delimiter}\"" _clash)
if(NOT _clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} contains the literal delimiter )${_delimiter}\"")
endif()
file(WRITE "${OUTPUT}" "// Written by EmbedHolidayList.cmake from src/online/data/holiday-calendars.json at build time.\n"
     "#include \"online/CHolidayCalendars.h\"\n\n"
     "const char* GetShippedHolidayList()\n{\n    return R\"${_delimiter}(${_text})${_delimiter}\";\n}\n")
