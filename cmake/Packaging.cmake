# Installation for all users of a machine and the Debian package (cpack -G DEB,
# or the "package" target).
#
#   /usr/lib/zolt/           zolt, zolt-cli, zolt-envelope and libzoltseal.so,
#                            which the programs load from their own folder
#   /usr/bin/                links to the three programs
#   /usr/share/zolt/         the delivered database and ZOLC.ini, read-only:
#                            each user's data folder gets a copy on first start
#   /usr/share/applications, icons/hicolor, metainfo, man/man1
#
# The programs' folder is not writable, so an installed program always works
# on the user's data folder (src/shell/ProgramFolder.cpp).
include(GNUInstallDirs)

set(ZOLT_APP_ID br.com.zolt.Eletronica)
set(ZOLT_INSTALL_PROGRAM_DIR lib/zolt)
set(ZOLT_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/zolt)
set(ZOLT_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging/linux)
set(ZOLT_PACKAGE_STAGE ${CMAKE_BINARY_DIR}/package-files)

# The seeding of a user's folder finds the installed data through this path,
# relative to the programs' folder.
file(RELATIVE_PATH ZOLT_DATA_FROM_EXECUTABLE
  ${CMAKE_INSTALL_PREFIX}/${ZOLT_INSTALL_PROGRAM_DIR} ${CMAKE_INSTALL_PREFIX}/${ZOLT_INSTALL_DATA_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/shell/ProgramFolder.cpp TARGET_DIRECTORY zolt_core
  APPEND PROPERTY COMPILE_DEFINITIONS ZOLT_DATA_FROM_EXECUTABLE="${ZOLT_DATA_FROM_EXECUTABLE}")

# Programs and the seal library.
install(TARGETS zolt zolt-cli zolt-envelope RUNTIME DESTINATION ${ZOLT_INSTALL_PROGRAM_DIR})
install(TARGETS zoltseal LIBRARY DESTINATION ${ZOLT_INSTALL_PROGRAM_DIR})
foreach(program zolt zolt-cli zolt-envelope)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK \"../${ZOLT_INSTALL_PROGRAM_DIR}/${program}\" \"\${bin}/${program}\" SYMBOLIC)")
endforeach()

# The delivered database of the package is built apart from the one of the
# portable folder (build/bin), which whoever runs the program there changes.
file(GLOB ZOLT_PACKAGED_DB_SCRIPTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/db/schema/*.sql ${CMAKE_SOURCE_DIR}/src/db/data/*.sql ${CMAKE_SOURCE_DIR}/src/db/data/*.csv)
add_custom_command(
  OUTPUT ${ZOLT_PACKAGE_STAGE}/BD/ZOLT.FDB
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ZOLT_PACKAGE_STAGE}/BD/ZOLT.FDB
  COMMAND zolt-mkdb ${ZOLT_PACKAGE_STAGE}/BD/ZOLT.FDB
          ${CMAKE_SOURCE_DIR}/src/db/schema ${CMAKE_SOURCE_DIR}/src/db/data
  DEPENDS zolt-mkdb ${ZOLT_PACKAGED_DB_SCRIPTS}
  COMMENT "Building the packaged database"
  VERBATIM)
install(FILES ${ZOLT_PACKAGE_STAGE}/BD/ZOLT.FDB DESTINATION ${ZOLT_INSTALL_DATA_DIR}/BD)
install(FILES ${CMAKE_SOURCE_DIR}/src/ZOLC.ini DESTINATION ${ZOLT_INSTALL_DATA_DIR})

# Desktop entry, icons, AppStream metadata.
string(TIMESTAMP ZOLT_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${ZOLT_PACKAGING_DIR}/${ZOLT_APP_ID}.metainfo.xml.in
  ${ZOLT_PACKAGE_STAGE}/${ZOLT_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ZOLT_PACKAGING_DIR}/${ZOLT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZOLT_PACKAGE_STAGE}/${ZOLT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZOLT_PACKAGING_DIR}/${ZOLT_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(ZOLT_PACKAGE_OUTPUTS ${ZOLT_PACKAGE_STAGE}/BD/ZOLT.FDB)
find_program(ZOLT_RSVG_CONVERT rsvg-convert)
if(ZOLT_RSVG_CONVERT)
  foreach(size 16 32 48 64 128 256)
    set(png ${ZOLT_PACKAGE_STAGE}/icons/${size}x${size}/${ZOLT_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ZOLT_PACKAGE_STAGE}/icons/${size}x${size}
      COMMAND ${ZOLT_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${ZOLT_PACKAGING_DIR}/${ZOLT_APP_ID}.svg
      DEPENDS ${ZOLT_PACKAGING_DIR}/${ZOLT_APP_ID}.svg
      VERBATIM)
    list(APPEND ZOLT_PACKAGE_OUTPUTS ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(WARNING "rsvg-convert not found (package librsvg2-bin): the package carries the scalable icon only")
endif()

# The manual page of zolt-cli, compressed as the manual expects.
find_program(ZOLT_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${ZOLT_PACKAGE_STAGE}/zolt-cli.1.gz
  COMMAND ${ZOLT_GZIP} -9 -n -c ${ZOLT_PACKAGING_DIR}/zolt-cli.1 > ${ZOLT_PACKAGE_STAGE}/zolt-cli.1.gz
  DEPENDS ${ZOLT_PACKAGING_DIR}/zolt-cli.1)
list(APPEND ZOLT_PACKAGE_OUTPUTS ${ZOLT_PACKAGE_STAGE}/zolt-cli.1.gz)
install(FILES ${ZOLT_PACKAGE_STAGE}/zolt-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Built with everything else: cpack only gathers what the build left.
add_custom_target(package_files ALL DEPENDS ${ZOLT_PACKAGE_OUTPUTS})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zolt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ZOLT)
set(CPACK_PACKAGE_CONTACT "ZOLT <suporte@zolt.com.br>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "coleta rescisória do fundo KAVO")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Com o ZOLT Eletrônica o empregador, ou o contador que atende vários
empregadores, prepara a coleta rescisória do fundo KAVO: o cadastro de
empregadores, trabalhadores e vínculos em um banco de dados embutido, o
cálculo, os arquivos para o banco em envelope assinado, a leitura dos
retornos do banco e as guias de recolhimento. Inclui o zolt-cli, para as
mesmas operações sem janelas.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# The libraries the programs link come from dpkg-shlibdeps; the embedded
# engine (a plugin of the client library, with its character sets) is loaded
# at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core")
set(CPACK_THREADS 2)
include(CPack)

if(BUILD_TESTING)
  # Builds the package from this build folder, unpacks it into a scratch root
  # and runs the unpacked zolt-cli on a fresh user's folder.
  add_test(NAME package
    COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/test-package.sh
            ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${ZOLT_APP_ID})
  set_tests_properties(package PROPERTIES TIMEOUT 900)
endif()
