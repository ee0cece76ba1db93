# The installed layout, all in one place: `cmake --install` into any prefix (and DESTDIR), and the
# Debian package built from it with `cpack -G DEB`. The portable folder <build>/Kestrel/ is made by
# the build itself and is not touched here.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KESTREL_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/kestrel)

# Made at build time: the theme's icon sizes drawn from the one scalable icon, and the manual
# pages and change log compressed as the desktop's tools expect them.
set(KESTREL_ICON_DIR ${CMAKE_BINARY_DIR}/desktop/icons)
set(KESTREL_GZ_DIR ${CMAKE_BINARY_DIR}/desktop/gz)
set(KESTREL_DESKTOP_FILES)
if(TARGET kestrel)
    find_program(KESTREL_RSVG_CONVERT rsvg-convert REQUIRED)
    foreach(size 16 22 24 32 48 64 128 256)
        set(icon ${KESTREL_ICON_DIR}/${size}/kestrel.png)
        add_custom_command(OUTPUT ${icon}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTREL_ICON_DIR}/${size}
            COMMAND ${KESTREL_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon}
                    ${PROJECT_SOURCE_DIR}/desktop/icons/kestrel.svg
            DEPENDS ${PROJECT_SOURCE_DIR}/desktop/icons/kestrel.svg VERBATIM)
        list(APPEND KESTREL_DESKTOP_FILES ${icon})
    endforeach()
endif()
foreach(source man/kestrel.1 man/rigbridge.1 man/kestrel-thumbnailer.1 changelog)
    get_filename_component(name ${source} NAME)
    set(packed ${KESTREL_GZ_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTREL_GZ_DIR}
        COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh
                ${PROJECT_SOURCE_DIR}/desktop/${source} ${packed}
        DEPENDS ${PROJECT_SOURCE_DIR}/desktop/${source} VERBATIM)
    list(APPEND KESTREL_DESKTOP_FILES ${packed})
endforeach()
add_custom_target(kestrel_desktop_files ALL DEPENDS ${KESTREL_DESKTOP_FILES})

# The programs. The viewer finds its language files in ../share/kestrel/lng from bin/ and starts the
# converter beside itself.
if(TARGET kestrel)
    install(TARGETS kestrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(DIRECTORY ${KESTREL_DIST_DIR}/lng/ DESTINATION ${KESTREL_SHARE_DIR}/lng)
    install(DIRECTORY ${KESTREL_DIST_DIR}/samples/ DESTINATION ${KESTREL_SHARE_DIR}/samples)
    install(FILES desktop/kestrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES desktop/kestrel-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME kestrel.xml)
    install(FILES desktop/icons/kestrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size 16 22 24 32 48 64 128 256)
        install(FILES ${KESTREL_ICON_DIR}/${size}/kestrel.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    set(KESTREL_MAN_PAGES kestrel rigbridge)
    if(TARGET kestrel-thumbnailer)
        install(TARGETS kestrel-thumbnailer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        install(FILES desktop/kestrel.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
        list(APPEND KESTREL_MAN_PAGES kestrel-thumbnailer)
    endif()
else()
    set(KESTREL_MAN_PAGES rigbridge)
endif()
install(TARGETS rigbridge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(page IN LISTS KESTREL_MAN_PAGES)
    install(FILES ${KESTREL_GZ_DIR}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${KESTREL_GZ_DIR}/changelog.gz desktop/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrel)

# The log library for other programs: a library of its own folder (its name is too common for the
# system's library folder), its C header, and a package configuration:
#   find_package(KestrelDebug)  target_link_libraries(app PRIVATE Kestrel::debug)
set(KESTREL_DEBUG_LIBDIR ${CMAKE_INSTALL_LIBDIR}/kestrel)
install(TARGETS debug EXPORT KestrelDebugTargets
    LIBRARY DESTINATION ${KESTREL_DEBUG_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES debuglog/debug.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kestrel/debuglog)
set(KESTREL_DEBUG_CONFIGDIR ${CMAKE_INSTALL_LIBDIR}/cmake/KestrelDebug)
install(EXPORT KestrelDebugTargets NAMESPACE Kestrel:: DESTINATION ${KESTREL_DEBUG_CONFIGDIR})
configure_package_config_file(cmake/KestrelDebugConfig.cmake.in
    ${CMAKE_BINARY_DIR}/KestrelDebugConfig.cmake INSTALL_DESTINATION ${KESTREL_DEBUG_CONFIGDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/KestrelDebugConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/KestrelDebugConfig.cmake
    ${CMAKE_BINARY_DIR}/KestrelDebugConfigVersion.cmake
    DESTINATION ${KESTREL_DEBUG_CONFIGDIR})

# The Debian package: its dependencies are read from the binaries.
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VENDOR "Kestrel developers")
set(CPACK_PACKAGE_CONTACT "Kestrel developers <kestrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer and converter for OGF 3D models")
set(CPACK_PACKAGE_DESCRIPTION "Kestrel shows OGF game models with their textures, bones
and motions, draws previews of them for file managers, and converts them to
SMD files with its console converter rigbridge.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)

# The install checked as a whole: the file list, the desktop files, the log library's package
# configuration, and the installed viewer's settings under a fresh home (it starts the viewer on an
# X server of its own, hence the label).
# A sanitised log library needs a caller built with the same sanitizers.
set(KESTREL_CONSUMER_FLAGS "")
if(KESTREL_SANITIZE)
    set(KESTREL_CONSUMER_FLAGS "-fsanitize=address,undefined")
elseif(KESTREL_SANITIZE_THREAD)
    set(KESTREL_CONSUMER_FLAGS "-fsanitize=thread")
endif()
add_test(NAME install_layout
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_BINARY_DIR}
            ${PROJECT_SOURCE_DIR} "${KESTREL_CONSUMER_FLAGS}")
if(TARGET kestrel)
    set_tests_properties(install_layout PROPERTIES LABELS gl)
endif()

# The Debian package made from this build and read back (control data, files, lintian).
if(TARGET kestrel)
    add_test(NAME package_deb
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/check_package.sh ${CMAKE_BINARY_DIR}
                ${PROJECT_SOURCE_DIR})
endif()
