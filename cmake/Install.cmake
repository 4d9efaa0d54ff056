# Installation (cmake --install) and the Debian package (cpack -G DEB). Everything the program runs
# from lies in one folder, <prefix>/lib/quorvane, as in the build's bin folder: the program, the crash
# report helper, the layer libraries, libqrvnsync.so, the older product's libraries, the page-encryption
# plug-in, the template database and the function modules (udf/); <prefix>/bin/qrvn links to the
# program, which finds that folder from its own path and writes its engine configuration at start.
# Desktop integration: the .desktop entry (file types and the webcal schemes), the AppStream metainfo
# and the icons in the hicolor theme. The autostart entry is written by the program only when the user
# asks for it.
include(GNUInstallDirs)
set(QRVN_INSTALL_FOLDER ${CMAKE_INSTALL_LIBDIR}/quorvane)

install(TARGETS qrvn qrvn-crashreport RUNTIME DESTINATION ${QRVN_INSTALL_FOLDER})
install(TARGETS qrvnsync ConvPVRA ImpPVRA VLCryptEngine_AES LIBRARY DESTINATION ${QRVN_INSTALL_FOLDER})
install(TARGETS qrvnfunc LIBRARY DESTINATION ${QRVN_INSTALL_FOLDER}/udf)
install(FILES ${QRVN_FIREBIRD_ROOT}/udf/FBUDF.so DESTINATION ${QRVN_INSTALL_FOLDER}/udf)
install(FILES ${QRVN_TEMPLATE_DATABASE} ${QRVN_BLANK_DATABASE} DESTINATION ${QRVN_INSTALL_FOLDER})

# The layer libraries the program and the libraries it loads link, directly or through each other.
function(qrvn_collect_layers out_var)
    set(_found ${${out_var}})
    foreach(_target ${ARGN})
        if(NOT TARGET ${_target})
            continue()
        endif()
        get_target_property(_links ${_target} LINK_LIBRARIES)
        foreach(_link ${_links})
            if(_link MATCHES "^qrvn_[A-Za-z0-9]+$" AND TARGET ${_link} AND NOT _link IN_LIST _found)
                get_target_property(_type ${_link} TYPE)
                if(_type STREQUAL "SHARED_LIBRARY")
                    list(APPEND _found ${_link})
                    set(${out_var} ${_found})
                    qrvn_collect_layers(${out_var} ${_link})
                    set(_found ${${out_var}})
                endif()
            endif()
        endforeach()
    endforeach()
    set(${out_var} ${_found} PARENT_SCOPE)
endfunction()
set(_qrvn_runtime_layers)
qrvn_collect_layers(_qrvn_runtime_layers qrvn qrvn-crashreport qrvnsync ConvPVRA ImpPVRA)
install(TARGETS ${_qrvn_runtime_layers} LIBRARY DESTINATION ${QRVN_INSTALL_FOLDER})

install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ../${QRVN_INSTALL_FOLDER}/qrvn \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/qrvn\" SYMBOLIC)")

# Desktop files and icons: the icon drawn at each size of the hicolor theme, and scalable.
set(_share ${CMAKE_INSTALL_DATADIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quorvane.desktop DESTINATION ${_share}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quorvane.metainfo.xml DESTINATION ${_share}/metainfo)
set(_icons ${CMAKE_BINARY_DIR}/icons)
set(_icon_files)
foreach(_size 16 22 24 32 48 64 128 256)
    add_custom_command(OUTPUT ${_icons}/${_size}/quorvane.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_icons}/${_size}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/src/app/resources/appicon.py png ${_size} ${_icons}/${_size}/quorvane.png
        DEPENDS ${CMAKE_SOURCE_DIR}/src/app/resources/appicon.py)
    list(APPEND _icon_files ${_icons}/${_size}/quorvane.png)
    install(FILES ${_icons}/${_size}/quorvane.png DESTINATION ${_share}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
add_custom_command(OUTPUT ${_icons}/quorvane.svg
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_icons}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/src/app/resources/appicon.py svg ${_icons}/quorvane.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/src/app/resources/appicon.py)
install(FILES ${_icons}/quorvane.svg DESTINATION ${_share}/icons/hicolor/scalable/apps)
add_custom_target(qrvn_icons ALL DEPENDS ${_icon_files} ${_icons}/quorvane.svg)

# cpack -G DEB: the Debian package, with the libraries it needs declared by dpkg-shlibdeps and the
# engine's packages (loaded at run time, so no library dependency names them).
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Velmoor Software")
set(CPACK_PACKAGE_CONTACT "Velmoor Software <support@velmoor.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Personal information manager: calendar, tasks, contacts and notes")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, libfbclient2, firebird3.0-common, fonts-open-sans, fonts-liberation2, fonts-dejavu-core")
# The system libraries opened at their first use (cmake/DelayLoad.cmake) are not linked either: the
# packages that hold them, as this machine's package database names them.
get_property(_delay_loaded GLOBAL PROPERTY QRVN_DELAY_LOADED_SONAMES)
find_program(QRVN_DPKG_QUERY dpkg-query)
set(_owners "")
if(QRVN_DPKG_QUERY AND _delay_loaded)
    # One question for all of them: each line names a package and one of its files.
    set(_patterns)
    foreach(_soname ${_delay_loaded})
        list(APPEND _patterns "*/${_soname}")
    endforeach()
    execute_process(COMMAND ${QRVN_DPKG_QUERY} -S ${_patterns} OUTPUT_VARIABLE _owners ERROR_QUIET)
endif()
foreach(_soname ${_delay_loaded})
    string(REPLACE "." "\\." _escaped ${_soname})
    if(_owners MATCHES "(^|\n)([^:,\n]+)(:[a-z0-9]+)?: [^\n]*/${_escaped}(\n|$)")
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_2}")
    else()
        message(STATUS "No package found for ${_soname}: the Debian package will not name it")
    endif()
endforeach()
# fonts-droid-fallback: Chinese, Japanese and Korean text is drawn with it when it is there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "hunspell-en-us, adwaita-icon-theme, sound-theme-freedesktop, fonts-droid-fallback")
include(CPack)
